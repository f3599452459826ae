/*
 * Runs exchanges with a sign over the transport: wait out the silence owed, open the port, purge,
 * write the bytes, wait for the answer, close. Waits go through the clock in short steps, and pump
 * and delay also serve the reply timer, so a byte can be taken while code seems merely to pause.
 * Each answered or failed wait leaves a note of which late or repeated replies may still come, and
 * openFor and frameAttempt keep quiet that long so that a straggler does not pass for the next
 * answer.
 */
#include "core/link/SignLink.h"

#include "core/link/FrameCodec.h"
#include "core/state/AppState.h"
#include "core/i18n/Messages.h"
#include "core/link/PortName.h"

#include <QLoggingCategory>

// With QtWarningMsg as the threshold the debug lines of this category stay silent until a logging
// rule enables them.
Q_LOGGING_CATEGORY(lcWire, "velcrest.link.wire", QtWarningMsg)

namespace velcrest::link {

namespace {
// More bytes than a single-byte reply can explain: the line is flooded.
constexpr qint64 kAckFlood = 11;
// The limit is exclusive: with 62 bytes waiting the timer still reads one, with 63 it discards
// them all and arms itself again.
constexpr qint64 kTimerFlood = 62;
} // namespace

SignLink::SignLink(Transport& transport, Clock& clock, AppState& state)
    : m_transport(transport), m_clock(clock), m_state(state), m_detector(&findTransmitterPort)
{}

// --- transport layer ---

void SignLink::pump()
{
    // The timer is served right after the wait, so it may take a waiting byte before the caller
    // gets to look at bytesAvailable.
    m_clock.wait(m_timings.pollMs);
    serviceReplyTimer();
}

void SignLink::delay(int ms)
{
    // The end is fixed beforehand, so slices that run long do not add up. A slice is at most
    // replyTimerMs, which lets the reply timer come due during a long pause. Zero or less returns
    // at once.
    const qint64 end = m_clock.now() + ms;
    while (m_clock.now() < end) {
        m_clock.wait(int(qMin<qint64>(end - m_clock.now(), m_timings.replyTimerMs)));
        serviceReplyTimer();
    }
}

std::optional<QString> SignLink::portDevice() const
{
    PortChoice c;
    c.portNumber = m_state.port.number;
    c.manualPort = m_manualPort;
    c.detectedPortName = m_state.port.detectedName;
    c.portPath = m_portPath;
    return link::portDevice(c);
}

void SignLink::detectPort()
{
    // A manual port or a path that is not blank makes the search pointless.
    if (m_manualPort || !m_portPath.trimmed().isEmpty() || !m_detector)
        return;
    // A search without a result keeps the name found earlier.
    if (const std::optional<QString> found = m_detector())
        m_state.port.detectedName = *found;
}

bool SignLink::openPort()
{
    const std::optional<QString> device = portDevice();
    if (!device) {
        qCDebug(lcWire, "%lld no port to open", m_clock.now());
        if (m_linkReporter)
            m_linkReporter->portOpenFailed(std::nullopt, QStringLiteral("no port"));
        return false;
    }
    TransportResult opened = m_transport.open(*device);
    if (opened.ok()) {
        // A device that opens but cannot be configured is closed again and reported just like one
        // that did not open.
        opened = m_transport.configure();
        if (!opened.ok())
            m_transport.close();
    }
    if (opened.ok()) {
        qCDebug(lcWire, "%lld open %s", m_clock.now(), qPrintable(*device));
        return true;
    }
    qCDebug(lcWire, "%lld cannot open %s: %s", m_clock.now(), qPrintable(*device), qPrintable(opened.message()));
    if (m_linkReporter)
        m_linkReporter->portOpenFailed(device, opened.message());
    return false;
}

bool SignLink::canOpen(const std::optional<QString>& device)
{
    if (!device || device->trimmed().isEmpty())
        return false;
    if (m_transport.isOpen())
        return true; // an exchange holds it: it opened
    // Opening is the whole test: configure is not tried, so true does not promise that openPort
    // will succeed.
    const bool ok = m_transport.open(*device).ok();
    m_transport.close();
    return ok;
}

void SignLink::closePort()
{
    // The bytes still collected are logged first, so that they stand before the close line.
    flushWireLog();
    if (m_transport.isOpen())
        qCDebug(lcWire, "%lld close", m_clock.now());
    m_transport.close();
}

void SignLink::purge(Transport::Purge which)
{
    // Bytes a failed purge leaves behind are rejected by the reply checks like any noise.
    (void)m_transport.purge(which);
}

void SignLink::flushWireLog()
{
    if (m_txLog.isEmpty())
        return;
    qCDebug(lcWire, "%lld tx %s", m_clock.now(), m_txLog.toHex(' ').toUpper().constData());
    m_txLog.clear();
}

void SignLink::writeBytes(const QByteArray& bytes, Pacing pacing)
{
    for (char c : bytes) {
        // Where char is signed, a byte from 0x80 up would be negative and would not compare equal
        // to its unsigned value.
        const auto b = static_cast<std::uint8_t>(c);
        if (pacing == Pacing::SignFrame && b == wire::kPaced) {
            // The pause must be silence on the line, not time spent while the
            // bytes before it are still leaving the adapter.
            (void)m_transport.drain();
            delay(wire::kPaceMs);
        }
        // Write results are not judged here: a lost byte shows as a missing reply.
        (void)m_transport.writeByte(b);
        m_txLog.append(c);
        if (m_txLog.size() >= 64)
            flushWireLog();
    }
    flushWireLog();
}

QByteArray SignLink::readWire(qint64 maxBytes)
{
    // A failed read gives no bytes, which every wait takes as silence.
    const QByteArray got = m_transport.read(maxBytes).value();
    if (!got.isEmpty())
        qCDebug(lcWire, "%lld rx %s", m_clock.now(), got.toHex(' ').toUpper().constData());
    return got;
}

void SignLink::enableReplyTimer()
{
    // The timer is one-shot. Arming it again counts the full period anew from now.
    m_timerEnabled = true;
    m_timerDue = m_clock.now() + m_timings.replyTimerMs;
}

void SignLink::disableReplyTimer()
{
    m_timerEnabled = false;
}

void SignLink::serviceReplyTimer()
{
    if (!m_timerEnabled || m_clock.now() < m_timerDue)
        return;
    // Disarmed first; the ways below that obtain no byte arm it again. Once a byte is taken it
    // stays off, so one arming yields at most one byte.
    m_timerEnabled = false;
    const qint64 waiting = m_transport.bytesAvailable();
    if (waiting > kTimerFlood) {
        purge(Transport::Purge::Receive);
        enableReplyTimer();
    } else if (waiting <= 0) {
        enableReplyTimer();
    } else {
        const QByteArray one = readWire(1);
        if (one.isEmpty()) {
            enableReplyTimer();
            return;
        }
        m_timerByte = static_cast<std::uint8_t>(one.at(0));
    }
}

LinkResult SignLink::waitAckResult(std::uint8_t expected)
{
    // A byte the timer took in an earlier exchange must not answer this one.
    m_timerByte.reset();
    const qint64 start = m_clock.now();
    bool taken = false;
    bool ack = false;
    std::optional<std::uint8_t> heard;
    while (!taken && m_clock.now() - start < m_timings.ackTimeoutMs) {
        pump();
        if (!m_transport.isOpen()) {
            // The adapter went away: nothing more can come.
            break;
        }
        const qint64 waiting = m_transport.bytesAvailable();
        // Eleven waiting bytes are still read and judged together; twelve count as a flood. The
        // port is closed here, so callers that want another attempt must check that it is open.
        if (waiting > kAckFlood) {
            qCDebug(lcWire, "%lld %lld bytes waiting: discarded", m_clock.now(), waiting);
            purge(Transport::Purge::Receive);
            closePort();
            return linkResult(LinkStatus::Protocol);
        }
        if (waiting >= 1) {
            const QByteArray got = readWire(qMin(waiting, kAckFlood));
            if (got.isEmpty())
                continue;
            ack = ackMatches(got, expected);
            heard = static_cast<std::uint8_t>(got.at(0));
            taken = true;
        }
    }
    // The reply timer may have taken the byte while this loop served events;
    // a byte the loop read comes after it and decides.
    if (!taken && m_timerByte) {
        // The loop does not look at the timer's byte, so an answer taken that way is noticed once
        // the timeout has run out. framed, which arms the timer for this wait, expects kAck too,
        // so the fixed comparison agrees with expected.
        heard = m_timerByte;
        ack = *m_timerByte == wire::kAck;
    }
    disableReplyTimer();
    if (ack)
        return linkResult(LinkStatus::Ok, {true, heard, {}});
    if (!m_transport.isOpen() && !taken)
        return linkResult(LinkStatus::Io, {false, heard, {}});
    // A wrong byte read by the loop gives Protocol. A wrong one taken by the timer leaves taken
    // false and gives Timeout, with heard still filled in.
    return linkResult(taken ? LinkStatus::Protocol : LinkStatus::Timeout, {false, heard, {}});
}

bool SignLink::waitAck(std::uint8_t expected)
{
    return waitAckResult(expected).ok();
}

// Reads blocks of exactly length bytes and lets test judge each. Blocks follow one another without
// overlap: after ReadNext the search goes on behind the whole block, so one stray byte in front
// shifts all later blocks. Timeout, lost port and Reject all return nothing; callers that must
// tell them apart record it inside test.
std::optional<QByteArray> SignLink::waitFixed(int length, int timeoutMs,
                                              const std::function<BlockVerdict(const QByteArray&)>& test)
{
    const qint64 start = m_clock.now();
    while (m_clock.now() - start < timeoutMs) {
        pump();
        if (!m_transport.isOpen())
            return std::nullopt;
        if (m_transport.bytesAvailable() < length)
            continue;
        const QByteArray block = readWire(length);
        // The bytes of a short read are dropped, not joined to the next block.
        if (block.size() < length)
            continue;
        switch (test(block)) {
        case BlockVerdict::Accept:
            return block;
        case BlockVerdict::Reject:
            return std::nullopt;
        case BlockVerdict::ReadNext:
            break;
        }
    }
    return std::nullopt;
}

// --- outcomes ---

void SignLink::reportSuccess()
{
    if (!m_progress)
        return;
    m_progress->report(ReportOutcome::Succeeded, m_state.messages.SendingOk);
}

void SignLink::reportFailure()
{
    // Comes before the progress check because a flood makes waitAckResult return with the timer
    // still armed.
    disableReplyTimer();
    if (!m_progress)
        return;
    m_progress->setProgress(100);
    m_progress->report(ReportOutcome::Unanswered, m_state.messages.AnswerError);
}

// --- stragglers: replies that come late or twice ---

qint64 SignLink::quietLeft(int answer) const
{
    // The quiet after a failed wait holds for whatever is sent next; that after a success holds
    // just for the same answer, since a repeat of another one would not match. With now 1000,
    // m_quietUntil 1300 and the same answer heard at 900 with repeatedReplyMs 500, the later end
    // 1400 counts and 400 ms are left.
    qint64 until = m_quietUntil;
    if (answer == m_lastAnswer)
        until = qMax(until, m_lastAnswerAt + m_timings.repeatedReplyMs);
    return qMax<qint64>(0, until - m_clock.now());
}

void SignLink::answered(int answer)
{
    m_lastAnswer = answer;
    m_lastAnswerAt = m_clock.now();
}

void SignLink::unanswered(qint64 sentAt, int waitMs)
{
    // A late reply may come twice as well.
    const qint64 late = qint64(waitMs) * m_timings.lateReplyPercent / 100 + m_timings.repeatedReplyMs;
    // With waitMs 1000, lateReplyPercent 50 and repeatedReplyMs 200, for example, late is 700 and
    // the quiet lasts until sentAt + 1700. The maximum keeps a longer quiet from an earlier
    // failure.
    m_quietUntil = qMax(m_quietUntil, sentAt + waitMs + late);
}

// Waits for the longer of settling time and owed quiet, not their sum. On false the port is closed
// again.
bool SignLink::openFor(int answer, Transport::Purge which)
{
    // What arrives while the port is closed is discarded on opening.
    delay(int(qMax<qint64>(m_timings.settleMs, quietLeft(answer))));
    if (!openPort()) {
        closePort();
        return false;
    }
    purge(which);
    return true;
}

// --- exchanges ---

bool SignLink::beginExchange()
{
    // Just the settling time: sendRaw and sendRawQuiet read no answer a straggler could pass for,
    // and frameAttempt reckons the quiet itself.
    delay(m_timings.settleMs);
    if (!openPort()) {
        closePort();
        return false;
    }
    purge(Transport::Purge::Receive);
    return true;
}

void SignLink::endExchange()
{
    closePort();
}

LinkResult SignLink::frameAttempt(const QByteArray& frame, std::uint8_t expected)
{
    // A reply to an earlier frame, or to an earlier attempt of this one, must
    // not pass for this attempt's. Nothing that comes before this frame's last
    // byte has left can answer it, so the quiet still owed may run while the
    // frame is on the wire: what came meanwhile is purged once it has left.
    const qint64 owed = quietLeft(expected);
    // If 500 ms are owed and the frame with its pauses takes 120 ms, the wait before writing is
    // 380 ms.
    const qint64 onWire = wire::transmitMs(frame.size()) + wire::kPaceMs * frame.count(char(wire::kPaced));
    if (const qint64 before = owed - onWire; before > 0)
        delay(int(before));
    purge(Transport::Purge::Receive);
    writeBytes(frame, Pacing::SignFrame);
    if (owed > 0) {
        // A drain that fails leaves the pause a little short; the frame's own answer tells.
        (void)m_transport.drain();
        purge(Transport::Purge::Receive);
    }
    const qint64 sentAt = m_clock.now();
    const LinkResult r = waitAckResult(expected);
    // A wrong byte counts as unanswered too, because the right reply may still be on its way.
    if (r.ok())
        answered(expected);
    else
        unanswered(sentAt, m_timings.ackTimeoutMs);
    return r;
}

LinkResult SignLink::sendAcknowledged(const QByteArray& frame, Acknowledgement ack, int attempts,
                                      const AttemptHooks& hooks)
{
    // For a Byte acknowledgement the caller must have opened the port, and it stays open between
    // attempts. Otherwise sendStatus opens and closes it for each attempt.
    const bool inExchange = ack.kind == Acknowledgement::Kind::Byte;
    LinkResult r = linkResult(LinkStatus::Timeout);
    // With three attempts, a flood in the first ends as Io when the second begins; a flood in the
    // third is returned as Protocol. With attempts below 1 nothing is sent and the result is
    // Timeout.
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        // The flood rule closes the port and says Protocol; another attempt
        // would only pretend to write.
        if (inExchange && !m_transport.isOpen())
            return linkResult(LinkStatus::Io);
        if (stopRequested())
            return linkResult(LinkStatus::Cancelled);
        if (hooks.before)
            hooks.before(attempt);
        r = inExchange ? frameAttempt(frame, ack.value) : sendStatus(frame, ack.value);
        if (hooks.after)
            hooks.after(attempt, r.error());
        // Io is final on a port held open, while sendStatus may succeed after opening it anew.
        if (r.ok() || (inExchange && r.error() == LinkStatus::Io))
            break;
    }
    return r;
}

LinkResult SignLink::framed(const QByteArray& payload, bool awaitReply, bool viaReplyTimer)
{
    const std::uint8_t expected = viaReplyTimer ? wire::kAck : expectedAckByte(payload);
    // -1 stands for no awaited answer; quiet left from a failed wait is still observed.
    if (!openFor(awaitReply ? expected : -1, viaReplyTimer ? Transport::Purge::Both : Transport::Purge::Receive))
        return linkResult(LinkStatus::NoPort);
    writeBytes(signFrame(payload), Pacing::SignFrame);
    const qint64 sentAt = m_clock.now();
    if (m_progress)
        m_progress->setProgress(100);
    LinkResult r;
    if (awaitReply) {
        // Armed after writing: a byte taken during the pauses of writeBytes would be forgotten
        // when waitAckResult clears m_timerByte.
        if (viaReplyTimer)
            enableReplyTimer();
        r = waitAckResult(expected);
        if (r.ok())
            answered(expected);
        else
            unanswered(sentAt, m_timings.ackTimeoutMs);
    }
    closePort();
    if (r.ok())
        reportSuccess();
    else
        reportFailure();
    return r;
}

LinkResult SignLink::sendFramed(const QByteArray& payload, bool awaitReply)
{
    return framed(payload, awaitReply, false);
}

LinkResult SignLink::sendFramedAA(const QByteArray& payload, bool awaitReply)
{
    return framed(payload, awaitReply, true);
}

LinkResult SignLink::sendRaw(const QByteArray& bytes)
{
    if (!beginExchange())
        return linkResult(LinkStatus::NoPort);
    writeBytes(bytes, Pacing::SignFrame);
    endExchange();
    // Ok means that the port opened and the bytes were handed over; no reply is read.
    return linkResult(LinkStatus::Ok);
}

LinkResult SignLink::sendServiceString()
{
    detectPort();
    // Each repeat is an exchange of its own with its settling pause, and the first failure ends
    // the series.
    for (int i = 0; i < wire::kServiceRepeats; ++i)
        if (LinkResult sent = sendRaw(wire::kServiceString); !sent.ok())
            return sent;
    return linkResult(LinkStatus::Ok);
}

bool SignLink::sendRawQuiet(const QByteArray& bytes)
{
    if (!beginExchange())
        return false;
    writeBytes(bytes, Pacing::None);
    endExchange();
    return true;
}

bool SignLink::sendRawEcho(const QByteArray& bytes, const QByteArray& expected)
{
    if (!openFor(kEchoAnswer))
        return false;
    writeBytes(bytes, Pacing::None);
    const qint64 sentAt = m_clock.now();
    const auto block = waitFixed(wire::kEchoLength, m_timings.replyTimeoutMs, [&](const QByteArray& b) {
        // Another block does not end the wait. An expected value that is not kEchoLength bytes
        // long can never match and runs into the timeout.
        return b == expected ? BlockVerdict::Accept : BlockVerdict::ReadNext;
    });
    endExchange();
    if (block)
        answered(kEchoAnswer);
    else
        unanswered(sentAt, m_timings.replyTimeoutMs);
    return block.has_value();
}

LinkResult SignLink::sendStatus(const QByteArray& frame, std::uint8_t command)
{
    if (!openFor(kStatusAnswer + command))
        return linkResult(LinkStatus::NoPort);
    writeBytes(frame, Pacing::None);
    const qint64 sentAt = m_clock.now();
    const bool version = command == cmd::kVersionQuery;
    const int length = version ? wire::kVersionReplyLength : wire::kStatusReplyLength;
    // Stays empty when no full block came, which later separates silence or a lost port from a
    // reply that was judged bad.
    std::optional<bool> verdict;
    std::optional<double> named;
    // The test keeps the verdict; the block itself is not needed.
    (void)waitFixed(length, m_timings.replyTimeoutMs, [&](const QByteArray& b) {
        verdict = judgeStatusReply(b, command) == StatusVerdict::Success;
        if (version)
            named = deviceVersion(b);
        return *verdict ? BlockVerdict::Accept : BlockVerdict::Reject;
    });
    // Must be read before endExchange, after which the port is closed in any case.
    const bool lost = !m_transport.isOpen();
    endExchange();
    if (verdict && *verdict)
        answered(kStatusAnswer + command);
    else
        unanswered(sentAt, m_timings.replyTimeoutMs);
    if (verdict)
        return linkResult(*verdict ? LinkStatus::Ok : LinkStatus::Protocol, {*verdict, {}, named});
    return linkResult(lost ? LinkStatus::Io : LinkStatus::Timeout);
}

LinkResult SignLink::checkVersion(const QByteArray& frame)
{
    detectPort();
    if (!openFor(kStatusAnswer + cmd::kVersionQuery))
        return linkResult(LinkStatus::NoPort);
    writeBytes(frame, Pacing::None);
    const qint64 sentAt = m_clock.now();
    bool judged = false;
    std::optional<double> named;
    // The test keeps the version; the block itself is not needed.
    (void)waitFixed(wire::kVersionReplyLength, m_timings.versionTimeoutMs, [&](const QByteArray& b) {
        // Blocks with another first byte are skipped as noise, whereas sendStatus lets its first
        // full block decide. The index is valid because waitFixed hands over full blocks only.
        if (static_cast<std::uint8_t>(b.at(0)) != wire::kStatusFlag)
            return BlockVerdict::ReadNext;
        judged = true;
        named = deviceVersion(b);
        return named ? BlockVerdict::Accept : BlockVerdict::Reject;
    });
    endExchange();
    const bool ok = named.has_value();
    if (ok)
        answered(kStatusAnswer + cmd::kVersionQuery);
    else
        unanswered(sentAt, m_timings.versionTimeoutMs);
    if (ok)
        return linkResult(LinkStatus::Ok, {true, {}, named});
    // A port lost during the wait also ends as Timeout here.
    return linkResult(judged ? LinkStatus::Protocol : LinkStatus::Timeout);
}

} // namespace velcrest::link
