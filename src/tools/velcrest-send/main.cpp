// velcrest-send: the sends of the program from the command line (for a nightly
// clock setting from a scheduler, and for testing a send end to end). Each
// kind lives in its own file; this one reads the options and dispatches.
#include "Invocation.h"

#include "commands/ConsoleProgram.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QTextStream>

using namespace velcrest::send;

namespace {

// Ties the word typed as KIND to the function that runs it; the function's result is the exit
// status of the process.
struct Kind {
    const char* name;
    int (*run)(const Invocation& inv);
};

// Several words share one function, which looks at inv.kind() again to tell them apart. A word
// added here for runSend() also needs a branch in readRequest(), and a line in kUsage.
const Kind kKinds[] = {
    {"clock", &runSend},
    {"brightness", &runSend},
    {"hours", &runSend},
    {"program", &runSend},
    {"standby", &runSend},
    {"check-version", &runDeviceUpgrade},
    {"upgrade", &runDeviceUpgrade},
    {"enrol", &runEnrol},
};

// Keeps "not given" apart from "given but empty", which value() alone would both return as an
// empty string. Fallbacks such as value_or() on the port depend on the difference.
std::optional<QString> valueIfSet(const QCommandLineParser& parser, const QCommandLineOption& option)
{
    return parser.isSet(option) ? std::optional(parser.value(option)) : std::nullopt;
}

} // namespace

// Parses the options into one Invocation, checks what does not depend on a single kind, then hands
// over to the function found in kKinds. The streams are created first because the Invocation holds
// references to them, and they outlive every command.
int main(int argc, char* argv[])
{
    // Opening a program draws text pictures: fonts are needed, not a screen.
    velcrest::tool::prepareConsoleProgram();
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("velcrest-send"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VELCREST_VERSION));
    QTextStream out(stdout);
    QTextStream err(stderr);
    Invocation inv(out, err);

    QCommandLineParser parser;
    const QCommandLineOption folderOpt(QStringLiteral("program-folder"), QString(), QStringLiteral("DIR"));
    const QCommandLineOption portOpt(QStringLiteral("port"), QString(), QStringLiteral("DEVICE"));
    const QCommandLineOption toOpt(QStringLiteral("to"), QString(), QStringLiteral("SERIAL"));
    const QCommandLineOption ackOpt(QStringLiteral("ack-timeout"), QString(), QStringLiteral("MS"));
    const QCommandLineOption clockInputOpt(QStringLiteral("clock-input"));
    const QCommandLineOption noUpdaterOpt(QStringLiteral("no-updater"));
    const QCommandLineOption rotaOpt(QStringLiteral("rota"), QString(), QStringLiteral("FILE.ics"));
    const QCommandLineOption nowOpt(QStringLiteral("now"), QString(), QStringLiteral("yyyy-MM-ddTHH:mm"));
    const QCommandLineOption helpOpt(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    parser.addOptions({folderOpt, portOpt, toOpt, ackOpt, clockInputOpt, noUpdaterOpt, rotaOpt, nowOpt, helpOpt});
    parser.addPositionalArgument(QStringLiteral("KIND"), QString());
    // parse() only reports an error, where process() would print its own text and exit; this way a
    // bad option gets the usage text and status 2 like the other mistakes.
    if (!parser.parse(app.arguments()))
        return inv.usageError(parser.errorText());
    if (parser.isSet(helpOpt)) {
        // Help that was asked for goes to the output stream with status 0, and is answered before
        // KIND is required.
        out << kUsage;
        return kExitOk;
    }

    inv.arguments = app.arguments();
    inv.positional = parser.positionalArguments();
    inv.folder = valueIfSet(parser, folderOpt);
    inv.port = valueIfSet(parser, portOpt);
    // values() collects every --to in the order given; that order decides which cross comes first
    // and so can become the master.
    inv.targets = parser.values(toOpt);
    inv.ackTimeout = valueIfSet(parser, ackOpt);
    inv.clockInput = parser.isSet(clockInputOpt);
    inv.noUpdater = parser.isSet(noUpdaterOpt);
    inv.rota = valueIfSet(parser, rotaOpt);
    // Must come before any use of kind(), which takes the first positional and needs the list not
    // to be empty.
    if (inv.positional.isEmpty())
        return inv.usageError(QStringLiteral("no KIND given"));
    if (inv.rota && inv.kind() != u"standby")
        return inv.usageError(QStringLiteral("--rota goes with the standby KIND"));
    // Set for every run, so commands can use inv.now without asking whether --now was given.
    inv.now = QDateTime::currentDateTime();
    if (parser.isSet(nowOpt)) {
        // The quotes in the format make the T a literal character. Text that does not fit gives an
        // invalid moment, refused below, so an invalid date never reaches a command.
        inv.now = QDateTime::fromString(parser.value(nowOpt), QStringLiteral("yyyy-MM-dd'T'HH:mm"));
        if (!inv.now.isValid())
            return inv.usageError(
                QStringLiteral("--now wants a moment as yyyy-MM-ddTHH:mm, not %1").arg(parser.value(nowOpt)));
    }

    // The match is exact and case-sensitive: "Clock" falls through to the error below.
    for (const Kind& k : kKinds)
        if (inv.kind() == QLatin1String(k.name))
            return k.run(inv);
    return inv.usageError(QStringLiteral("unknown KIND %1").arg(inv.kind()));
}
