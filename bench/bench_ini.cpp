// Reading tiaoping.ini happens at every window's show; it must stay instant.
#include "core/config/IniFile.h"
#include "core/config/Tiaoping.h"

#include <benchmark/benchmark.h>

using namespace velcrest;

// Builds the text with CRLF line ends. Numbers are padded to two digits, so i = 3 gives
// "Animation03=0"; multiples of three are 0 and the others 1. The time section holds 14 keys,
// starth1.1 to starth7.2.
static QByteArray typicalTiaoping()
{
    QByteArray b = "[system]\r\ncommport=1\r\ncheck=1\r\nCaption=Velcrest\r\n[Animination]\r\ntotal=50\r\n";
    for (int i = 1; i <= 50; ++i)
        b += "Animation" + QByteArray::number(i).rightJustified(2, '0') + "=" + (i % 3 ? "1" : "0") + "\r\n";
    b += "[time]\r\n";
    for (int d = 1; d <= 7; ++d)
        for (int p = 1; p <= 2; ++p)
            b += "starth" + QByteArray::number(d) + "." + QByteArray::number(p) + "=9\r\n";
    return b;
}

static void BM_ParseAndReadTiaoping(benchmark::State& state)
{
    const QByteArray bytes = typicalTiaoping();
    for (auto _ : state) {
        // Parsing is inside the loop, so each pass pays for it before the two reads; starth7.2 is
        // the last line of the text.
        const IniFile ini = IniFile::fromBytes(bytes);
        benchmark::DoNotOptimize(tiaoping::readAnimationTable(ini));
        benchmark::DoNotOptimize(ini.readInteger(QStringLiteral("time"), QStringLiteral("starth7.2"), 0));
    }
}
BENCHMARK(BM_ParseAndReadTiaoping);

BENCHMARK_MAIN();
