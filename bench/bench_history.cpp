// Recording one full-send entry happens before the first byte goes out.
#include "core/history/HistoryStore.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace velcrest;

// SkipWithError before the loop keeps the timed body from running, so a store that fails to open
// is reported as an error and not as a time.
static void BM_RecordFullSend(benchmark::State& state)
{
    QTemporaryDir dir;
    HistoryStore store;
    if (!store.open(dir.path() + "/history.db").ok())
        state.SkipWithError("the history store cannot be opened");
    // The entry is filled in once, outside the timing. Its targets are LD010-0000 to LD010-0002,
    // and the last flag is true for the first of them only.
    HistoryStore::Entry e;
    e.kind = HistoryStore::NormalProgram;
    e.name = "Programme normal";
    e.time = QDateTime::currentDateTime();
    e.timePeriod = QString(128, u'0');
    for (int i = 0; i < 3; ++i)
        e.targets.append({QString("LD010-000%1").arg(i), true, i == 0});
    for (auto _ : state)
        benchmark::DoNotOptimize(store.record(e, dir.path()));
}
BENCHMARK(BM_RecordFullSend)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
