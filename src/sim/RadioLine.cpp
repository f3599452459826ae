/*
 * Simulates a radio link that carries bytes to virtual crosses and their replies back, with faults
 * drawn from a seed or placed on a chosen byte or reply. A sent byte goes unchanged to a clean
 * reader and, unless it is lost, possibly altered to the crosses that answer. The clean reader
 * names the frames that byte faults hit, and comparing both readings shows which damaged frames
 * were taken. Replies wait in a queue ordered by arrival time until receive() collects them. A
 * seed repeats a run only while the order of the random draws stays the same.
 */
#include "sim/RadioLine.h"

#include "core/link/FrameCodec.h"

#include <QJsonArray>

namespace velcrest::link {

namespace {

// Keeps the byte maps of a long session small: frames are far shorter.
constexpr qint64 kMapKeep = 65536;

// Moves the caller's x on by a fixed step and scrambles a copy of it, so repeated calls on one
// seed give different numbers; the sums and products wrap modulo 2^64.
quint64 splitMix(quint64& x)
{
    quint64 z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// k must be 1 to 63: with 0 the right shift would be by 64 bits, which C++ leaves undefined.
quint64 rotl(quint64 x, int k)
{
    return (x << k) | (x >> (64 - k));
}

// Ties a name in the fault text to its field. any(), toString(), keys() and parse() walk this
// table, so a rate that is not listed here can be neither written nor read.
struct RateKey {
    const char* name;
    double LineFaults::*rate;
};
constexpr RateKey kRates[] = {
    {"lost-bytes", &LineFaults::lostBytes},
    {"flipped-bytes", &LineFaults::flippedBytes},
    {"dead-line", &LineFaults::deadLine},
    {"lost-replies", &LineFaults::lostReplies},
    {"late-replies", &LineFaults::lateReplies},
    {"just-in-time", &LineFaults::justInTime},
    {"duplicated-replies", &LineFaults::duplicatedReplies},
    {"garbled-replies", &LineFaults::garbledReplies},
};
// The same for the whole-number settings, which toString() compares with their defaults instead of
// with 0.
struct SpanKey {
    const char* name;
    int LineFaults::*ms;
};
constexpr SpanKey kSpans[] = {
    {"dead-min-ms", &LineFaults::deadMinMs},           {"dead-max-ms", &LineFaults::deadMaxMs},
    {"late-percent", &LineFaults::latePercent},        {"just-in-time-ms", &LineFaults::justInTimeMs},
    {"duplicate-max-ms", &LineFaults::duplicateMaxMs},
};

QString hex(const QByteArray& b)
{
    return QString::fromLatin1(b.toHex(' ').toUpper());
}

} // namespace

// --- SeededRandom: xoshiro256**, seeded through SplitMix64 ---

SeededRandom::SeededRandom(quint64 seed)
{
    // Each call advances seed, so the four words differ even for seed 0; xoshiro must not start
    // with all of them zero.
    for (quint64& s : m_state)
        s = splitMix(seed);
}

quint64 SeededRandom::next()
{
    // The result comes from the state before the update. The order of the steps below matters, as
    // they read words that earlier steps have changed.
    const quint64 result = rotl(m_state[1] * 5, 7) * 9;
    const quint64 t = m_state[1] << 17;
    m_state[2] ^= m_state[0];
    m_state[3] ^= m_state[1];
    m_state[1] ^= m_state[2];
    m_state[0] ^= m_state[3];
    m_state[2] ^= t;
    m_state[3] = rotl(m_state[3], 45);
    return result;
}

double SeededRandom::unit()
{
    // The upper 53 bits fill a double's precision exactly, so the largest result is (2^53 - 1) /
    // 2^53, still below 1, and a chance of 1 hits every time.
    return double(next() >> 11) * 0x1.0p-53;
}

bool SeededRandom::chance(double p)
{
    // No draw for a fault that is off: adding one kind of fault leaves the
    // draws of the others where they were.
    return p > 0 && unit() < p;
}

int SeededRandom::between(int low, int high)
{
    // An empty or single-value range gives low without a draw, so it does not move the random
    // sequence.
    if (high <= low)
        return low;
    // For 0 and 7 the remainder is taken by 8, so both ends can come up.
    return low + int(next() % quint64(high - low + 1));
}

// --- LineFaults ---

bool LineFaults::any() const
{
    for (const RateKey& k : kRates)
        if (this->*k.rate > 0)
            return true;
    return false;
}

// Writes the rates above 0 and the settings that differ from their defaults, which parse() starts
// from. A lostBytes of 0.001 with a deadMinMs of 100 gives "lost-bytes=0.001,dead-min-ms=100";
// defaults alone give an empty text. Rates keep six significant digits.
QString LineFaults::toString() const
{
    QStringList parts;
    for (const RateKey& k : kRates)
        if (this->*k.rate > 0)
            parts << QStringLiteral("%1=%2").arg(QLatin1String(k.name)).arg(this->*k.rate, 0, 'g', 6);
    const LineFaults defaults;
    for (const SpanKey& k : kSpans)
        if (this->*k.ms != defaults.*k.ms)
            parts << QStringLiteral("%1=%2").arg(QLatin1String(k.name)).arg(this->*k.ms);
    return parts.join(u',');
}

QString LineFaults::keys()
{
    QStringList names;
    for (const RateKey& k : kRates)
        names << QLatin1String(k.name);
    for (const SpanKey& k : kSpans)
        names << QLatin1String(k.name);
    return names.join(QStringLiteral(", "));
}

// Starts from the defaults and overwrites what the text names, so an empty text succeeds and the
// last value of a repeated key counts. The first bad entry ends the parse.
FaultsResult LineFaults::parse(const QString& text)
{
    LineFaults f;
    const auto fail = [](FaultsError e, const QString& why) { return FaultsResult::failure(e, why); };
    for (const QString& part : text.split(u',', Qt::SkipEmptyParts)) {
        // Without an equals sign eq is -1 and left(-1) returns the whole part, so a bare
        // "lost-bytes" is a known key with an empty value and is refused as a bad rate.
        const qsizetype eq = part.indexOf(u'=');
        const QString key = part.left(eq).trimmed();
        const QString value = eq < 0 ? QString() : part.mid(eq + 1).trimmed();
        bool known = false;
        for (const RateKey& k : kRates) {
            if (key != QLatin1String(k.name))
                continue;
            bool ok = false;
            const double r = value.toDouble(&ok);
            // The negated range also refuses NaN, for which both comparisons are false.
            if (!ok || !(r >= 0 && r <= 1))
                return fail(FaultsError::BadRate,
                            QStringLiteral("%1 wants a rate from 0 to 1, not \"%2\"").arg(key, value));
            f.*k.rate = r;
            known = true;
        }
        for (const SpanKey& k : kSpans) {
            if (key != QLatin1String(k.name))
                continue;
            bool ok = false;
            const int ms = value.toInt(&ok);
            if (!ok || ms < 0 || ms > 600000)
                return fail(FaultsError::BadSpan,
                            QStringLiteral("%1 wants milliseconds, 0 to 600000, not \"%2\"").arg(key, value));
            f.*k.ms = ms;
            known = true;
        }
        if (!known)
            return fail(FaultsError::UnknownFault, QStringLiteral("unknown fault \"%1\" (known: %2)").arg(key, keys()));
    }
    // Checked after the loop because the two keys can come in either order. The defaults count
    // too: dead-min-ms=20000 alone is refused, being above the default maximum of 12000.
    if (f.deadMaxMs < f.deadMinMs)
        return fail(FaultsError::DeadSpanReversed, QStringLiteral("dead-max-ms is below dead-min-ms"));
    return FaultsResult::success(f);
}

QString faultKindName(InjectedFault::Kind kind)
{
    switch (kind) {
    case InjectedFault::LostByte:
        return QStringLiteral("lost byte");
    case InjectedFault::FlippedByte:
        return QStringLiteral("flipped byte");
    case InjectedFault::DeadLine:
        return QStringLiteral("dead line");
    case InjectedFault::LostReply:
        return QStringLiteral("lost reply");
    case InjectedFault::LateReply:
        return QStringLiteral("late reply");
    case InjectedFault::JustInTime:
        return QStringLiteral("reply just in time");
    case InjectedFault::DuplicatedReply:
        return QStringLiteral("duplicated reply");
    case InjectedFault::GarbledReply:
        return QStringLiteral("garbled reply");
    }
    return {};
}

// --- RadioLine ---

RadioLine::RadioLine(Options options)
    : m_options(std::move(options)), m_random(m_options.seed), m_cross(m_options.crosses), m_clean([&] {
          // The clean reader takes over just the serials, so options that make the crosses fail or
          // distort their replies do not reach it.
          VirtualCross::Options o;
          o.serials = m_options.crosses.serials;
          return o;
      }())
{
    m_cross.setFrameListener(&m_crossListener);
    m_clean.setFrameListener(&m_cleanListener);
}

void RadioLine::Listener::frameSeen(const VirtualCross::FrameSeen& frame)
{
    if (m_clean)
        m_line.cleanFrame(frame);
    else
        m_line.receivedFrame(frame);
}

void RadioLine::note(InjectedFault::Kind kind, qint64 timeMs, const QString& frame, const QString& detail)
{
    m_faults.append({kind, timeMs, frame, detail});
}

// Takes the size of m_faults before note() appends, which is the index the new fault is about to
// get; calling note() first would point one entry too far.
void RadioLine::noteByte(InjectedFault::Kind kind, qint64 timeMs, const QString& detail)
{
    // The frame is named once its last byte has been sent.
    m_pending.append({int(m_faults.size()), m_sent});
    note(kind, timeMs, {}, detail);
}

// Runs inside m_clean.feed(). Records where the frame lies among the sent bytes, for
// receivedFrame() to compare with, and names the waiting byte faults it covers. With a header at
// bytes 0 to 2 and a frame from byte 3, a fault at 1 is first marked as inHeader and then named
// after the following frame.
void RadioLine::cleanFrame(const VirtualCross::FrameSeen& frame)
{
    m_cleanFrames[frame.start] = frame.length;
    const bool header = frame.label == u"transfer header";
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        // Behind this frame's end: a later frame will name it.
        if (it->offset >= frame.start + frame.length) {
            ++it;
            continue;
        }
        if (header && it->offset >= frame.start) {
            // A header belongs to the frame after it.
            it->inHeader = true;
            ++it;
            continue;
        }
        QString& name = m_faults[it->fault].frame;
        if (it->inHeader)
            name = QStringLiteral("transfer header of ") + frame.label;
        else if (it->offset < frame.start)
            name = QStringLiteral("bytes between frames");
        else
            name = frame.label;
        it = m_pending.erase(it);
    }
}

// Runs inside m_cross.feed(). frame.start counts the bytes that reached the crosses, so m_mapBase,
// the number of entries trimmed away, is taken off to index the maps.
void RadioLine::receivedFrame(const VirtualCross::FrameSeen& frame)
{
    if (!frame.taken)
        return;
    m_lastTaken = frame.label;
    // Intact: the bytes of exactly one frame as sent, none of them changed.
    const qint64 first = frame.start - m_mapBase;
    const qint64 last = first + frame.length - 1;
    bool intact = first >= 0 && last < m_sentIndex.size();
    if (intact) {
        // A lost byte shows as a gap in the sent positions: if bytes 100 to 110 were sent and 104
        // was lost, ten received bytes span 10 positions instead of 9. The clean reader must also
        // have seen a frame with the same start and length.
        const qint64 sentStart = m_sentIndex[first];
        const auto it = m_cleanFrames.find(sentStart);
        intact = m_sentIndex[last] - sentStart == frame.length - 1 && it != m_cleanFrames.end() &&
                 it->second == frame.length;
        for (qint64 i = first; intact && i <= last; ++i)
            intact = !m_flipped[i];
    }
    if (!intact)
        m_damaged.append({m_nowMs, frame.label});
}

// at is a reply number for reply faults and a byte number for the three byte faults, so onReply
// must match the kind. The first match wins; the pointer leads into m_options.placed.
const PlacedFault* RadioLine::placed(bool onReply, InjectedFault::Kind kind, qint64 at) const
{
    for (const PlacedFault& p : m_options.placed) {
        const bool replyKind = p.kind != InjectedFault::LostByte && p.kind != InjectedFault::FlippedByte &&
                               p.kind != InjectedFault::DeadLine;
        if (p.kind == kind && p.at == at && replyKind == onReply)
            return &p;
    }
    return nullptr;
}

// An outage includes its start and excludes its end, matching the test for sent bytes in send().
bool RadioLine::deadAt(qint64 us) const
{
    for (const auto& [from, to] : m_outages)
        if (us >= from && us < to)
            return true;
    return false;
}

// The kind of reply is told from its length alone; a length not listed here gets the
// acknowledgement's wait.
int RadioLine::waitFor(const QByteArray& reply) const
{
    if (reply.size() == wire::kVersionReplyLength)
        return m_options.waits.versionMs;
    if (reply.size() == wire::kStatusReplyLength || reply.size() == wire::kEchoLength)
        return m_options.waits.statusMs;
    return m_options.waits.ackMs;
}

// Decides the fate of one byte in a fixed order: running outage, new outage, loss, flipped bit. A
// byte already lost skips the later draws, so changing this order changes what a seed produces.
void RadioLine::send(std::uint8_t byte, qint64 nowMs)
{
    m_nowMs = nowMs;
    const LineFaults& f = m_options.faults;
    const qint64 nowUs = nowMs * 1000;
    const qint64 byteUs = m_options.bytesPerSecond > 0 ? 1000000 / m_options.bytesPerSecond : 0;
    // Bytes queue behind one another. At 960 bytes a second each takes 1041 µs, so two bytes sent
    // at 10 ms arrive at 11041 and 12082 µs.
    const qint64 arrivalUs = qMax(nowUs, m_wireFreeUs) + byteUs;
    m_wireFreeUs = arrivalUs;

    bool lost = arrivalUs < m_deadUntilUs;
    const PlacedFault* dead = placed(false, InjectedFault::DeadLine, m_sent);
    // The chance is drawn before the placed fault is looked at, so a placed fault does not save
    // that draw. Its own duration wins over a drawn one.
    if (!lost && (m_random.chance(f.deadLine) || dead)) {
        const int ms = dead ? dead->value : m_random.between(f.deadMinMs, f.deadMaxMs);
        m_deadUntilUs = arrivalUs + qint64(ms) * 1000;
        m_outages.append({arrivalUs, m_deadUntilUs});
        noteByte(InjectedFault::DeadLine, nowMs, QStringLiteral("dead for %1 ms").arg(ms));
        lost = true;
    }
    if (!lost && (m_random.chance(f.lostBytes) || placed(false, InjectedFault::LostByte, m_sent))) {
        noteByte(InjectedFault::LostByte, nowMs, QStringLiteral("%1 lost").arg(hex(QByteArray(1, char(byte)))));
        lost = true;
    }
    std::uint8_t received = byte;
    const PlacedFault* flip = placed(false, InjectedFault::FlippedByte, m_sent);
    if (!lost && (m_random.chance(f.flippedBytes) || flip)) {
        // A drawn flip turns over one bit: bit 3 makes 41 into 49. A placed one applies its whole
        // mask.
        received = std::uint8_t(byte ^ (flip ? std::uint8_t(flip->value) : 1u << m_random.between(0, 7)));
        noteByte(
            InjectedFault::FlippedByte, nowMs,
            QStringLiteral("%1 became %2").arg(hex(QByteArray(1, char(byte))), hex(QByteArray(1, char(received)))));
    }
    // The clean reader names the frame of the faults just noted.
    (void)m_clean.feed(QByteArray(1, char(byte)));
    // Counted after the faults are noted and the clean reader is fed, since noteByte() uses m_sent
    // as this byte's own position.
    ++m_sent;
    if (lost)
        return;

    // Both maps need this byte before the crosses are fed, because a frame it completes is checked
    // in receivedFrame() during that call.
    m_sentIndex.append(m_sent - 1);
    m_flipped.append(received != byte);
    const QByteArray answer = m_cross.feed(QByteArray(1, char(received)));
    if (!answer.isEmpty())
        reply(answer, nowMs, arrivalUs);
    trim();
}

// Takes the crosses' answer to the byte just fed and queues it with its faults. m_lastTaken
// already names the answered frame, as the listener ran during feed().
void RadioLine::reply(QByteArray bytes, qint64 nowMs, qint64 arrivalUs)
{
    const LineFaults& f = m_options.faults;
    const QString frame = m_lastTaken;
    const qint64 byteUs = m_options.bytesPerSecond > 0 ? 1000000 / m_options.bytesPerSecond : 0;
    const qint64 wireUs = byteUs * bytes.size();
    ++m_replies[int(bytes.size())];
    // Lost replies use up a number too, so a placed fault's position counts all replies given,
    // from 0.
    const int number = m_replyCount++;
    if (m_random.chance(f.lostReplies) || placed(true, InjectedFault::LostReply, number)) {
        note(InjectedFault::LostReply, nowMs, frame, QStringLiteral("%1 lost").arg(hex(bytes)));
        return;
    }
    const int wait = waitFor(bytes);
    qint64 endUs = arrivalUs + wireUs;
    const PlacedFault* lateOne = placed(true, InjectedFault::LateReply, number);
    const PlacedFault* timely = placed(true, InjectedFault::JustInTime, number);
    if (m_random.chance(f.lateReplies) || lateOne) {
        const int late = lateOne ? lateOne->value : m_random.between(1, qMax(1, wait * f.latePercent / 100));
        // With a 5000 ms wait and 20 percent, late is drawn from 1 to 1000 ms. qMax keeps a reply
        // from arriving before its bytes could have crossed the line.
        endUs = qMax(endUs, (nowMs + wait + late) * 1000);
        note(InjectedFault::LateReply, nowMs, frame,
             QStringLiteral("arrives %1 ms after the frame, %2 ms after a %3 ms wait")
                 .arg(wait + late)
                 .arg(late)
                 .arg(wait));
    } else if (m_random.chance(f.justInTime) || timely) {
        // With a 5000 ms wait and 300 ms, the reply is due 4700 to 4999 ms after the frame, unless
        // the line itself takes longer.
        const int early = timely ? timely->value : m_random.between(1, qMax(1, f.justInTimeMs));
        endUs = qMax(endUs, (nowMs + wait - early) * 1000);
        note(InjectedFault::JustInTime, nowMs, frame,
             QStringLiteral("arrives %1 ms after the frame, %2 ms before a %3 ms wait ends")
                 .arg(wait - early)
                 .arg(early)
                 .arg(wait));
    }
    QList<int> garbled;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (!m_random.chance(f.garbledReplies))
            continue;
        bytes[i] = char(std::uint8_t(bytes[i]) ^ (1u << m_random.between(0, 7)));
        garbled << int(i);
    }
    if (const PlacedFault* g = placed(true, InjectedFault::GarbledReply, number)) {
        bytes[0] = char(std::uint8_t(bytes[0]) ^ std::uint8_t(g->value));
        if (!garbled.contains(0))
            garbled.prepend(0);
    }
    if (!garbled.isEmpty()) {
        QStringList at;
        for (int i : garbled)
            at << QString::number(i);
        note(InjectedFault::GarbledReply, nowMs, frame,
             QStringLiteral("byte %1 changed: %2").arg(at.join(QStringLiteral(", ")), hex(bytes)));
        // last() is the entry that note() has just appended.
        m_faults.last().changed = garbled;
        m_faults.last().replyLength = int(bytes.size());
    }
    // Queued after garbling, so a duplicate repeats the same changed bytes.
    m_onTheWay.insert({endUs, bytes});
    const PlacedFault* twice = placed(true, InjectedFault::DuplicatedReply, number);
    if (m_random.chance(f.duplicatedReplies) || twice) {
        const int after = twice ? twice->value : m_random.between(0, qMax(0, f.duplicateMaxMs));
        // The copy needs its own time on the wire, so even with a delay of 0 it arrives behind the
        // first reply.
        m_onTheWay.insert({endUs + qint64(after) * 1000 + wireUs, bytes});
        note(InjectedFault::DuplicatedReply, nowMs, frame, QStringLiteral("again %1 ms later").arg(after));
    }
}

// Hands over whole replies in order of arrival. A reply is judged by the moment its last byte
// arrives: if the line is dead then, all of it is dropped, even when the outage began after it was
// queued.
QByteArray RadioLine::receive(qint64 nowMs)
{
    QByteArray out;
    const qint64 nowUs = nowMs * 1000;
    while (!m_onTheWay.empty() && m_onTheWay.begin()->first <= nowUs) {
        if (!deadAt(m_onTheWay.begin()->first))
            out += m_onTheWay.begin()->second;
        m_onTheWay.erase(m_onTheWay.begin());
    }
    return out;
}

qint64 RadioLine::nextArrivalMs() const
{
    if (m_onTheWay.empty())
        return -1;
    // Rounded up: a reply due at 5001 µs gives 6 ms, since receive(5) would not return it yet. A
    // reply that an outage will swallow counts as well.
    return (m_onTheWay.begin()->first + 999) / 1000;
}

void RadioLine::trim()
{
    // Waits until the maps hold twice what is kept, so the costly removal from the front happens
    // once in many bytes.
    if (m_sentIndex.size() < 2 * kMapKeep)
        return;
    const qint64 drop = m_sentIndex.size() - kMapKeep;
    m_sentIndex.remove(0, drop);
    m_flipped.remove(0, drop);
    m_mapBase += drop;
    // Clean frames that start before the oldest sent byte still mapped can no longer be matched.
    const qint64 keepFrom = m_sentIndex.first();
    m_cleanFrames.erase(m_cleanFrames.begin(), m_cleanFrames.lower_bound(keepFrom));
    // Outages long over cannot swallow a reply any more.
    const qint64 nowUs = m_nowMs * 1000;
    m_outages.removeIf([&](const std::pair<qint64, qint64>& o) { return o.second < nowUs - 3600000000ll; });
}

// Extends the crosses' own report. Byte faults whose frame has not been completed still have an
// empty name and are listed as unfinished.
QJsonObject RadioLine::report() const
{
    QJsonObject r = m_cross.report();
    QJsonArray faults;
    for (const InjectedFault& f : m_faults)
        faults.append(QJsonObject{{u"kind"_qs, faultKindName(f.kind)},
                                  {u"timeMs"_qs, f.timeMs},
                                  {u"frame"_qs, f.frame.isEmpty() ? QStringLiteral("(unfinished frame)") : f.frame},
                                  {u"detail"_qs, f.detail}});
    QJsonArray damaged;
    for (const DamagedFrameTaken& d : m_damaged)
        damaged.append(QJsonObject{{u"timeMs"_qs, d.timeMs}, {u"frame"_qs, d.frame}});
    // Written as text because a JSON number is read as a double, which cannot hold every 64-bit
    // seed exactly.
    r[u"seed"] = QString::number(m_options.seed);
    r[u"faultRates"] = m_options.faults.toString();
    r[u"faults"] = faults;
    r[u"damagedFramesTaken"] = damaged;
    return r;
}

} // namespace velcrest::link
