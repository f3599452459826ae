#include "core/config/ProgramFolder.h"
#include "core/config/Tiaoping.h"
#include "core/i18n/Languages.h"
#include "core/shell/MessageLog.h"
#include "app/mainwindow/MainWindow.h"
#include "app/root/SingleInstance.h"
#include "app/common/SystemPlatform.h"
#include "app/mainwindow/SplashScreen.h"
#include "app/root/VelcrestApplication.h"

#include <QApplication>
#include <QEventLoop>
#include <QLocale>
#include <QSettings>
#include <QStandardPaths>
#include <QTextStream>
#include <QTimer>

using namespace velcrest;

namespace {

// How long a restarted program waits for the one it replaces to close.
constexpr int kRestartWaitMs = 15000;

void usage()
{
    QTextStream(stdout) << "Usage: velcrest [--program-folder DIR] [--no-splash] [Restar | HistoryShow]\n"
                           "       velcrest [--program-folder DIR] --send-message TEXT\n"
                           "  --send-message TEXT  send a command (ProgramShow, CurrenShow0, CurrenShow1,\n"
                           "                       HistoryShow) to the running Velcrest and exit\n";
}

// Waits while the event loop keeps running (timers, input, painting).
void serveEventsFor(int ms)
{
    // The timer is started before exec(), but it can only fire once the loop runs, so the quit is
    // not missed.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The user's languages, most wanted first: the installer's choice, then the system's.
QStringList preferredLanguages()
{
    QStringList tags;
#ifdef Q_OS_WIN
    const QSettings installer(QStringLiteral("HKEY_CURRENT_USER\\Software\\Velcrest"), QSettings::NativeFormat);
    const QString chosen = windowsLanguageTag(installer.value(QStringLiteral("Installer Language")).toInt());
    if (!chosen.isEmpty())
        tags << chosen;
#endif
    return tags + QLocale::system().uiLanguages();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("velcrest"));
    QApplication::setApplicationVersion(QStringLiteral(VELCREST_VERSION));

    const QStringList all = QApplication::arguments();
#ifdef Q_OS_WIN
    // %LOCALAPPDATA%\Velcrest: the data stays on this PC, as a Windows program's does.
    const QString userFolderName = QStringLiteral("/Velcrest");
#else
    const QString userFolderName = QStringLiteral("/velcrest");
#endif
    bool firstUse = false;
    const ProgramFolder folder = ProgramFolder::resolve(
        all, QApplication::applicationDirPath(),
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + userFolderName, &firstUse);
    // Without it the first start speaks the shipped settings' language: nothing to tell.
    if (firstUse)
        (void)setFirstLanguage(folder, preferredLanguages());
#ifdef Q_OS_WIN
    // A Windows program has no console: its messages go to a file beside its data.
    MessageLog log(folder.file(QStringLiteral("velcrest.log")));
    installMessageLog(log);
#endif
    QStringList args = ProgramFolder::withoutFolderArgument(all.mid(1));
    if (args.contains(QStringLiteral("--help"))) {
        usage();
        return 0;
    }
    const bool noSplash = args.removeAll(QStringLiteral("--no-splash")) > 0;

    SingleInstance instance(folder.path());
    if (const int i = args.indexOf(QStringLiteral("--send-message")); i >= 0) {
        if (i + 1 >= args.size()) {
            usage();
            return 2;
        }
        if (!instance.send(args[i + 1])) {
            QTextStream(stderr) << "velcrest: no running instance for " << folder.path() << "\n";
            return 1;
        }
        return 0;
    }

    const QString startArgument = args.value(0);
    // Restarted after an enrolment: the program that started this one is still
    // closing and holds the channel; this one takes it over once it is free.
    bool channelTaken = true;
    if (startArgument == u"Restar") {
        // Logged: a second program after a restart is otherwise hard to explain afterwards.
        qInfo("restarted: waiting for the program it replaces to let the single-instance channel go");
        channelTaken = instance.takeOver(kRestartWaitMs);
        if (channelTaken)
            qInfo("restarted: took the single-instance channel");
        else
            qWarning("restarted: the single-instance channel was not let go within %d ms", kRestartWaitMs);
    }
    // A second start without argument only brings the first one forward.
    else if (!instance.becomePrimary() && startArgument.isEmpty())
        return 0;

    SystemPlatform system;
    VelcrestApplication velcrest(folder, system.platform());
    velcrest.create();
    if (!noSplash) {
        SplashScreen& splash = velcrest.splash();
        splash.show();
        splash.repaint();
        serveEventsFor(3500);
        splash.close();
    }

    QObject::connect(&instance, &SingleInstance::raiseRequested, &velcrest, &VelcrestApplication::raise);
    QObject::connect(&instance, &SingleInstance::messageReceived, &velcrest, &VelcrestApplication::dispatch);

    velcrest.finishStartup();
    velcrest.mainWindow().show();
    if (!channelTaken)
        system.platform().prompts.warn(&velcrest.mainWindow(), velcrest.state().messages.SystemMSG,
                                       velcrest.state().messages.InstanceNotTaken);

    // The start-command timer: fires once.
    if (startArgument == u"HistoryShow")
        QTimer::singleShot(4500, &velcrest, [&] { velcrest.dispatch(QStringLiteral("HistoryShow")); });

    const int rc = QApplication::exec();
    velcrest.finish(QApplication::applicationFilePath());
    return rc;
}
