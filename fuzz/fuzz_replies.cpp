// Any reply from a cross: the judges and the send operations must not crash,
// and escaping must round-trip.
#include "core/link/FrameCodec.h"
#include "core/link/SignLink.h"
#include "core/state/AppState.h"

#include <cstdlib>

namespace {

using namespace velcrest::link;

// Time here moves only inside wait, so the time-outs set further down run out without any real
// sleeping and a run stays fast.
class JumpClock : public Clock {
public:
    qint64 now() const override { return m_now; }
    // At least 1 ms passes even for wait(0), so a loop that polls until a deadline reaches it
    // instead of spinning.
    void wait(int ms) override { m_now += qMax(1, ms); }

private:
    qint64 m_now = 0;
};

// A port whose peer answers with the fuzz input, a few bytes at a time.
class ReplayPort : public Transport {
public:
    explicit ReplayPort(QByteArray reply) : m_reply(std::move(reply)) {}
    TransportResult open(const QString&) override
    {
        m_open = true;
        return TransportResult::success();
    }
    TransportResult configure() override { return TransportResult::success(); }
    TransportResult writeByte(std::uint8_t) override
    {
        return transportResult(m_open ? TransportStatus::Ok : TransportStatus::Closed);
    }
    // Each call on an open port uncovers up to 7 more bytes. A 10-byte reply shows 7 at first;
    // once those are read, the next call returns 10 - 7 = 3. The caller thus meets replies cut at
    // odd places.
    qint64 bytesAvailable() override
    {
        if (!m_open)
            return 0;
        m_shown = qMin(m_reply.size(), m_shown + 7);
        return m_shown - m_taken;
    }
    TransportRead read(qint64 maxBytes) override
    {
        // Hands out only what bytesAvailable has uncovered, so a read before that call succeeds
        // with no bytes.
        const QByteArray out = m_reply.mid(m_taken, qMin(maxBytes, m_shown - m_taken));
        m_taken += out.size();
        return TransportRead::success(out);
    }
    // Drops nothing: a purge before sending must not lose the fuzz input, which is there from the
    // start.
    TransportResult purge(Purge) override { return TransportResult::success(); }
    void close() override { m_open = false; }
    bool isOpen() const override { return m_open; }

private:
    QByteArray m_reply;
    qsizetype m_shown = 0;
    qsizetype m_taken = 0;
    bool m_open = false;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    (void)expectedAckByte(bytes);
    (void)ackMatches(bytes, 0xAA);
    for (std::uint8_t c : {0xE1, 0xE2, 0xE3, 0xE4, 0xE7, 0x00})
        (void)judgeStatusReply(bytes, c);
    (void)deviceVersion(bytes);
    // Holds for arbitrary bytes, not just well-formed replies; abort is what makes the fuzzer
    // record a mismatch.
    if (unescapeStatus(escapeStatus(bytes)) != bytes)
        std::abort();

    // Each operation against a peer that says these bytes.
    const QString serial = QStringLiteral("LD010-0006");
    LinkTimings quick;
    quick.settleMs = 0;
    quick.ackTimeoutMs = 200;
    quick.replyTimeoutMs = 200;
    quick.versionTimeoutMs = 200;
    quick.pollMs = 20;
    // State, clock and port are made anew for each operation, so each one gets the reply from its
    // first byte with the time at 0.
    for (int op = 0; op < 5; ++op) {
        velcrest::AppState state;
        JumpClock clock;
        ReplayPort port(bytes);
        SignLink link(port, clock, state);
        link.setPortDetector({});
        // ReplayPort::open ignores the path, so no device is touched.
        link.setPortPath(QStringLiteral("/dev/null"));
        link.setTimings(quick);
        // Any outcome will do; a crash or a hang will not.
        switch (op) {
        case 0:
            (void)link.sendFramed(addressedPayload(serial, cmd::kHardwareStyle, "\x02", true), true);
            break;
        case 1:
            (void)link.sendFramedAA(addressedPayload(serial, cmd::kClock, "0702403037090", false), true);
            break;
        case 2:
            (void)link.sendRawEcho(settingsQueryFrame(serial), QByteArray("\x01\x02\x03\x04", 4));
            break;
        case 3:
            (void)link.sendStatus(statusFrame(serial, cmd::kVersionQuery, {}), cmd::kVersionQuery);
            break;
        case 4:
            (void)link.checkVersion(statusFrame(serial, cmd::kVersionQuery, {}));
            break;
        }
    }
    return 0;
}
