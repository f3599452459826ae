/*
 * Sends one setting or a whole program to one cross as a single exchange: open the port, write the
 * header, send the frames, write the trailer, close. Each frame must be acknowledged with the
 * checksum of its data before the next goes out. A frame that fails ends the transfer through one
 * common exit, which closes the exchange without the trailer. Items are read from the selected
 * program in the shared state, and pictures are cut into chunks of the length the panel type asks
 * for. Progress goes to the reporter the link holds at that moment.
 */
#include "core/link/ProgramTransfer.h"

#include "core/link/FrameCodec.h"
#include "core/link/ItemBitmap.h"
#include "core/link/SerialInfo.h"
#include "core/program/ItemModel.h"
#include "core/state/AppState.h"
#include "core/link/Reporters.h"
#include "core/link/Transport.h"
#include "core/state/ItemRecords.h"
#include "core/state/Selectors.h"

namespace velcrest::link {

namespace {
constexpr int kNormalFirstSequence = 0;   // the first item gets 1
constexpr int kStandbyFirstSequence = 99; // the first item gets 100
// A picture with more chunks than this goes out in two parts, each with its own sequence number.
constexpr int kChunksPerHead = 8;

QByteArray dataBytes(const QString& text)
{
    return latin1Bytes(text);
}
} // namespace

int animationLanguageCode(const QString& language)
{
    if (language == u"FRANCAIS")
        return 0;
    if (language == u"ITALIANO")
        return 1;
    if (language == u"ENGLISH")
        return 2;
    if (language == u"NEDERLANDS")
        return 3;
    return 1;
}

// For codes 1 to 3 the first three cases fill adjoining ranges: 6 gives 81 to 83, 11 gives 84 to
// 86, and 17 to 29 give 87 to 125, three numbers per animation. For example x = 18 with l = 2 is
// 86 + 3 + 2 = 91. Code 0 and numbers outside the cases come back unchanged.
int languageVariant(int x, int l)
{
    if (l == 0)
        return x;
    if (x == 6)
        return 80 + l;
    if (x == 11)
        return 83 + l;
    if (x >= 17 && x <= 29)
        return 86 + 3 * (x - 17) + l;
    if (x >= 127 && x <= 142)
        return x + l;
    return x;
}

std::optional<int> animationNumber(int typeCode, bool fpCross, const std::vector<std::uint8_t>& table, int languageCode)
{
    if (fpCross)
        return typeCode;
    // The lower bound is tested first because a negative code would turn into a huge index in the
    // cast. Type codes count from 1, the table from 0.
    if (typeCode < 1 || size_t(typeCode) > table.size())
        return std::nullopt;
    // The variant is chosen by the table entry, not by the type code: type 3 with 18 in the third
    // entry and language 2 gives 91.
    return languageVariant(table[size_t(typeCode - 1)], languageCode) & 0xFF;
}

ProgramTransfer::ProgramTransfer(SignLink& link, AppState& state) : m_link(link), m_state(state) {}

void ProgramTransfer::progress(int percent)
{
    if (ProgressReporter* p = m_link.progressReporter())
        p->setProgress(percent);
}

void ProgramTransfer::attemptStarted(int attempt)
{
    ProgressReporter* p = m_link.progressReporter();
    // Without a position this transfer is not a step of a larger send, and there is nothing to
    // place the attempt in.
    if (!p || !m_position)
        return;
    m_position->attempt = attempt;
    m_position->attempts = kAttempts;
    p->positionChanged(*m_position);
}

// The exit for failures after the port was opened: it ends the exchange, so callers just return
// its result and must not end it again. A cancelled status replaces the caller's detail, which
// would otherwise speak of attempts that were never made.
ProgramTransfer::Result ProgramTransfer::fail(LinkStatus status, const QString& detail, int refusedPicture)
{
    progress(100);
    m_link.disableReplyTimer();
    m_link.endExchange();
    m_link.reportFailure();
    return Result::failure(
        status,
        status == LinkStatus::Cancelled ? QStringLiteral("stopped by the user before the next attempt") : detail,
        Transferred{refusedPicture});
}

ProgramTransfer::Result ProgramTransfer::run(int mode, const QString& data, const QString& serial)
{
    const bool standby = isStandby(m_state.programs.selector);
    if ((mode == StopTime || mode == StartTime) && standby)
        return {};
    // Tested before the exchange begins, so an unknown mode leaves no port open.
    if (mode != Items && mode != Hours && mode != StopTime && mode != StartTime)
        return Result::failure(LinkStatus::Protocol, QStringLiteral("unknown transfer mode %1").arg(mode));
    if (!m_link.beginExchange())
        return Result::failure(LinkStatus::NoPort, QStringLiteral("the port cannot be opened"));
    // At least 1, because the item progress divides by it.
    m_total = qMax(1, m_state.programs.current().count);
    m_link.writeBytes(wire::kTransferHeader, Pacing::SignFrame);
    Result r = mode == Items ? items(serial) : settingFrame(mode, data, serial);
    // The failing helper has already closed the exchange and reported, so neither the trailer nor
    // the success report may follow.
    if (!r.ok())
        return r;
    progress(100);
    m_link.writeBytes(wire::kTransferTrailer, Pacing::SignFrame);
    m_link.endExchange();
    m_link.reportSuccess();
    return r;
}

ProgramTransfer::Result ProgramTransfer::settingFrame(int mode, const QString& data, const QString& serial)
{
    // Stop time is the default; the branches below cover the other setting modes. Opening hours
    // change their command with the selected program: a standby program sends special periods
    // instead.
    std::uint8_t command = cmd::kStopTime;
    if (mode == Hours)
        command = isStandby(m_state.programs.selector) ? cmd::kSpecialPeriods : cmd::kOpeningHours;
    else if (mode == StartTime)
        command = cmd::kStartTime;
    const QByteArray bytes = dataBytes(data);
    const QByteArray frame = link::settingFrame(serial, command, bytes);
    const std::uint8_t expected = dataChecksum(bytes);
    AttemptHooks hooks;
    hooks.before = [this](int attempt) {
        // The bar moves with the attempts, as there is just one frame: attempt 2 of 5 shows 40.
        progress(attempt * 100 / kAttempts);
        attemptStarted(attempt);
    };
    const LinkStatus s = m_link.sendAcknowledged(frame, Acknowledgement::byte(expected), kAttempts, hooks).error();
    if (s == LinkStatus::Ok)
        return Result::success();
    return fail(s, QStringLiteral("no acknowledgement after %1 attempts").arg(kAttempts));
}

LinkStatus ProgramTransfer::sendItemFrame(const QByteArray& frame, std::uint8_t expected)
{
    // Whole-number division: three items give steps of 33, and the caller sets the bar to 100 at
    // the end.
    const int step = 100 / m_total;
    AttemptHooks hooks;
    hooks.before = [this](int attempt) { attemptStarted(attempt); };
    // m_done is the number of the frame in hand, counted from 1 and raised after its
    // acknowledgement. With four items the step is 25: on the first frame a failed second attempt
    // shows 0 + 5 * 2 = 10, and success shows 25.
    hooks.after = [&](int attempt, LinkStatus s) {
        progress(s == LinkStatus::Ok ? step * m_done : step * (m_done - 1) + (step / kAttempts) * attempt);
    };
    const LinkStatus s = m_link.sendAcknowledged(frame, Acknowledgement::byte(expected), kAttempts, hooks).error();
    if (s == LinkStatus::Ok)
        ++m_done;
    return s;
}

ProgramTransfer::Result ProgramTransfer::items(const QString& serial)
{
    const bool standby = isStandby(m_state.programs.selector);
    ProgramSlots& program = m_state.programs.current();
    const QString panel = panelTypeCode(serial);
    const int chunkLength = itemChunkLength(panel);
    const int language = animationLanguageCode(m_state.language);
    // Numbering starts afresh with each program; a two-part picture takes two numbers.
    int sequence = standby ? kStandbyFirstSequence : kNormalFirstSequence;
    m_done = 1;
    // The bound keeps the slot index inside the item array whatever count the program carries; a
    // count of 0 sends no item and succeeds.
    const int count = qBound(0, program.count, kSlots);
    for (int slot = 0; slot < count; ++slot) {
        // Drops bytes still waiting from earlier traffic, so that a late reply is not compared
        // with this item's checksum.
        if (!standby)
            m_link.purge(Transport::Purge::Receive);
        if (m_position) {
            m_position->item = slot + 1;
            m_position->items = count;
        }
        // A reference, not a copy: the exit effect set below for text items changes the program in
        // the shared state.
        TheAnimationData& d = program.items[size_t(slot)];
        ItemFrameFields f;
        f.serial = serial;
        f.dateWindow = latin1Bytes(m_state.programs.dateWindows.Tanswer[size_t(slot)]);
        f.ctimeflag = m_state.programs.dateWindows.Ctimeflag;
        f.disabled = !d.enabled;
        f.speed = itemSpeedByte(d.inspeed, std::uint8_t(d.fontbold & 0xFF), d.Check_BB ? 1 : 0);
        f.pause = d.stoptime;
        f.showlab = d.showlab;
        const int type = d.nameint;
        const bool bitmap = type == kTypeText || type == kTypeText2;
        // Text items travel as pictures; the other types are sent as one short frame that names
        // what to show.
        if (bitmap)
            d.outmodeint = d.inmodeint;
        f.entryEffect = d.inmodeint;
        f.exitEffect = d.outmodeint;
        ++sequence;
        f.sequence = std::uint8_t(sequence);

        if (!bitmap) {
            if (type == kTypeDate)
                f.kind = cmd::kItemDate;
            else if (type == kTypeTime)
                f.kind = cmd::kItemTime;
            else if (type == kTypeTemperature)
                f.kind = cmd::kItemTemperature;
            else {
                // Other types are animations and must have a number before a frame can be built. A
                // missing one ends the whole transfer, with the items before it already sent.
                const auto number =
                    animationNumber(type, m_state.crosses.fpCross, m_state.animations.enabled, language);
                if (!number)
                    return fail(LinkStatus::Protocol,
                                QStringLiteral("item %1: animation %2 is not in the enabled-animation table")
                                    .arg(slot + 1)
                                    .arg(type));
                f.kind = std::uint8_t(*number);
            }
            f.part = 1;
            // The data is the kind byte itself, so the acknowledgement expected is the checksum of
            // that one byte.
            f.data = QByteArray(1, char(f.kind));
            const LinkStatus s = sendItemFrame(itemFrame(f), dataChecksum(f.data));
            if (s != LinkStatus::Ok)
                return fail(
                    s, QStringLiteral("item %1: no acknowledgement after %2 attempts").arg(slot + 1).arg(kAttempts));
            continue;
        }

        // A picture that cannot be loaded stops the transfer. This is the one failure that passes
        // the item number on as the refused picture.
        const BitmapResult pic = loadItemBitmap(itemPicturePath(d.dirstr, panel), chunkLength);
        if (!pic.ok()) {
            return fail(LinkStatus::Protocol, QStringLiteral("item %1: %2").arg(slot + 1).arg(pic.message()), slot + 1);
        }
        const int n = pic->chunkCount;
        // Replaces the raw effects set above: a picture uses the mapped entry effect for both
        // entry and exit.
        f.entryEffect = mappedEntryEffect(d.inmodeint);
        f.exitEffect = f.entryEffect;
        for (int k = 0; k < n; ++k) {
            // The second number is taken once, at the first chunk of the tail. A picture of 12
            // chunks in the first slot of a normal program uses 1 for chunks 0 to 7 and 2 for
            // chunks 8 to 11, and the next item gets 3.
            if (n > kChunksPerHead && k == kChunksPerHead) {
                ++sequence;
                f.sequence = std::uint8_t(sequence);
            }
            // Up to 8 chunks use one kind throughout; beyond that the first 8 are marked as head
            // and the rest as tail.
            f.kind = n <= kChunksPerHead  ? cmd::kItemBitmap
                     : k < kChunksPerHead ? cmd::kItemBitmapHead
                                          : cmd::kItemBitmapTail;
            // Chunk count in the high half of the byte, chunk index from 0 in the low half: chunk
            // 2 of 5 is 0x52.
            f.part = std::uint8_t(((n << 4) + k) & 0xFF);
            f.data = pic->chunks[k];
            const LinkStatus s = sendItemFrame(itemFrame(f), dataChecksum(f.data));
            if (s != LinkStatus::Ok)
                return fail(s, QStringLiteral("item %1 chunk %2: no acknowledgement after %3 attempts")
                                   .arg(slot + 1)
                                   .arg(k)
                                   .arg(kAttempts));
        }
    }
    return Result::success();
}

} // namespace velcrest::link
