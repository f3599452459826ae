// From an empty process to the main window shown, without the splash wait:
// the main window made, the settings read and it translated; the other
// windows wait for their first use.
#include "app/mainwindow/MainWindow.h"
#include "app/common/SystemPlatform.h"
#include "app/root/VelcrestApplication.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace velcrest;

static void BM_MainWindowShown(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString shipped = qEnvironmentVariable("VELCREST_DATA");
    QDir().mkpath(dir.path() + "/language");
    for (const QString& f : QDir(shipped + "/language").entryList(QDir::Files))
        QFile::copy(shipped + "/language/" + f, dir.path() + "/language/" + f);
    QFile::copy(shipped + "/tiaoping.ini", dir.path() + "/tiaoping.ini");
    QFile::setPermissions(dir.path() + "/tiaoping.ini", QFile::ReadOwner | QFile::WriteOwner);
    SystemPlatform system;
    for (auto _ : state) {
        VelcrestApplication velcrest(ProgramFolder(dir.path()), system.platform());
        velcrest.start();
        velcrest.mainWindow().show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(velcrest.mainWindow().isVisible());
    }
}
BENCHMARK(BM_MainWindowShown)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
