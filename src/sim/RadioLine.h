#pragma once

#include "core/Result.h"
#include "sim/VirtualCross.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <cstdint>
#include <map>
#include <optional>

namespace velcrest::link {

// Pseudo-random numbers from a seed that come out the same with every
// compiler and library (the standard distributions do not), so that a seed
// replays a run.
class SeededRandom {
public:
    explicit SeededRandom(quint64 seed);
    quint64 next();
    double unit(); // [0, 1)
    bool chance(double p);
    int between(int low, int high); // low … high, both included

private:
    quint64 m_state[4];
};

// How often each fault happens on the line. Byte rates are per byte sent
// towards the crosses; reply rates are per reply, except garbled replies,
// which are per reply byte.
// Why a fault list was refused.
enum class FaultsError { None, BadRate, BadSpan, UnknownFault, DeadSpanReversed };

struct LineFaults;
using FaultsResult = Result<FaultsError, LineFaults>;

struct LineFaults {
    double lostBytes = 0;
    double flippedBytes = 0; // one bit of the byte turned over
    double deadLine = 0;     // the line goes dead both ways for deadMinMs … deadMaxMs
    double lostReplies = 0;
    double lateReplies = 0; // arriving after the sender stopped waiting, by up to latePercent of its wait
    double justInTime = 0;  // arriving in the last justInTimeMs of the wait
    double duplicatedReplies = 0;
    double garbledReplies = 0;
    int deadMinMs = 500;
    int deadMaxMs = 12000;
    int latePercent = 20;
    int justInTimeMs = 300;
    int duplicateMaxMs = 150; // the copy follows the reply within this

    bool any() const;
    // "lost-bytes=0.001,late-replies=0.05,…": the form velcrest-cross takes.
    QString toString() const;
    // The faults, or why not, in words, in the message.
    static FaultsResult parse(const QString& text);
    // The names parse() knows, for a usage text.
    static QString keys();
};

// How long the sender waits for each kind of reply: late and just-in-time
// replies are placed against these waits, counted from the frame's last byte.
struct ReplyWaits {
    int ackMs = 5000;     // one byte
    int statusMs = 8000;  // 19-byte status replies, 4-byte echoes
    int versionMs = 5000; // the 20-byte version reply
};

struct InjectedFault {
    enum Kind { LostByte, FlippedByte, DeadLine, LostReply, LateReply, JustInTime, DuplicatedReply, GarbledReply };
    static constexpr int kKinds = 8;
    Kind kind = LostByte;
    qint64 timeMs = 0;
    QString frame; // the frame it hit
    QString detail;
    // Garbled replies: which bytes of the reply changed, and its length.
    QList<int> changed{};
    int replyLength = 0;
};
QString faultKindName(InjectedFault::Kind kind);

// A fault put on purpose, for tests that need one fault in one place: on
// the reply the crosses give as their reply-th (from 0), or on the byte sent
// as the byte-th (from 0).
struct PlacedFault {
    InjectedFault::Kind kind = InjectedFault::LostReply;
    qint64 at = 0; // reply or byte number
    // Late, just in time, duplicated: milliseconds after the wait, before its
    // end, after the reply. Dead line: how long. Flipped byte: the bit mask.
    int value = 0;
};

// A frame a cross took although the line had changed it: the cross answered
// as if all was well, and the sender cannot tell.
struct DamagedFrameTaken {
    qint64 timeMs = 0;
    QString frame;
};

// The radio link from the transmitter to the crosses, which are at its far
// end: bytes take their time on the line (9600 baud) and the faults are drawn
// from a seed, so the same bytes at the same times meet the same faults.
class RadioLine {
public:
    struct Options {
        VirtualCross::Options crosses;
        LineFaults faults;
        quint64 seed = 0;
        ReplyWaits waits;
        int bytesPerSecond = 960;  // 0: a byte is across at once
        QList<PlacedFault> placed; // on top of the drawn ones
    };
    explicit RadioLine(Options options);
    RadioLine(const RadioLine&) = delete;
    RadioLine& operator=(const RadioLine&) = delete;

    // A byte the transmitter sends at nowMs.
    void send(std::uint8_t byte, qint64 nowMs);
    // The replies that have reached the transmitter by nowMs.
    QByteArray receive(qint64 nowMs);
    // When the next reply reaches the transmitter; -1 when none is under way.
    qint64 nextArrivalMs() const;
    // When the last byte sent reaches the crosses (µs, on the senders' clock).
    qint64 wireFreeUs() const { return m_wireFreeUs; }

    const VirtualCross& cross() const { return m_cross; }
    const QList<InjectedFault>& faults() const { return m_faults; }
    const QList<DamagedFrameTaken>& damagedFramesTaken() const { return m_damaged; }
    // The replies the crosses gave, by length, before the line had its way with them.
    const QMap<int, int>& repliesByLength() const { return m_replies; }
    // The crosses' report, with the faults and the damaged frames taken.
    QJsonObject report() const;

private:
    struct Listener : VirtualCross::FrameListener {
        explicit Listener(RadioLine& line, bool clean) : m_line(line), m_clean(clean) {}
        void frameSeen(const VirtualCross::FrameSeen& frame) override;
        RadioLine& m_line;
        bool m_clean;
    };
    struct Pending {
        int fault;     // index into m_faults
        qint64 offset; // among the bytes sent
        bool inHeader = false;
    };
    void cleanFrame(const VirtualCross::FrameSeen& frame);
    void receivedFrame(const VirtualCross::FrameSeen& frame);
    void note(InjectedFault::Kind kind, qint64 timeMs, const QString& frame, const QString& detail);
    void noteByte(InjectedFault::Kind kind, qint64 timeMs, const QString& detail);
    void reply(QByteArray bytes, qint64 nowMs, qint64 arrivalUs);
    const PlacedFault* placed(bool onReply, InjectedFault::Kind kind, qint64 at) const;
    bool deadAt(qint64 us) const;
    int waitFor(const QByteArray& reply) const;
    void trim();

    Options m_options;
    SeededRandom m_random;
    VirtualCross m_cross;
    VirtualCross m_clean; // reads what was sent, to name the frames faults hit
    Listener m_crossListener{*this, false};
    Listener m_cleanListener{*this, true};
    QList<InjectedFault> m_faults;
    QList<DamagedFrameTaken> m_damaged;
    QList<Pending> m_pending;
    QString m_lastTaken; // the frame the crosses acted on last
    qint64 m_sent = 0;
    qint64 m_wireFreeUs = 0;   // when the line towards the crosses is free again
    qint64 m_deadUntilUs = -1; // the outage going on
    QList<std::pair<qint64, qint64>> m_outages;
    // For the bytes that reached the crosses: where each was among the bytes
    // sent, and whether it was changed on the way (from m_mapBase on).
    QList<qint64> m_sentIndex;
    QList<bool> m_flipped;
    qint64 m_mapBase = 0;
    std::map<qint64, int> m_cleanFrames;          // start among the bytes sent → length
    std::multimap<qint64, QByteArray> m_onTheWay; // arrival (µs) → reply
    QMap<int, int> m_replies;
    int m_replyCount = 0;
    qint64 m_nowMs = 0;
};

} // namespace velcrest::link
