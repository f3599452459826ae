/*
 * Plays the receiving end of the line: it finds frames in a byte stream, applies them to one or
 * more simulated crosses and returns their replies. feed() buffers bytes and calls parseOne()
 * until the buffer is empty or holds an unfinished frame, so the stream may be split anywhere.
 * Frames go to a sign-frame or a status-frame parser, which check length, end mark and checksum
 * before any cross changes. Whether a transfer has reached its items is remembered between frames
 * and decides how a sign frame is read. The stored state is read back by itemBitmap(),
 * writeBitmaps() and report().
 */
#include "sim/VirtualCross.h"

#include "core/link/FrameCodec.h"
#include "core/link/SerialInfo.h"

#include <QCryptographicHash>
#include <QDir>
#include <QJsonArray>
#include <optional>

namespace velcrest::link {

namespace {

// Serials take up exactly this many bytes in a frame, so the positions of the fields behind them
// are fixed.
constexpr int kSerialLength = 10;
// Beyond any upload a cross can hold; offsets past it are refused.
constexpr quint32 kMaxUpload = 8u * 1024 * 1024;
// The largest data part of a firmware block and also the step between offsets: handleStatus()
// refuses an offset that is no multiple of it.
constexpr int kFirmwareBlock = 1020;
constexpr int kAnimationBlock = 1006;

QString sha256(const QByteArray& b)
{
    return QString::fromLatin1(QCryptographicHash::hash(b, QCryptographicHash::Sha256).toHex());
}
// The longest status frame that can arrive (a firmware block, every byte escaped).
constexpr int kMaxStatusFrame = 2 * (1 + kSerialLength + 1 + 2 + 4 + 1020 + 2) + 2;
// Ten letters F in the place of a serial address all crosses, which parseSignFrame() accepts for
// the delete-all command alone.
const QByteArray kBroadcast("FFFFFFFFFF");
// Splits the item numbers into two programs, below 100 and from 100 up, which a new transfer
// replaces separately.
constexpr int kStandbyFirstSequence = 100;

// What a cross sends back for a command it took: the fixed acknowledgement byte, the checksum of
// the data, nothing, or its stored settings.
enum class Reply { Ack, Checksum, None, Echo };
// dataLength leaves out the checksum byte and the closing mark; parseSignFrame() adds those.
struct CommandFormat {
    int dataLength;
    bool checksum;
    Reply reply;
};

// What each sign command carries: the cross reads frames by these lengths, so
// data bytes that look like FF 27 or FF 28 are taken as data.
std::optional<CommandFormat> commandFormat(std::uint8_t command)
{
    switch (command) {
    case cmd::kMaster:
        return CommandFormat{10, true, Reply::Ack};
    case cmd::kHardwareStyle:
    case cmd::kRotation:
        return CommandFormat{1, true, Reply::Checksum};
    case cmd::kDeleteAll:
        return CommandFormat{0, false, Reply::Ack};
    case cmd::kStopTime:
    case cmd::kStartTime:
        return CommandFormat{4, true, Reply::Checksum};
    case cmd::kCrossSettings:
        // Gets no answer; the settings query below returns the stored bytes.
        return CommandFormat{4, true, Reply::None};
    case cmd::kSettingsQuery:
        return CommandFormat{0, false, Reply::Echo};
    case cmd::kClock:
        return CommandFormat{13, false, Reply::Ack};
    case cmd::kOpeningHours:
        return CommandFormat{112, true, Reply::Checksum};
    case cmd::kSpecialPeriods:
        return CommandFormat{72, true, Reply::Checksum};
    case cmd::kBrightness:
        return CommandFormat{3, false, Reply::Ack}; // level digit, FF 27
    case cmd::kStandbyBrightness:
        return CommandFormat{1, false, Reply::Ack};
    case cmd::kOutline:
    case cmd::kTemperature:
        return CommandFormat{1, true, Reply::Ack};
    default:
        // Not a command: parseSignFrame() then reads the byte as the sequence number of a program
        // item.
        return std::nullopt;
    }
}

bool isBitmapKind(std::uint8_t kind)
{
    return kind == cmd::kItemBitmap || kind == cmd::kItemBitmapHead || kind == cmd::kItemBitmapTail;
}

// The cast matters where char is signed: FF would otherwise widen to -1. The index must lie inside
// b.
std::uint8_t u8(const QByteArray& b, qsizetype i)
{
    return static_cast<std::uint8_t>(b.at(i));
}

// Reads n bytes, highest first, so 03 FC gives 1020. n may be at most 4, or the upper bytes are
// shifted out; the caller makes sure they are all there.
quint32 be(const QByteArray& b, qsizetype at, int n)
{
    quint32 v = 0;
    for (int i = 0; i < n; ++i)
        v = (v << 8) | u8(b, at + i);
    return v;
}

// A prefix of pattern that the buffer may still complete.
bool couldBecome(const QByteArray& buffer, const QByteArray& pattern)
{
    return buffer.size() < pattern.size() && pattern.startsWith(buffer);
}

// Writes a block at its offset and fills a gap before it with zeros: 1006 bytes at offset 2012 of
// an empty upload make it 3018 long. A repeated block overwrites its bytes but still counts in
// blocks.
bool store(VirtualCross::Upload& u, quint32 offset, const QByteArray& data)
{
    // The sum is taken in 64 bits, so an offset near the top of the 32-bit range cannot wrap round
    // to a small one.
    if (offset > kMaxUpload || quint64(offset) + quint64(data.size()) > kMaxUpload)
        return false;
    if (u.bytes.size() < qsizetype(offset + data.size()))
        u.bytes.resize(offset + data.size(), '\0');
    u.bytes.replace(offset, data.size(), data);
    ++u.blocks;
    return true;
}

// The first byte holds the seconds as two decimal digits in its halves, so printing it in base 16
// shows them as they are: 45 hex becomes "45". The other twelve bytes are text. A length other
// than 13 gives an empty string.
QString clockText(const QByteArray& c)
{
    if (c.size() != 13)
        return {};
    // seconds in BCD, "YYY" (year minus its first digit), MM, DD, weekday, hh, mm
    const QString digits = QString::fromLatin1(c.mid(1));
    return QStringLiteral("2%1-%2-%3 %4:%5:%6 day %7")
        .arg(digits.mid(0, 3), digits.mid(3, 2), digits.mid(5, 2), digits.mid(8, 2), digits.mid(10, 2))
        .arg(u8(c, 0), 2, 16, QLatin1Char('0'))
        .arg(digits.mid(7, 1));
}

// Names for the frames a report lists.
QString commandName(std::uint8_t command)
{
    switch (command) {
    case cmd::kMaster:
        return QStringLiteral("master");
    case cmd::kHardwareStyle:
        return QStringLiteral("hardware style");
    case cmd::kDeleteAll:
        return QStringLiteral("delete all");
    case cmd::kStopTime:
        return QStringLiteral("stop time");
    case cmd::kStartTime:
        return QStringLiteral("start time");
    case cmd::kCrossSettings:
        return QStringLiteral("cross settings");
    case cmd::kSettingsQuery:
        return QStringLiteral("settings query");
    case cmd::kRotation:
        return QStringLiteral("rotation");
    case cmd::kClock:
        return QStringLiteral("clock");
    case cmd::kOpeningHours:
        return QStringLiteral("opening hours");
    case cmd::kBrightness:
        return QStringLiteral("brightness");
    case cmd::kSpecialPeriods:
        return QStringLiteral("special periods");
    case cmd::kStandbyBrightness:
        return QStringLiteral("standby brightness");
    case cmd::kOutline:
        return QStringLiteral("outline");
    case cmd::kTemperature:
        return QStringLiteral("temperature correction");
    default:
        return QStringLiteral("command");
    }
}

QString statusName(std::uint8_t command)
{
    switch (command) {
    case cmd::kUpgradeStart:
        return QStringLiteral("upgrade start");
    case cmd::kFirmwareBlock:
        return QStringLiteral("firmware block");
    case cmd::kUpgradeEnd:
        return QStringLiteral("upgrade end");
    case cmd::kVersionQuery:
        return QStringLiteral("version query");
    case cmd::kAnimationBlock:
        return QStringLiteral("animation block");
    default:
        return QStringLiteral("status command");
    }
}

// A serial as read off the line, damaged ones included.
QString printableSerial(const QByteArray& serial)
{
    QString s;
    for (char c : serial)
        s += (c >= 0x20 && c < 0x7F) ? QChar::fromLatin1(c) : QChar(u'?');
    return s;
}

QString hexByte(std::uint8_t b)
{
    return QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
}

} // namespace

// There is at least one cross, as an empty list gets a default serial. The panel code and chunk
// length follow from the serial and are worked out once here.
VirtualCross::VirtualCross(Options options) : m_options(std::move(options))
{
    if (m_options.serials.isEmpty())
        m_options.serials.append(QStringLiteral("LD010-0006"));
    for (const QString& s : m_options.serials) {
        Cross c;
        c.serial = s;
        c.panelCode = panelTypeCode(s);
        c.chunkLength = itemChunkLength(c.panelCode);
        m_crosses.append(c);
    }
}

// Reads six hex digits as three bytes and, after an optional dot, a decimal fourth byte:
// "1A0203.7" gives 1A, 02, 03 and 7, while a text without the dot gets 0 there. On failure out may
// already be partly written.
bool VirtualCross::parseVersion(const QString& text, std::array<std::uint8_t, 4>& out)
{
    const QStringList parts = text.split(u'.');
    if (parts.size() > 2 || parts[0].size() != 6)
        return false;
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        const int v = parts[0].mid(2 * i, 2).toInt(&ok, 16);
        // toInt() takes a sign, so "+5" would otherwise pass as a two-digit byte.
        if (!ok || parts[0].mid(2 * i, 2).startsWith(u'+') || parts[0].mid(2 * i, 2).startsWith(u'-'))
            return false;
        out[i] = std::uint8_t(v);
    }
    out[3] = 0;
    if (parts.size() == 2) {
        bool ok = false;
        const int b = parts[1].toInt(&ok);
        if (!ok || b < 0 || b > 255)
            return false;
        out[3] = std::uint8_t(b);
    }
    return true;
}

// Gives null for a serial that belongs to none of the crosses, which is also how a damaged serial
// normally ends up. The pointer leads into m_crosses, which is filled in the constructor.
VirtualCross::Cross* VirtualCross::crossFor(const QByteArray& serial)
{
    for (Cross& c : m_crosses) {
        if (serialBytes(c.serial) == serial)
            return &c;
    }
    return nullptr;
}

// Counts a frame and says whether the crosses react to it. With failFrames at 3 the first three
// are ignored; ignoredFrames holds single numbers, counted from 1. It must run once per frame and
// after the checksum and serial checks, or frames that fail those would shift the numbering.
bool VirtualCross::acceptFrame()
{
    ++m_frames;
    return m_frames > m_options.failFrames && !m_options.ignoredFrames.contains(m_frames);
}

// Distorts a finished reply as the options ask; what the crosses have stored is untouched. An
// empty reply stays empty, which also keeps back() below valid.
QByteArray VirtualCross::shape(QByteArray reply) const
{
    if (reply.isEmpty() || m_options.silent)
        return {};
    if (m_options.wrongAck) {
        // Long replies keep their form and get a bad result byte; shorter ones have all their bits
        // inverted, so neither an acknowledgement nor a checksum matches.
        if (reply.size() >= wire::kStatusReplyLength)
            reply[15] = char(0xFF); // a refused command, and no version
        else
            for (char& c : reply)
                c = char(~static_cast<unsigned char>(c));
    }
    // Repeats the last byte up to a multiple of 16: a one-byte reply grows to 16 bytes, a 19-byte
    // one to 32.
    if (m_options.flood)
        while (reply.size() < 12 || reply.size() % 16)
            reply.append(reply.back());
    // Comes after the padding, so the two extra bytes are added to the length reached there.
    if (m_options.noise)
        reply.prepend(QByteArray::fromHex("0013"));
    return reply;
}

// Returns the replies to all frames completed by these bytes, joined in order. An unfinished frame
// stays in m_buffer for the next call.
QByteArray VirtualCross::feed(const QByteArray& bytes)
{
    m_buffer.append(bytes);
    QByteArray out;
    while (!m_buffer.isEmpty()) {
        int consumed = 0;
        QByteArray reply;
        // Cleared each round, so that a frame is not reported under the name or the taken mark of
        // the one before.
        m_label.clear();
        m_taken = false;
        const Parsed p = parseOne(consumed, reply);
        if (p == Parsed::NeedMore)
            break;
        // No frame starts here: dropping a single byte lets the search start again at the next
        // one, so a real frame behind stray bytes is still found.
        if (p == Parsed::Skip)
            consumed = 1;
        else if (m_listener && !m_label.isEmpty())
            m_listener->frameSeen({m_fed, consumed, m_label, m_taken});
        m_buffer.remove(0, consumed);
        // Advanced after the listener has run, since m_fed is the position of the frame's first
        // byte in everything fed so far.
        m_fed += consumed;
        out.append(shape(reply));
    }
    return out;
}

// Tells the kind of frame from its first bytes; feed() makes sure there is at least one. Done must
// come with consumed above 0, or feed() would not move on. Skip and NeedMore leave the crosses as
// they were.
VirtualCross::Parsed VirtualCross::parseOne(int& consumed, QByteArray& reply)
{
    const std::uint8_t first = u8(m_buffer, 0);
    if (m_buffer.startsWith(wire::kTransferHeader)) {
        // A header or trailer ends the run of items, so the next sign frame may be a command again
        // and the next item begins a new transfer.
        m_itemsInTransfer = false;
        m_label = QStringLiteral("transfer header");
        consumed = 3;
        return Parsed::Done;
    }
    if (m_buffer.startsWith(wire::kAddressPrefix))
        return parseSignFrame(consumed, reply);
    if (m_buffer.startsWith(wire::kTransferTrailer)) {
        m_itemsInTransfer = false;
        m_label = QStringLiteral("transfer trailer");
        consumed = 2;
        return Parsed::Done;
    }
    if (first == wire::kStatusFlag)
        return parseStatusFrame(consumed, reply);
    if (m_buffer.startsWith(wire::kStartDisplay)) {
        // Carries no serial, so it applies to all crosses. It has no answer and does not pass
        // through acceptFrame(), so it is not counted among the frames.
        for (Cross& c : m_crosses)
            c.displayStarted = true;
        m_label = QStringLiteral("Startdisplay");
        m_taken = true;
        consumed = int(wire::kStartDisplay.size());
        return Parsed::Done;
    }
    if (m_buffer.startsWith(wire::kServiceString)) {
        for (Cross& c : m_crosses)
            ++c.serviceStrings;
        m_label = QStringLiteral("test signal");
        consumed = int(wire::kServiceString.size());
        return Parsed::Done;
    }
    // The buffer may hold just the start of one of these marks; skipping now would lose a frame
    // whose bytes arrive one at a time.
    if (couldBecome(m_buffer, wire::kTransferHeader) || couldBecome(m_buffer, wire::kAddressPrefix) ||
        couldBecome(m_buffer, wire::kStartDisplay) || couldBecome(m_buffer, wire::kServiceString))
        return Parsed::NeedMore;
    return Parsed::Skip;
}

// Reads a command or a program item, which share the prefix and serial. The byte after the serial
// is a command code or an item's sequence number; once a transfer has reached its items it is
// taken as a sequence number, even if it equals a command code.
VirtualCross::Parsed VirtualCross::parseSignFrame(int& consumed, QByteArray& reply)
{
    const int head = 2 + kSerialLength + 1;
    if (m_buffer.size() < head)
        return Parsed::NeedMore;
    const QByteArray serial = m_buffer.mid(2, kSerialLength);
    const std::uint8_t b = u8(m_buffer, head - 1);
    const auto format = commandFormat(b);

    if (format && !m_itemsInTransfer) {
        // For the master command this is 13 + 10 + 1 + 2 = 26 bytes.
        const int len = head + format->dataLength + (format->checksum ? 1 : 0) + 2;
        if (m_buffer.size() < len)
            return Parsed::NeedMore;
        // The closing mark is not where the length puts it, as after a lost byte, so this is no
        // whole frame and the search moves on by one byte.
        if (m_buffer.mid(len - 2, 2) != wire::kTransferTrailer)
            return Parsed::Skip;
        consumed = len;
        // Named before the checks below, so that the listener also hears of frames that are not
        // taken.
        m_label = QStringLiteral("%1 %2 %3").arg(printableSerial(serial), hexByte(b), commandName(b));
        const QByteArray data = m_buffer.mid(head, format->dataLength);
        if (format->checksum && u8(m_buffer, head + format->dataLength) != dataChecksum(data))
            return Parsed::Done; // a damaged frame gets no answer
        const bool broadcast = b == cmd::kDeleteAll && serial == kBroadcast;
        // Null for a broadcast. That is a delete-all command, which answers with the plain
        // acknowledgement, so the branches below that use c have a cross.
        Cross* c = crossFor(serial);
        if (!c && !broadcast)
            return Parsed::Done;
        if (!acceptFrame())
            return Parsed::Done;
        m_taken = true;
        if (broadcast) {
            for (Cross& each : m_crosses)
                handleCommand(each, b, data);
        } else {
            handleCommand(*c, b, data);
        }
        // A broadcast gets one reply, however many crosses acted on it.
        switch (format->reply) {
        case Reply::Ack:
            reply = QByteArray(1, char(wire::kAck));
            break;
        case Reply::Checksum:
            reply = QByteArray(1, char(dataChecksum(data)));
            break;
        case Reply::Echo:
            reply = c->settings;
            break;
        case Reply::None:
            break;
        }
        return Parsed::Done;
    }

    // A program item: its chunk length follows from the addressed cross's panel.
    const int fixed = 2 + kSerialLength + kItemHeaderLength;
    if (m_buffer.size() < fixed)
        return Parsed::NeedMore;
    // The kind is the last but one byte of the item header, so the whole header must be there
    // before the frame's length is known.
    const std::uint8_t kind = u8(m_buffer, fixed - 2);
    // Worked out from the serial in the frame and not from a known cross, so an item for a cross
    // that is not here is still measured and passed over whole.
    const int dataLength = isBitmapKind(kind) ? itemChunkLength(panelTypeCode(QString::fromLatin1(serial))) : 1;
    const int len = fixed + dataLength + 1 + 2;
    if (m_buffer.size() < len)
        return Parsed::NeedMore;
    if (m_buffer.mid(len - 2, 2) != wire::kItemTerminator)
        return Parsed::Skip;
    consumed = len;
    const bool firstOfTransfer = !m_itemsInTransfer;
    m_itemsInTransfer = true;
    const QByteArray data = m_buffer.mid(fixed, dataLength);
    const std::uint8_t sum = u8(m_buffer, fixed + dataLength);
    const QByteArray f = m_buffer.mid(2 + kSerialLength, kItemHeaderLength);
    const int sequence = u8(f, 0);
    m_label = QStringLiteral("%1 item %2 %3").arg(printableSerial(serial)).arg(sequence).arg(hexByte(kind));
    // The part byte holds the chunk's number, from 0, in its low half and the number of chunks in
    // its high half: 31 hex is chunk 1 of 3.
    if (isBitmapKind(kind))
        m_label += QStringLiteral(" chunk %1 of %2").arg(u8(f, 28) & 0x0F).arg(u8(f, 28) >> 4);
    Cross* c = crossFor(serial);
    // acceptFrame() comes last because it counts: a damaged or unknown frame stops before it.
    if (sum != dataChecksum(data) || !c || !acceptFrame())
        return Parsed::Done;
    m_taken = true;

    if (firstOfTransfer) {
        // A new transfer replaces the program it belongs to (normal items
        // count from 1, standby items from 100).
        const bool standby = sequence >= kStandbyFirstSequence;
        for (auto it = c->items.begin(); it != c->items.end();)
            it = (it.key() >= kStandbyFirstSequence) == standby ? c->items.erase(it) : std::next(it);
    }
    Item& item = c->items[sequence];
    // The chunks of a bitmap arrive in separate frames with the same sequence, kind and chunk
    // count, and they add up in one item. If any of these differs it is a new item, and the old
    // chunks must go or they would mix with the new picture.
    const bool sameItem = item.sequence == sequence && item.kind == kind && item.part >> 4 == u8(f, 28) >> 4;
    if (!sameItem)
        item = Item{};
    item.sequence = sequence;
    item.dateWindow = f.mid(1, kItemDateWindowLength);
    item.ctimeflag = u8(f, 16);
    item.disabled = u8(f, 21) != 0;
    item.entryEffect = u8(f, 22);
    item.exitEffect = u8(f, 23);
    item.speed = u8(f, 24);
    item.pause = u8(f, 25);
    item.showlab = u8(f, 26);
    item.kind = kind;
    item.part = u8(f, 28);
    // A chunk sent again replaces the earlier copy under its number, so a repeated frame does no
    // harm.
    if (isBitmapKind(kind))
        item.chunks[item.part & 0x0F] = data;
    else
        item.data = data;
    reply = QByteArray(1, char(sum));
    return Parsed::Done;
}

// Stores the data of a command that parseSignFrame() has checked. The length there comes from
// commandFormat(), so commands that read byte 0 have one; a new command needs an entry in both.
void VirtualCross::handleCommand(Cross& c, std::uint8_t command, const QByteArray& data)
{
    switch (command) {
    case cmd::kMaster:
        c.master = data;
        break;
    case cmd::kHardwareStyle:
        c.hardwareStyle = u8(data, 0);
        break;
    case cmd::kDeleteAll:
        ++c.deleteAll;
        // Clears both programs, the normal and the standby items.
        c.items.clear();
        break;
    case cmd::kStopTime:
        c.stopTime = data;
        break;
    case cmd::kStartTime:
        c.startTime = data;
        break;
    case cmd::kCrossSettings:
        c.settings = data;
        break;
    case cmd::kRotation:
        c.rotation = u8(data, 0);
        break;
    case cmd::kClock:
        c.clock = data;
        break;
    case cmd::kOpeningHours:
        c.openingHours = data;
        break;
    case cmd::kSpecialPeriods:
        c.specialPeriods = data;
        break;
    case cmd::kBrightness:
    case cmd::kStandbyBrightness:
        c.brightnessCommand = command;
        // Keeps the level digit and leaves out the bytes that follow it in the longer of the two
        // commands.
        c.brightness = data.left(1);
        break;
    case cmd::kOutline:
        c.outline = u8(data, 0);
        break;
    case cmd::kTemperature:
        // The byte is signed: FB means -5.
        c.temperatureCorrection = static_cast<std::int8_t>(u8(data, 0));
        break;
    default:
        break;
    }
}

// Reads a frame that the same flag opens and closes, with the bytes between them escaped. The
// cheap tests run on the raw bytes first, then the content is unescaped and its CRC checked.
VirtualCross::Parsed VirtualCross::parseStatusFrame(int& consumed, QByteArray& reply)
{
    // Escaped content never holds the bytes the escaping replaces: a stray 7E
    // before a sign frame must not hold that frame up. The same test applies
    // whether the closing flag has arrived or not, so that the answer does not
    // depend on how the bytes were split.
    const qsizetype end = m_buffer.indexOf(char(wire::kStatusFlag), 1);
    // The bytes to test: up to the closing flag, or all there are while it is still to come.
    const qsizetype seen = end < 0 ? m_buffer.size() : end;
    if (seen > kMaxStatusFrame || (seen > 1 && u8(m_buffer, 1) != 0x01))
        return Parsed::Skip;
    for (qsizetype i = 1; i < seen; ++i) {
        const std::uint8_t b = u8(m_buffer, i);
        if (b == 0x55 || b == 0xFF || b == 0xF0 || b == 0xA5 || b == 0xA6)
            return Parsed::Skip;
    }
    if (end < 0)
        return Parsed::NeedMore;
    const auto body = unescapeStatus(m_buffer.mid(1, end - 1));
    // Between a stray 7E and the next frame's opening flag there is no frame:
    // keep that flag for the next round.
    const int minimum = 1 + kSerialLength + 1 + 2;
    // With 7E 7E 01 the first two flags enclose nothing: Skip drops one byte, and the second flag
    // then opens the real frame.
    if (!body || body->size() < minimum || u8(*body, 0) != 0x01)
        return Parsed::Skip;
    consumed = int(end + 1);
    // The last two bytes are the CRC; it covers everything before them in unescaped form, the
    // leading 01 included.
    const QByteArray content = body->left(body->size() - 2);
    const std::uint8_t command = u8(content, 1 + kSerialLength);
    const QByteArray params = content.mid(2 + kSerialLength);
    m_label = QStringLiteral("%1 %2 %3")
                  .arg(printableSerial(content.mid(1, kSerialLength)), hexByte(command), statusName(command));
    // The size tests are needed here because the label is built before the CRC check, so the
    // parameters may be short or damaged.
    if (command == cmd::kFirmwareBlock && params.size() >= 6)
        m_label += QStringLiteral(" at %1").arg(be(params, 2, 4));
    else if (command == cmd::kAnimationBlock && params.size() >= 20)
        m_label += QStringLiteral(" %1 at %2").arg(be(params, 2, 2)).arg(be(params, 16, 4));
    if (crc16Xmodem(content) != be(*body, body->size() - 2, 2))
        return Parsed::Done;
    Cross* c = crossFor(content.mid(1, kSerialLength));
    if (!c || !acceptFrame())
        return Parsed::Done;
    m_taken = true;
    reply = handleStatus(*c, command, params);
    return Parsed::Done;
}

// Carries out a status command and builds the reply. A refused block or an unknown command is
// still answered, with a result byte of 01, whereas a frame with a bad CRC never gets here and has
// no answer.
QByteArray VirtualCross::handleStatus(Cross& c, std::uint8_t command, const QByteArray& params)
{
    bool ok = true;
    switch (command) {
    case cmd::kUpgradeStart:
        // A new start throws away the firmware received so far, so an upgrade begins again from
        // offset 0.
        c.upgradeStarted = true;
        c.upgradeEnded = false;
        c.firmware = Upload{};
        break;
    case cmd::kFirmwareBlock: {
        // Blocks come in order, each at its index × 1020, none longer.
        ok = c.upgradeStarted && !c.upgradeEnded && params.size() >= 6 && int(be(params, 0, 2)) == params.size() - 2;
        if (!ok)
            break;
        // The offset may not lie beyond what has arrived. After two full blocks, 2040 bytes, the
        // next block at 2040 and a repeat of 1020 are taken, while 3060 is refused because it
        // would leave a gap.
        const quint32 offset = be(params, 2, 4);
        const QByteArray data = params.mid(6);
        ok = !data.isEmpty() && data.size() <= kFirmwareBlock && offset % kFirmwareBlock == 0 &&
             offset <= quint32(c.firmware.bytes.size()) && store(c.firmware, offset, data);
        if (ok)
            c.firmware.size = quint32(c.firmware.bytes.size());
        break;
    }
    case cmd::kUpgradeEnd:
        // Bytes 4 to 7 of the firmware become the version that later queries report. The condition
        // makes sure they exist, and a repeated end does not read them again.
        if (c.upgradeStarted && !c.upgradeEnded && c.firmware.bytes.size() >= 8) {
            c.newVersion = true;
            for (int i = 0; i < 4; ++i)
                c.version[size_t(i)] = u8(c.firmware.bytes, 4 + i);
        }
        c.upgradeEnded = true;
        break;
    case cmd::kVersionQuery:
        break;
    case cmd::kAnimationBlock: {
        // The first two bytes announce how many follow them. The fixed part is 20 bytes long, with
        // the number at 2, the frame and mirror fields at 8 and 10, the size at 12 and the offset
        // at 16; the data starts behind it.
        ok = params.size() >= 20 && int(be(params, 0, 2)) == params.size() - 2 &&
             params.mid(4, 4) == QByteArray("\x13\x12\x06\x8D", 4);
        if (!ok)
            break;
        const quint32 size = be(params, 12, 4);
        const quint32 offset = be(params, 16, 4);
        const QByteArray data = params.mid(20);
        // Each block at its index × 1006, inside the announced size.
        ok = !data.isEmpty() && data.size() <= kAnimationBlock && offset % kAnimationBlock == 0 &&
             quint64(offset) + quint64(data.size()) <= size;
        if (!ok)
            break;
        // Created by the first block with this number. Unlike firmware, blocks may come in any
        // order, as store() fills gaps with zeros.
        Upload& a = c.animations[int(be(params, 2, 2))];
        a.staticFrame = int(be(params, 8, 2));
        a.mirrorId = int(be(params, 10, 2));
        a.size = size;
        ok = store(a, offset, data);
        break;
    }
    default:
        ok = false;
    }
    const bool version = command == cmd::kVersionQuery;
    // The reply is sent unescaped, so its length is fixed, and RadioLine::waitFor() tells the two
    // forms apart by it. Bytes that are not set below stay zero.
    QByteArray r(version ? wire::kVersionReplyLength : wire::kStatusReplyLength, '\0');
    r[0] = char(wire::kStatusFlag);
    r[1] = char(0x01);
    // Padded with zeros or cut to ten bytes, so the fields behind the serial keep their places.
    r.replace(2, kSerialLength, serialBytes(c.serial).leftJustified(kSerialLength, '\0', true));
    r[12] = char(command);
    if (version) {
        // Until a complete upgrade has set a new version, the one from the options is reported.
        // This form carries no CRC.
        for (int i = 0; i < 4; ++i)
            r[15 + i] = char(c.newVersion ? c.version[size_t(i)] : m_options.version[size_t(i)]);
        r[19] = char(wire::kStatusFlag);
    } else {
        r[15] = char(ok ? 0x00 : 0x01);
        // Covers bytes 1 to 15, from the 01 to the result, so the result must be set first.
        const std::uint16_t crc = crc16Xmodem(r.mid(1, 15));
        r[16] = char(crc >> 8);
        r[17] = char(crc & 0xFF);
        r[18] = char(wire::kStatusFlag);
    }
    return r;
}

// Draws an item's chunks side by side, red on black. An item that is missing, holds no bitmap or
// is a tail gives a null image; a tail is drawn together with the head just before it.
QImage VirtualCross::itemBitmap(const Cross& cross, int sequence) const
{
    const auto it = cross.items.constFind(sequence);
    if (it == cross.items.cend() || !isBitmapKind(std::uint8_t(it->kind)) || it->kind == cmd::kItemBitmapTail)
        return {};
    QMap<int, QByteArray> chunks = it->chunks;
    if (it->kind == cmd::kItemBitmapHead) {
        const auto tail = cross.items.constFind(sequence + 1);
        if (tail != cross.items.cend() && tail->kind == cmd::kItemBitmapTail)
            for (auto c = tail->chunks.cbegin(); c != tail->chunks.cend(); ++c)
                chunks.insert(c.key(), c.value());
    }
    // The announced count or the highest chunk number, whichever needs more room, so chunks that
    // have not arrived leave black gaps instead of a narrower picture.
    const int n = qMax(it->part >> 4, chunks.isEmpty() ? 0 : chunks.lastKey() + 1);
    const int length = cross.chunkLength;
    const int rows = panelRows(length);
    const int groups = length / rows;
    if (n <= 0)
        return {};
    QImage image(n * groups * 8, rows, QImage::Format_RGB32);
    image.fill(Qt::black);
    for (auto c = chunks.cbegin(); c != chunks.cend(); ++c) {
        const QByteArray& bytes = c.value();
        for (int j = 0; j < bytes.size(); ++j) {
            // Bytes run down a column eight pixels wide before the next column starts. With 16
            // rows, byte 17 of chunk 0 lands in column 1, row 1, which is x from 8 to 15, its
            // highest bit on the left.
            const int group = c.key() * groups + j / rows;
            const int row = j % rows;
            for (int bit = 0; bit < 8; ++bit) {
                const int x = group * 8 + bit;
                if ((u8(bytes, j) & (0x80 >> bit)) && x < image.width())
                    image.setPixel(x, row, qRgb(255, 0, 0));
            }
        }
    }
    return image;
}

// Writes a PNG for each item that gives an image, under the serial and a three-digit sequence
// number. The first failure ends it, and files written before that stay.
Result<VirtualCross::BitmapsError> VirtualCross::writeBitmaps(const QString& dir) const
{
    using Written = Result<BitmapsError>;
    if (!QDir().mkpath(dir))
        return Written::failure(BitmapsError::FolderNotMade, QStringLiteral("cannot create %1").arg(dir));
    for (const Cross& c : m_crosses) {
        for (const Item& item : c.items) {
            const QImage image = itemBitmap(c, item.sequence);
            // Items without a bitmap and tails are passed over; this is no failure.
            if (image.isNull())
                continue;
            const QString path = QDir(dir).filePath(
                QStringLiteral("%1-item%2.png").arg(c.serial).arg(item.sequence, 3, 10, QLatin1Char('0')));
            if (!image.save(path, "PNG"))
                return Written::failure(BitmapsError::FileNotWritten, QStringLiteral("cannot write %1").arg(path));
        }
    }
    return Written::success();
}

QJsonObject VirtualCross::report() const
{
    const auto text = [](const QByteArray& b) { return QString::fromLatin1(b); };
    const auto hex = [](const QByteArray& b) { return QString::fromLatin1(b.toHex(' ').toUpper()); };
    QJsonArray crosses;
    for (const Cross& c : m_crosses) {
        QJsonObject o;
        o[u"serial"] = c.serial;
        o[u"panelCode"] = c.panelCode;
        o[u"family"] = crossFamily(c.serial);
        // Null as long as no clock has been received, which keeps that apart from a clock that was
        // set.
        o[u"clock"] = c.clock.isEmpty() ? QJsonValue() : QJsonValue(clockText(c.clock));
        o[u"clockBytes"] = hex(c.clock);
        // A negative command means that no brightness has been received, and the key is then left
        // out.
        if (c.brightnessCommand >= 0) {
            o[u"brightness"] = QJsonObject{{u"command"_qs, hex(QByteArray(1, char(c.brightnessCommand)))},
                                           {u"level"_qs, text(c.brightness)}};
        }
        o[u"openingHours"] = text(c.openingHours);
        o[u"specialPeriods"] = text(c.specialPeriods);
        o[u"stopTime"] = text(c.stopTime);
        o[u"startTime"] = text(c.startTime);
        o[u"master"] = text(c.master);
        o[u"hardwareStyle"] = c.hardwareStyle;
        o[u"rotation"] = c.rotation;
        o[u"outline"] = c.outline;
        o[u"temperatureCorrection"] = c.temperatureCorrection;
        o[u"settings"] = hex(c.settings);
        o[u"displayStarted"] = c.displayStarted;
        o[u"serviceStrings"] = c.serviceStrings;
        o[u"deleteAll"] = c.deleteAll;
        QJsonArray items;
        for (const Item& i : c.items) {
            QJsonObject io{{u"sequence"_qs, i.sequence},
                           {u"kind"_qs, i.kind},
                           {u"part"_qs, i.part},
                           {u"dateWindow"_qs, hex(i.dateWindow)},
                           {u"ctimeflag"_qs, i.ctimeflag},
                           {u"disabled"_qs, i.disabled},
                           {u"entryEffect"_qs, i.entryEffect},
                           {u"exitEffect"_qs, i.exitEffect},
                           {u"speed"_qs, i.speed},
                           {u"pause"_qs, i.pause},
                           {u"showlab"_qs, i.showlab}};
            if (isBitmapKind(std::uint8_t(i.kind))) {
                QJsonArray received;
                // Lists the numbers of the chunks that arrived, so a missing one shows as a gap
                // against the count in part.
                for (auto k = i.chunks.cbegin(); k != i.chunks.cend(); ++k)
                    received.append(k.key());
                io[u"chunks"] = received;
            } else {
                io[u"data"] = hex(i.data);
            }
            items.append(io);
        }
        o[u"items"] = items;
        o[u"firmware"] = QJsonObject{{u"started"_qs, c.upgradeStarted},
                                     {u"ended"_qs, c.upgradeEnded},
                                     {u"blocks"_qs, c.firmware.blocks},
                                     {u"size"_qs, c.firmware.bytes.size()},
                                     {u"sha256"_qs, sha256(c.firmware.bytes)}};
        QJsonArray animations;
        // size is what the sender announced and received is how far the stored bytes reach,
        // zero-filled gaps included; blocks counts repeats as well.
        for (auto a = c.animations.cbegin(); a != c.animations.cend(); ++a)
            animations.append(QJsonObject{{u"number"_qs, a.key()},
                                          {u"staticFrame"_qs, a->staticFrame},
                                          {u"mirrorId"_qs, a->mirrorId},
                                          {u"size"_qs, qint64(a->size)},
                                          {u"blocks"_qs, a->blocks},
                                          {u"received"_qs, a->bytes.size()},
                                          {u"sha256"_qs, sha256(a->bytes)}});
        o[u"animations"] = animations;
        crosses.append(o);
    }
    return QJsonObject{{u"crosses"_qs, crosses}, {u"frames"_qs, m_frames}};
}

} // namespace velcrest::link
