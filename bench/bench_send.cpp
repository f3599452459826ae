// A full send of a 44-item program to one cross, against its floor: the
// 200 ms pause before each exchange, the 5 ms pauses before F0 bytes and every
// byte at 9600 baud both ways. The line and the pauses run on an accounting
// clock (a wait advances it, the line delivers each byte after its 10 bit
// times); the real time spent computing is added on top, so what the send
// costs beyond the floor is the link's waiting granularity, the few
// milliseconds a chunk shorter than the copy window waits so that a copy of
// the previous answer cannot acknowledge it, and our own work.
#include "core/link/FrameCodec.h"
#include "core/link/SendSequence.h"
#include "core/link/SignLink.h"
#include "core/link/Transport.h"
#include "core/program/ItemModel.h"
#include "core/render/LedBitmap.h"
#include "core/settings/Brightness.h"
#include "core/settings/OpeningHours.h"
#include "sim/VirtualCross.h"
#include "core/state/AppState.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <deque>

using namespace velcrest;
using namespace velcrest::link;

namespace {

constexpr double kByteUs = 10.0 * 1e6 / 9600.0; // 8N1
const QString kSerial = QStringLiteral("LD010-0006");

class AccountingClock : public Clock {
public:
    qint64 now() const override { return qint64(us / 1000.0); }
    void wait(int ms) override { us += qMax(1, ms) * 1000.0; }
    double us = 0;
};

// A 9600-baud line to an in-process cross: bytes reach the cross one byte
// time after the line is free, and its answers come back at the same pace.
class LineTransport : public Transport {
public:
    explicit LineTransport(AccountingClock& clock) : cross(VirtualCross::Options{}), m_clock(clock) {}
    VirtualCross cross;
    qint64 txBytes = 0;
    qint64 rxBytes = 0;
    qint64 f0Bytes = 0; // every byte sent is paced: one 5 ms pause each
    int openings = 0;

    TransportResult open(const QString&) override
    {
        m_open = true;
        ++openings;
        return velcrest::link::transportResult(TransportStatus::Ok);
    }
    TransportResult configure() override { return velcrest::link::transportResult(TransportStatus::Ok); }
    TransportResult writeByte(std::uint8_t b) override
    {
        m_txFree = qMax(m_txFree, m_clock.us) + kByteUs;
        ++txBytes;
        f0Bytes += b == wire::kPaced;
        const QByteArray reply = cross.feed(QByteArray(1, char(b)));
        double at = m_txFree;
        for (char c : reply) {
            at += kByteUs;
            m_rx.push_back({at, c});
        }
        return velcrest::link::transportResult(TransportStatus::Ok);
    }
    // The bytes queued leave at the line's pace: waiting for them takes that long.
    TransportResult drain() override
    {
        m_clock.us = qMax(m_clock.us, m_txFree);
        return velcrest::link::transportResult(TransportStatus::Ok);
    }
    qint64 bytesAvailable() override
    {
        qint64 n = 0;
        for (const auto& p : m_rx)
            if (p.first <= m_clock.us)
                ++n;
        return m_open ? n : 0;
    }
    TransportRead read(qint64 maxBytes) override
    {
        QByteArray out;
        while (!m_rx.empty() && out.size() < maxBytes && m_rx.front().first <= m_clock.us) {
            out.append(m_rx.front().second);
            m_rx.pop_front();
            ++rxBytes;
        }
        return velcrest::link::transportRead(TransportStatus::Ok, out);
    }
    TransportResult purge(Purge which) override
    {
        // Only what has arrived is in the port's buffer to be discarded.
        if (which != Purge::Transmit)
            while (!m_rx.empty() && m_rx.front().first <= m_clock.us)
                m_rx.pop_front();
        return velcrest::link::transportResult(TransportStatus::Ok);
    }
    void close() override { m_open = false; }
    bool isOpen() const override { return m_open; }

private:
    AccountingClock& m_clock;
    bool m_open = false;
    double m_txFree = 0;
    std::deque<std::pair<double, char>> m_rx;
};

QImage pattern(int width)
{
    QImage img = makeLedImage(width, 16);
    for (int x = 0; x < width; ++x)
        img.setPixel(x, (x * 7) % 16, kLitIndex);
    return img;
}

// 30 one-panel texts of two panel widths, 4 texts of ten panel widths
// (F6 and F7), 6 animations, a date, a time and a temperature: 44 items.
// False when a bitmap could not be written.
bool composeProgram(AppState& app, const QString& dir)
{
    ProgramSlots& p = app.programs.all[0];
    int slot = 0;
    bool written = true;
    auto text = [&](int width) {
        TheAnimationData& d = p.items[size_t(slot)];
        d.nameint = std::uint8_t(kTypeText);
        d.dirstr = QStringLiteral("%1/Texte.%2.bmp").arg(dir).arg(slot);
        d.inmodeint = std::uint8_t(slot % 6);
        written = writeLedBitmap(pattern(width), item::bitmapSetFile(d.dirstr, QStringLiteral("LD0"))).ok() && written;
        ++slot;
    };
    for (int i = 0; i < 30; ++i)
        text(96);
    for (int i = 0; i < 4; ++i)
        text(480);
    for (int i = 0; i < 6; ++i)
        p.items[size_t(slot++)].nameint = std::uint8_t(i + 1);
    for (int type : {kTypeDate, kTypeTime, kTypeTemperature, kTypeDate})
        p.items[size_t(slot++)].nameint = std::uint8_t(type);
    p.count = slot;
    return written;
}

void BM_FullProgramSend(benchmark::State& state)
{
    QTemporaryDir dir;
    double floorMs = 0, sentMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        AccountingClock clock;
        LineTransport line(clock);
        AppState app;
        app.animations.enabled = {1, 2, 3, 4, 5, 6};
        app.programs.selector = ProgramSelector::Normal;
        if (!composeProgram(app, dir.path()) || !app.send.database.add(kSerial)) {
            state.SkipWithError("the program could not be composed");
            return;
        }
        const OpeningHours hours;
        app.send.database.Timeness = hours.timeness();
        app.send.database.TimeStop = hours.timeStop();
        app.send.database.TimeStart = hours.timeStart();
        app.send.database.Brightness = QString::fromLatin1(brightness::payload(2, 0));
        SignLink link(line, clock, app);
        link.setPortDetector({});
        link.setManualPort(true);
        SendSequence sequence(link, app);
        state.ResumeTiming();

        QElapsedTimer cpu;
        cpu.start();
        const SendSummary s = sequence.sendToTargets();
        const double workMs = cpu.nsecsElapsed() / 1e6;

        state.PauseTiming();
        if (!s.allOk() || line.cross.crosses()[0].items.size() != 48) {
            state.SkipWithError("the send did not arrive whole");
            return;
        }
        const double settle = line.openings * link.timings().settleMs;
        const double bytes = (line.txBytes + line.rxBytes) * kByteUs / 1000.0;
        floorMs = settle + line.f0Bytes * double(wire::kPaceMs) + bytes;
        sentMs = clock.us / 1000.0 + workMs;
        state.ResumeTiming();
    }
    state.counters["floor_ms"] = floorMs;
    state.counters["send_ms"] = sentMs;
    state.counters["beyond_floor_pct"] = 100.0 * (sentMs - floorMs) / floorMs;
    if (sentMs - floorMs >= 0.05 * floorMs)
        state.SkipWithError("more than 5 % beyond the floor");
}

} // namespace

BENCHMARK(BM_FullProgramSend)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
