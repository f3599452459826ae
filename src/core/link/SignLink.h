#pragma once

#include "core/Result.h"
#include "core/link/Clock.h"
#include "core/link/PortName.h"
#include "core/link/Reporters.h"
#include "core/link/StopRequest.h"
#include "core/link/Transport.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

namespace velcrest {
class AppState;
}

namespace velcrest::link {

enum class LinkStatus { Ok, Timeout, Protocol, NoPort, Io, Cancelled };

// What the cross answered an exchange, where the exchange has it; a failed
// exchange keeps what it heard too.
struct LinkReply {
    // A reply acknowledged the frame (only exchanges that wait for one).
    bool acknowledged = false;
    // The first byte that answered the frame, right or wrong.
    std::optional<std::uint8_t> replyByte;
    // The version a version reply named, right or wrong.
    std::optional<double> deviceVersion;
};
// How an exchange went (its error, Ok when it succeeded) and what it heard.
using LinkResult = Result<LinkStatus, LinkReply>;
inline LinkResult linkResult(LinkStatus status, LinkReply reply = {})
{
    return status == LinkStatus::Ok ? LinkResult::success(reply) : LinkResult::failure(status, {}, reply);
}

// The pauses and time-outs of an exchange. Tools and tests may shorten them;
// the program uses the defaults, which are what the crosses were made for.
struct LinkTimings {
    int settleMs = 200;          // before every exchange
    int ackTimeoutMs = 5000;     // single-byte acknowledgement
    int replyTimeoutMs = 8000;   // status replies and echoes
    int versionTimeoutMs = 5000; // the version check
    int replyTimerMs = 50;
    int pollMs = 2; // how often a wait looks at the port
    // Over the radio a reply may come after its wait, or twice. The link keeps
    // off the line until none can still come for an earlier frame: after an
    // unanswered attempt, for this share of its wait beyond it (and
    // repeatedReplyMs more for a copy); after an answer, for repeatedReplyMs
    // when the next frame is answered by the same reply. Replies later than
    // that count as lost.
    int lateReplyPercent = 20;
    int repeatedReplyMs = 150;
};

// Whether the 5 ms pause goes before each F0 byte (sign frames only).
enum class Pacing { None, SignFrame };

// What answers a frame sent with SignLink::sendAcknowledged.
struct Acknowledgement {
    enum class Kind {
        // One byte, inside an exchange the caller has opened. A lost port
        // ends the retries: the exchange cannot go on without it.
        Byte,
        // A status reply, in an exchange of its own: every attempt opens the
        // port again, so a lost port is tried again like any failure.
        StatusReply,
    };
    Kind kind = Kind::Byte;
    std::uint8_t value = 0; // the byte, or the command the status reply is for

    static constexpr Acknowledgement byte(std::uint8_t expected) { return {Kind::Byte, expected}; }
    static constexpr Acknowledgement statusReply(std::uint8_t command) { return {Kind::StatusReply, command}; }
};

// Told around each attempt of SignLink::sendAcknowledged; attempts count from 1.
struct AttemptHooks {
    std::function<void(int attempt)> before;
    std::function<void(int attempt, LinkStatus status)> after;
};

// The exchanges with the crosses: every byte to and from the transmitter
// passes here (and can be dumped under the logging category velcrest.link.wire).
// Each send operation opens the port, writes, waits and closes it again.
class SignLink {
public:
    SignLink(Transport& transport, Clock& clock, AppState& state);

    void setProgressReporter(ProgressReporter* reporter) { m_progress = reporter; }
    ProgressReporter* progressReporter() const { return m_progress; }
    void setLinkReporter(LinkReporter* reporter) { m_linkReporter = reporter; }
    LinkReporter* linkReporter() const { return m_linkReporter; }
    // The manual-port option, and tiaoping.ini [system] PortPath.
    void setManualPort(bool manual) { m_manualPort = manual; }
    bool manualPort() const { return m_manualPort; }
    void setPortPath(const QString& path) { m_portPath = path; }
    // How the automatic detection finds the transmitter's device, if there is one.
    void setPortDetector(std::function<std::optional<QString>()> detector) { m_detector = std::move(detector); }
    void setTimings(const LinkTimings& timings) { m_timings = timings; }
    const LinkTimings& timings() const { return m_timings; }
    // While set, sendAcknowledged gives up with Cancelled before an attempt
    // once the user asked to stop (never in the middle of a frame).
    void setStopRequest(const StopRequest* stop) { m_stop = stop; }
    const StopRequest* stopRequest() const { return m_stop; }
    bool stopRequested() const { return m_stop && m_stop->requested(); }

    // --- Send operations ---

    // 55 FF 55 | payload | FF 28, paced. When awaited, waits for AA, or for the
    // last payload byte when the third-last is A3 or AB. Reports the outcome;
    // the result says whether the frame was acknowledged and by which byte.
    [[nodiscard]] LinkResult sendFramed(const QByteArray& payload, bool awaitReply);
    // Like sendFramed, after discarding both buffers; the reply timer may take the AA.
    [[nodiscard]] LinkResult sendFramedAA(const QByteArray& payload, bool awaitReply);
    // The bytes as they are, paced; no reply.
    [[nodiscard]] LinkResult sendRaw(const QByteArray& bytes);
    // The About box's test signal, kServiceRepeats times; NoPort when the
    // port cannot be opened.
    [[nodiscard]] LinkResult sendServiceString();
    // The bytes as they are, unpaced; true once written.
    [[nodiscard]] bool sendRawQuiet(const QByteArray& bytes);
    // The bytes as they are; true when a 4-byte block equal to expected comes back.
    [[nodiscard]] bool sendRawEcho(const QByteArray& bytes, const QByteArray& expected);
    // A finished status frame; Ok when its reply says success, else NoPort, Io
    // (the port went away), Protocol (a failure reply) or Timeout. For E4 the
    // result carries the device version.
    [[nodiscard]] LinkResult sendStatus(const QByteArray& frame, std::uint8_t command);
    // The version check of the upgrade: detection first (unless manual), a
    // shorter wait, and blocks not starting with 7E are skipped. Ok with the
    // device version, else NoPort, Protocol (no version in the reply) or Timeout.
    [[nodiscard]] LinkResult checkVersion(const QByteArray& frame);

    // --- Pieces for longer exchanges (the program transfer) ---

    // 200 ms pause, open, discard received bytes. False (port reported) when
    // the port cannot be opened.
    [[nodiscard]] bool beginExchange();
    void endExchange();
    // One attempt: write the frame (paced) and wait for the expected byte.
    [[nodiscard]] LinkResult frameAttempt(const QByteArray& frame, std::uint8_t expected);
    // The one retry loop: up to attempts tries of the frame, until one is
    // acknowledged (frameAttempt or sendStatus, as ack says); the result is the
    // last attempt's. Cancelled, with no further attempt, once a stop has been
    // requested.
    [[nodiscard]] LinkResult sendAcknowledged(const QByteArray& frame, Acknowledgement ack, int attempts,
                                              const AttemptHooks& hooks = {});
    // The outcome of an exchange: unanswered (with the bar at its end), or succeeded.
    void reportFailure();
    void reportSuccess();

    // --- The transport layer ---

    void delay(int ms);
    [[nodiscard]] bool openPort();
    // Whether a device opens, tried and closed again without a word to the
    // user: for a port being chosen, not for an exchange. No device never opens.
    [[nodiscard]] bool canOpen(const std::optional<QString>& device);
    void closePort();
    void purge(Transport::Purge which);
    void writeBytes(const QByteArray& bytes, Pacing pacing);
    [[nodiscard]] bool waitAck(std::uint8_t expected);
    enum class BlockVerdict { Accept, Reject, ReadNext };
    // Waits for blocks of exactly length bytes; test decides on each.
    [[nodiscard]] std::optional<QByteArray> waitFixed(int length, int timeoutMs,
                                                      const std::function<BlockVerdict(const QByteArray&)>& test);
    void enableReplyTimer();
    void disableReplyTimer();
    bool replyTimerEnabled() const { return m_timerEnabled; }
    qint64 replyTimerDue() const { return m_timerDue; }
    // The byte the reply timer took since the last wait for an answer began.
    std::optional<std::uint8_t> replyTimerByte() const { return m_timerByte; }
    // Runs the automatic port detection unless the manual option is on.
    void detectPort();
    // The device the next exchange opens; none when the settings name no port.
    std::optional<QString> portDevice() const;

private:
    [[nodiscard]] LinkResult framed(const QByteArray& payload, bool awaitReply, bool viaReplyTimer);
    // What answers a frame, as the quiet rule tells them apart: a byte
    // (0..255), a status reply (kStatusAnswer + command) or an echo.
    static constexpr int kStatusAnswer = 0x100;
    static constexpr int kEchoAnswer = 0x200;
    [[nodiscard]] bool openFor(int answer, Transport::Purge which = Transport::Purge::Receive);
    qint64 quietLeft(int answer) const;
    void answered(int answer);
    void unanswered(qint64 sentAt, int waitMs);
    [[nodiscard]] LinkResult waitAckResult(std::uint8_t expected);
    void pump();
    void serviceReplyTimer();
    QByteArray readWire(qint64 maxBytes);
    void flushWireLog();

    Transport& m_transport;
    Clock& m_clock;
    AppState& m_state;
    ProgressReporter* m_progress = nullptr;
    LinkReporter* m_linkReporter = nullptr;
    const StopRequest* m_stop = nullptr;
    bool m_manualPort = false;
    QString m_portPath;
    std::function<std::optional<QString>()> m_detector;
    LinkTimings m_timings;
    bool m_timerEnabled = false;
    qint64 m_timerDue = 0;
    std::optional<std::uint8_t> m_timerByte;
    qint64 m_quietUntil = 0; // no reply to an unanswered attempt can come after this
    int m_lastAnswer = -1;
    qint64 m_lastAnswerAt = 0;
    QByteArray m_txLog;
};

} // namespace velcrest::link
