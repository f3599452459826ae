// From an empty process to the main window shown, without the splash wait:
// creating every window, reading the settings and translating them all.
#include "shell/Forms.h"
#include "shell/RealLauncher.h"
#include "state/AppState.h"
#include "shell/MainWindow.h"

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
    for (auto _ : state) {
        AppState app(ProgramFolder(dir.path()));
        RealLauncher launcher;
        Forms forms(app, launcher);
        forms.create();
        forms.FormShow();
        forms.tpform->show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(forms.tpform->isVisible());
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
