// The sign link's hot paths: writing a sign frame byte by byte (what it costs
// beyond the 5 ms pauses before F0 bytes, against the 9600-baud line time of
// the same bytes), and the codec's throughput.
#include "core/link/FrameCodec.h"
#include "core/link/SerialTransport.h"
#include "core/link/SignLink.h"
#include "sim/VirtualCross.h"
#include "core/state/AppState.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

using namespace velcrest;
using namespace velcrest::link;

namespace {

// 1,000 bytes of sign frame with ten F0 bytes in its data.
QByteArray thousandByteFrame()
{
    // The sum leaves 979 data bytes, with the subtracted ones left for what the framing adds. The
    // F0 bytes go to offsets 0, 90 and so on up to 810, so they stay inside the data.
    QByteArray data(1000 - 2 - 3 - 10 - 1 - 2 - 3, 'x');
    for (int i = 0; i < 10; ++i)
        data[i * 90] = char(0xF0);
    return signFrame(addressedPayload(QStringLiteral("LD010-0006"), cmd::kMaster, data, true));
}

// 10 bits per byte at 9600 baud (8N1).
double lineMs(qsizetype bytes)
{
    // For example, 1,000 bytes take 1000 * 10 * 1000 / 9600, about 1,042 ms.
    return bytes * 10.0 * 1000.0 / 9600.0;
}

void BM_SignFrameWrite(benchmark::State& state)
{
    // The pseudo-terminal stands in for the serial port: the link opens the slave side by its name
    // while the benchmark holds the master side. O_NONBLOCK lets the draining loop below end when
    // nothing is left to read.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    const QString device = QString::fromLocal8Bit(::ptsname(master));
    SerialTransport port;
    SystemClock clock;
    AppState app;
    SignLink link(port, clock, app);
    link.setPortPath(device);
    link.setPortDetector({});
    if (!link.openPort()) {
        state.SkipWithError("cannot open the pseudo-terminal");
        return;
    }
    const QByteArray frame = thousandByteFrame();
    // Counted on the finished frame, so F0 bytes that the framing itself brings in are included.
    const int pauses = int(frame.count(char(0xF0)));
    char sink[4096];
    double totalMs = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        link.writeBytes(frame, Pacing::SignFrame);
        totalMs += t.nsecsElapsed() / 1e6;
        // The bytes are read away outside the timing. The terminal's buffer is finite, so it has
        // to be emptied between frames or later writes would have no room.
        state.PauseTiming();
        while (::read(master, sink, sizeof sink) > 0) {
        }
        state.ResumeTiming();
    }
    link.closePort();
    ::close(master);
    const double perFrame = totalMs / double(state.iterations());
    // Subtracts the nominal pauses from the measured mean. With ten pauses of 5 ms, a mean of 52
    // ms leaves 2 ms of overhead, about 0.002 of the line time of 1,000 bytes.
    const double overhead = perFrame - pauses * wire::kPaceMs;
    state.counters["pauses_ms"] = pauses * wire::kPaceMs;
    state.counters["overhead_ms"] = overhead;
    state.counters["line_ms"] = lineMs(frame.size());
    state.counters["overhead_per_line_time"] = overhead / lineMs(frame.size());
}
BENCHMARK(BM_SignFrameWrite)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_StatusFrameBuild(benchmark::State& state)
{
    // 37 is odd, so i * 37 runs through all 256 byte values before it repeats, F0 among them.
    QByteArray block(1020, '\0');
    for (int i = 0; i < block.size(); ++i)
        block[i] = char(i * 37);
    const QByteArray params = QByteArray::fromHex("040000000000") + block;
    for (auto _ : state)
        benchmark::DoNotOptimize(statusFrame(QStringLiteral("LD010-0006"), cmd::kFirmwareBlock, params));
    state.SetBytesProcessed(state.iterations() * params.size());
}
BENCHMARK(BM_StatusFrameBuild);

void BM_ItemFrameBuild(benchmark::State& state)
{
    // The fields not set here keep their defaults. The throughput counts the 216 data bytes, not
    // the frame around them.
    ItemFrameFields f;
    f.serial = QStringLiteral("LD010-0006");
    f.kind = cmd::kItemBitmapHead;
    f.data = QByteArray(216, '\x5A');
    for (auto _ : state)
        benchmark::DoNotOptimize(itemFrame(f));
    state.SetBytesProcessed(state.iterations() * f.data.size());
}
BENCHMARK(BM_ItemFrameBuild);

void BM_Crc16(benchmark::State& state)
{
    const QByteArray data(64 * 1024, '\xA5');
    for (auto _ : state)
        benchmark::DoNotOptimize(crc16Xmodem(data));
    state.SetBytesProcessed(state.iterations() * data.size());
}
BENCHMARK(BM_Crc16);

void BM_CrossParse(benchmark::State& state)
{
    // The stream is one transfer of eight parts, numbered 0x80 to 0x87. It is built once, but each
    // pass feeds it to a new cross, so nothing is left over from the pass before and making the
    // cross is part of the time.
    QByteArray stream = wire::kTransferHeader;
    for (int k = 0; k < 8; ++k) {
        ItemFrameFields f;
        f.serial = QStringLiteral("LD010-0006");
        f.sequence = 1;
        f.kind = cmd::kItemBitmapHead;
        f.part = std::uint8_t((8 << 4) + k);
        f.data = QByteArray(96, char(k));
        stream += itemFrame(f);
    }
    stream += wire::kTransferTrailer;
    for (auto _ : state) {
        VirtualCross cross({});
        benchmark::DoNotOptimize(cross.feed(stream));
    }
    state.SetBytesProcessed(state.iterations() * stream.size());
}
BENCHMARK(BM_CrossParse);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
