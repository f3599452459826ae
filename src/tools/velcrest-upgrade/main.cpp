// velcrest-upgrade: reads the crosses' firmware versions and uploads an
// upgrade package from the command line.
#include "config/ProgramFolder.h"
#include "shell/Launcher.h"
#include "upgrade/UpgradeCommand.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTextStream>

namespace {

// Lets the upgrade command start a program such as the updater. Documents have no viewer here, so
// openDocument() reports false without trying.
class ProcessLauncher : public velcrest::Launcher {
public:
    bool startDetached(const QString& program, const QStringList& arguments) override {
        // The third argument is the working directory: the started program runs in its own folder,
        // so its relative paths do not depend on where this tool was called from.
        return QProcess::startDetached(program, arguments, QFileInfo(program).path());
    }
    bool openDocument(const QString&) override { return false; }
};

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("velcrest-upgrade"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VELCREST_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "check-version: prints each enrolled cross with its version name.\n"
        "upgrade PACKAGE.cross: uploads the package to every compatible cross."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption folderOpt(QStringLiteral("program-folder"),
                                       QStringLiteral("The program folder (default: the executable's)."),
                                       QStringLiteral("DIR"));
    const QCommandLineOption portOpt(QStringLiteral("port"),
                                     QStringLiteral("The transmitter's device (default: [system] PortPath)."),
                                     QStringLiteral("DEVICE"));
    const QCommandLineOption targetOpt(QStringLiteral("target"),
                                       QStringLiteral("A cross serial (repeatable; default: every enrolled cross)."),
                                       QStringLiteral("SERIAL"));
    const QCommandLineOption noUpdaterOpt(QStringLiteral("no-updater"),
                                          QStringLiteral("Do not start the updater even when the package asks."));
    parser.addOptions({folderOpt, portOpt, targetOpt, noUpdaterOpt});
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("check-version or upgrade"));
    parser.addPositionalArgument(QStringLiteral("package"), QStringLiteral("PACKAGE.cross (upgrade)"),
                                 QStringLiteral("[PACKAGE.cross]"));
    // process() ends the program itself for --help, --version and unknown options, so the code
    // below sees only options declared above.
    parser.process(app);

    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList args = parser.positionalArguments();
    ProcessLauncher launcher;
    velcrest::upgrade::UpgradeCommandContext context;
    // applicationDirPath() needs the QCoreApplication created above.
    context.folder = parser.isSet(folderOpt) ? velcrest::ProgramFolder(parser.value(folderOpt))
                                             : velcrest::ProgramFolder(QCoreApplication::applicationDirPath());
    // Empty when --port is absent; the same holds for the list of targets below, which otherwise
    // keeps each repeated --target.
    context.port = parser.value(portOpt);
    context.targets = parser.values(targetOpt);
    // A null launcher is how --no-updater reaches the command. The context only points to the
    // local object, which outlives both calls below.
    context.launcher = parser.isSet(noUpdaterOpt) ? nullptr : &launcher;

    // The argument count is part of the match: "check-version x" falls through to the help text
    // and exit code 2.
    if (args.size() == 1 && args[0] == u"check-version")
        return velcrest::upgrade::runCheckVersionCommand(context, out, err);
    // A relative package path is taken from the caller's current directory, not from the program
    // folder: "a.cross" called from /tmp becomes "/tmp/a.cross".
    if (args.size() == 2 && args[0] == u"upgrade")
        return velcrest::upgrade::runUpgradeCommand(context, QDir::current().absoluteFilePath(args[1]), out, err);
    err << parser.helpText();
    return 2;
}
