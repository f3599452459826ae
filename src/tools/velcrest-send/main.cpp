// velcrest-send: the sends of the program from the command line (for a nightly
// clock setting from a scheduler, and for testing a send end to end).
#include "InputClock.h"
#include "TextReporters.h"

#include "commands/ConsoleProgram.h"
#include "commands/UpgradeCommand.h"
#include "core/config/IniFile.h"
#include "core/config/ProgramFolder.h"
#include "core/config/Tiaoping.h"
#include "core/history/HistoryStore.h"
#include "core/history/SendHistory.h"
#include "core/i18n/Languages.h"
#include "core/link/Enrolment.h"
#include "core/link/PortSettings.h"
#include "core/link/SendSequence.h"
#include "core/link/SerialInfo.h"
#include "core/link/SystemSerialTransport.h"
#include "core/link/SignLink.h"
#include "core/program/ProgramTable.h"
#include "core/link/MasterSlaveSend.h"
#include "core/settings/Rota.h"
#include "core/settings/SendBuffer.h"
#include "core/settings/SpecialPeriods.h"
#include "core/shell/Launcher.h"
#include "core/state/AppState.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QRegularExpression>
#include <QTextStream>

#include <memory>

using namespace velcrest;

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

const QString kPlaceholder = QStringLiteral("88888-8888");

const char* const kUsage =
    "Usage: velcrest-send [--program-folder DIR] [--port DEVICE] [--to SERIAL]... KIND\n"
    "KIND: clock | brightness | hours | program normal [TABLE.db] | program standby [TABLE.db]\n"
    "      | standby [--rota FILE.ics] [TABLE.db] | check-version | upgrade PACKAGE.cross [--no-updater]\n"
    "      | enrol SERIAL\n"
    "  --program-folder DIR  the folder of tiaoping.ini, Regedit, the programs and history.db\n"
    "  --port DEVICE         the serial device (default: tiaoping.ini, then detection)\n"
    "  --to SERIAL           send to this cross (repeatable; default: every enrolled cross)\n"
    "  --ack-timeout MS      wait this long for each acknowledgement (default 5000)\n"
    "  --clock-input         for tests: each line of the standard input moves the link's clock on by\n"
    "                        that many milliseconds\n"
    "  --rota FILE.ics       standby only: the special periods become the next three on-duty spans of\n"
    "                        this calendar (events whose summary holds [rota] Filter of tiaoping.ini,\n"
    "                        every event when it is empty); they are stored in tiaoping.ini, then sent\n"
    "  --now yyyy-MM-ddTHH:mm  act as if it were this moment for the rota and the special periods'\n"
    "                        dates (the clock the crosses are set to stays the real one)\n"
    "Without TABLE.db a program send takes the program last sent of that kind (history).\n"
    "standby without --rota is program standby.\n"
    "Exit status: 0 every step acknowledged, 1 a step failed or the rota cannot be used, 2 usage error.\n";

bool isSerialShape(const QString& s)
{
    static const QRegularExpression re(QStringLiteral("^[A-Z0-9]{2}[0-9S]{3}-[0-9T]{4}$"));
    return re.match(s).hasMatch();
}

int usageError(QTextStream& err, const QString& message)
{
    err << "velcrest-send: " << message << '\n' << kUsage;
    err.flush();
    return kExitUsage;
}

// The master of a synchronised program: the first target, when the program
// says so and every target shares its panel prefix.
QString masterOf(const QStringList& targets, bool synchronise)
{
    if (!synchronise || targets.size() < 2)
        return {};
    for (const QString& t : targets)
        if (t.left(3) != targets.first().left(3))
            return {};
    return targets.first();
}

// The program's own folder rule: the executable's, or the user's for an installed program.
ProgramFolder defaultFolder(const QStringList& arguments)
{
#ifdef Q_OS_WIN
    const QString userFolderName = QStringLiteral("/Velcrest");
#else
    const QString userFolderName = QStringLiteral("/velcrest");
#endif
    return ProgramFolder::resolve(arguments, QCoreApplication::applicationDirPath(),
                                  QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                                      userFolderName);
}

// Why the calendar gives no special periods, for the person at the console.
QString rotaProblem(const rota::Selection& s, const QString& path)
{
    switch (s.error()) {
    case rota::Status::Ok:
        break;
    case rota::Status::Unreadable:
        return QStringLiteral("cannot read the rota: %1").arg(s.message());
    case rota::Status::NotACalendar:
        return QStringLiteral("the rota %1 is not a calendar: %2").arg(path, s.message());
    case rota::Status::NoFutureDuty:
        return QStringLiteral("the rota %1 has no duty to come: %2").arg(path, s.message());
    case rota::Status::SpanTooLong:
        return QStringLiteral("a duty of the rota %1 is too long, surely a mistake in the calendar: %2")
            .arg(path, s.message());
    }
    return {};
}

class ProcessLauncher : public Launcher {
public:
    bool startDetached(const QString& program, const QStringList& arguments) override
    {
        return QProcess::startDetached(program, arguments, QFileInfo(program).path());
    }
    bool openDocument(const QString&) override { return false; }
    bool openAddress(const QString&) override { return false; }
};

} // namespace

int main(int argc, char* argv[])
{
    // Opening a program draws text pictures: fonts are needed, not a screen.
    tool::prepareConsoleProgram();
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("velcrest-send"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VELCREST_VERSION));
    QTextStream out(stdout);
    QTextStream err(stderr);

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
    if (!parser.parse(app.arguments()))
        return usageError(err, parser.errorText());
    if (parser.isSet(helpOpt)) {
        out << kUsage;
        return kExitOk;
    }

    // KIND and its arguments.
    const QStringList pos = parser.positionalArguments();
    if (pos.isEmpty())
        return usageError(err, QStringLiteral("no KIND given"));
    const QString kind = pos[0];
    if (parser.isSet(rotaOpt) && kind != u"standby")
        return usageError(err, QStringLiteral("--rota goes with the standby KIND"));
    QDateTime now = QDateTime::currentDateTime();
    if (parser.isSet(nowOpt)) {
        now = QDateTime::fromString(parser.value(nowOpt), QStringLiteral("yyyy-MM-dd'T'HH:mm"));
        if (!now.isValid())
            return usageError(
                err, QStringLiteral("--now wants a moment as yyyy-MM-ddTHH:mm, not %1").arg(parser.value(nowOpt)));
    }

    // The device upgrade: the same checks and upload as the upgrade window.
    if (kind == u"check-version" || kind == u"upgrade") {
        ProcessLauncher launcher;
        upgrade::UpgradeCommandContext context;
        context.folder = parser.isSet(folderOpt) ? ProgramFolder(QFileInfo(parser.value(folderOpt)).absoluteFilePath())
                                                 : defaultFolder(app.arguments());
        context.port = parser.value(portOpt);
        context.targets = parser.values(toOpt);
        context.launcher = parser.isSet(noUpdaterOpt) ? nullptr : &launcher;
        if (kind == u"check-version" && pos.size() == 1)
            return upgrade::runCheckVersionCommand(context, out, err);
        if (kind == u"upgrade" && pos.size() == 2)
            return upgrade::runUpgradeCommand(context, QDir::current().absoluteFilePath(pos[1]), out, err);
        return usageError(err, QStringLiteral("check-version takes no argument; upgrade wants PACKAGE.cross"));
    }

    // Enrolment: the clock frame to one serial; its file is written when the cross answers.
    if (kind == u"enrol") {
        if (pos.size() != 2)
            return usageError(err, QStringLiteral("enrol wants SERIAL"));
        const ProgramFolder folder = parser.isSet(folderOpt)
                                         ? ProgramFolder(QFileInfo(parser.value(folderOpt)).absoluteFilePath())
                                         : defaultFolder(app.arguments());
        if (!QFileInfo(folder.path()).isDir())
            return usageError(err, QStringLiteral("no program folder %1").arg(folder.path()));
        AppState state(folder);
        const IniFile ini(folder.tiaopingIni());
        state.port.number = tiaoping::read(ini, tiaoping::kCommPort);
        link::SystemSerialTransport port;
        link::SystemClock clock;
        link::SignLink signLink(port, clock, state);
        TextLinkReporter portErrors(err);
        signLink.setLinkReporter(&portErrors);
        signLink.setPortPath(parser.isSet(portOpt) ? parser.value(portOpt) : tiaoping::read(ini, tiaoping::kPortPath));
        // A port not found shows as the enrolment's own failure below.
        link::enrolment::Enrolment enrolment(state, signLink, {}, [&state] { (void)link::portdetection::run(state); });
        const QString serial = pos[1];
        const link::enrolment::Outcome enrolled = enrolment.enrol(serial);
        if (enrolled.ok()) {
            out << serial << (enrolled->placeholder ? " enrolment: ok, without a cross\n" : " enrolment: ok\n");
            return kExitOk;
        }
        switch (enrolled.error()) {
        case link::enrolment::Status::Enrolled: // told above
            return kExitOk;
        case link::enrolment::Status::NoAnswer:
            out << serial << " enrolment: no answer\n";
            return kExitFailed;
        case link::enrolment::Status::Invalid:
            return usageError(err,
                              QStringLiteral("not a cross serial number: %1 (the shape is AB123-4567)").arg(serial));
        case link::enrolment::Status::WriteFailed:
            err << "velcrest-send: the cross answered, but its enrolment cannot be written in " << folder.path()
                << Qt::endl;
            return kExitFailed;
        }
        return kExitFailed;
    }

    SendKind sendKind = SendKind::FullProgram;
    ProgramSelector selector = ProgramSelector::Normal;
    QString table;
    if (kind == u"clock" || kind == u"brightness" || kind == u"hours") {
        if (pos.size() != 1)
            return usageError(err, QStringLiteral("%1 takes no argument").arg(kind));
        sendKind = kind == u"clock"        ? SendKind::Clock
                   : kind == u"brightness" ? SendKind::Brightness
                                           : SendKind::OpeningHours;
    } else if (kind == u"program") {
        if (pos.size() < 2 || pos.size() > 3 || (pos[1] != u"normal" && pos[1] != u"standby"))
            return usageError(err, QStringLiteral("program wants normal or standby, then optionally TABLE.db"));
        selector = pos[1] == u"standby" ? ProgramSelector::Standby : ProgramSelector::Normal;
        table = pos.value(2);
    } else if (kind == u"standby") {
        if (pos.size() > 2)
            return usageError(err, QStringLiteral("standby takes at most TABLE.db"));
        selector = ProgramSelector::Standby;
        table = pos.value(1);
    } else {
        return usageError(err, QStringLiteral("unknown KIND %1").arg(kind));
    }

    int ackTimeout = -1;
    if (parser.isSet(ackOpt)) {
        bool ok = false;
        ackTimeout = parser.value(ackOpt).toInt(&ok);
        if (!ok || ackTimeout < 1 || ackTimeout > 60000)
            return usageError(err, QStringLiteral("--ack-timeout wants milliseconds, 1 to 60000"));
    }

    const ProgramFolder folder = parser.isSet(folderOpt)
                                     ? ProgramFolder(QFileInfo(parser.value(folderOpt)).absoluteFilePath())
                                     : defaultFolder(app.arguments());
    if (!QFileInfo(folder.path()).isDir())
        return usageError(err, QStringLiteral("no program folder %1").arg(folder.path()));

    // Targets: given, else the enrolled crosses.
    QStringList targets = parser.values(toOpt);
    for (const QString& t : targets)
        if (!isSerialShape(t))
            return usageError(err, QStringLiteral("not a cross serial number: %1 (the shape is AB123-4567)").arg(t));
    if (targets.isEmpty())
        targets = masterslave::enrolledCrosses(folder);
    targets.removeDuplicates();
    if (targets.isEmpty())
        return usageError(err,
                          QStringLiteral("no cross enrolled in %1 and none given with --to").arg(folder.regeditDir()));
    bool refused = false;
    if (targets.contains(kPlaceholder)) {
        // The placeholder stands for "no cross": alone it refuses sending, beside real crosses it is dropped.
        if (targets.size() == 1)
            refused = true;
        else
            targets.removeAll(kPlaceholder);
    }
    if (targets.size() > SendDatabase::kMax)
        return usageError(err, QStringLiteral("at most %1 crosses").arg(SendDatabase::kMax));

    // The rota is read before anything is written: a calendar that cannot be
    // used leaves tiaoping.ini and the crosses as they were.
    rota::Selection duties;
    if (parser.isSet(rotaOpt)) {
        const QString path = QDir::current().absoluteFilePath(parser.value(rotaOpt));
        duties = rota::selectFile(path, rota::filter(IniFile(folder.tiaopingIni())), now);
        if (!duties.ok()) {
            err << "velcrest-send: " << rotaProblem(duties, path) << "; nothing was stored or sent" << Qt::endl;
            return kExitFailed;
        }
        for (int r = 1; r <= rota::kMaxSpans; ++r) {
            out << "rota period " << r << ": ";
            if (r <= duties->size())
                out << rota::text(duties->at(r - 1).start) << " to " << rota::text(duties->at(r - 1).end) << '\n';
            else
                out << "off\n";
        }
        out.flush();
    }

    AppState state(folder);
    IniFile ini(folder.tiaopingIni());
    state.language = tiaoping::read(ini, tiaoping::kLanguage);
    state.messages.load(loadLanguage(folder, state.language));
    const tiaoping::AnimationTable enabled = tiaoping::readAnimationTable(ini);
    for (int n : enabled.value())
        state.animations.enabled.push_back(std::uint8_t(n));
    state.port.number = tiaoping::read(ini, tiaoping::kCommPort);
    state.send.refused = refused;
    state.crosses.family = link::crossFamily(targets.first());
    state.crosses.fpCross = false;
    for (const QString& t : targets)
        if (link::crossFamily(t) == 0)
            state.crosses.fpCross = true;

    HistoryStore history;
    const HistoryStore::Result historyOpened = history.open(folder.file(QStringLiteral("history.db")));
    const bool historyOpen = historyOpened.ok();

    QString master;
    if (sendKind == SendKind::FullProgram) {
        state.programs.selector = selector;
        if (table.isEmpty()) {
            const std::optional<int> id = historyOpen
                                              ? history.findLatest(isStandby(selector) ? HistoryStore::StandbyProgram
                                                                                       : HistoryStore::NormalProgram)
                                              : std::nullopt;
            table = id ? history.read(*id)->path : QString();
            if (table.isEmpty())
                return usageError(err,
                                  QStringLiteral("no %1 program sent before: give TABLE.db")
                                      .arg(isStandby(selector) ? QStringLiteral("standby") : QStringLiteral("normal")));
        }
        const programtable::Result r = openProgramTable(state, table);
        if (!r.ok())
            return usageError(err, QStringLiteral("cannot read the program %1: %2").arg(table, r.message()));
        if (r.error() == programtable::Status::Partial)
            err << "velcrest-send: some pictures of " << table << " could not be read: " << r.message() << Qt::endl;
        master = masterOf(targets, state.programs.current().isyesorno);
        ini = IniFile(folder.tiaopingIni()); // the table's brightness was stored
        if (!duties->isEmpty()) {
            // Over the periods the table brought: the rota is what is sent.
            SpecialPeriods periods;
            (void)periods.load(ini, now.date()); // every point is replaced below
            rota::fill(periods, duties.value());
            periods.save(ini);
            if (!ini.save().ok()) {
                err << "velcrest-send: the special periods cannot be stored in " << ini.path() << "; nothing was sent"
                    << Qt::endl;
                return kExitFailed;
            }
        }
    } else {
        state.programs.selector = ProgramSelector::Normal;
    }
    state.send.kind = sendKind;
    sendbuffer::fillFromSettings(state, ini, state.programs.selector, now.date());
    state.send.database.clearTargets();
    for (const QString& t : targets)
        (void)state.send.database.add(t); // their number was checked against kMax above

    link::SystemSerialTransport port;
    link::SystemClock systemClock;
    std::unique_ptr<tool::InputClock> inputClock;
    if (parser.isSet(clockInputOpt)) {
        inputClock = std::make_unique<tool::InputClock>();
        if (!inputClock->listening())
            return usageError(err, QStringLiteral("--clock-input is not available on this system"));
    }
    link::Clock& clock = inputClock ? static_cast<link::Clock&>(*inputClock) : systemClock;
    link::SignLink signLink(port, clock, state);
    TextProgress progress;
    TextLinkReporter portErrors(err);
    signLink.setProgressReporter(&progress);
    signLink.setLinkReporter(&portErrors);
    const QString device = parser.isSet(portOpt) ? parser.value(portOpt) : tiaoping::read(ini, tiaoping::kPortPath);
    signLink.setPortPath(device);
    if (ackTimeout > 0) {
        link::LinkTimings t;
        t.ackTimeoutMs = ackTimeout;
        signLink.setTimings(t);
    }

    link::SendSequence sequence(signLink, state);
    sequence.setMaster(master);
    TextSteps steps(out);
    sequence.setObserver(&steps);
    SendHistory recorder(history);
    recorder.setOutcomeNotRecorded([&err](const QString& why) {
        err << "velcrest-send: an outcome was not written to the history: " << why << Qt::endl;
    });
    if (historyOpen) {
        sequence.setRecorder(&recorder);
    } else {
        err << "velcrest-send: the history cannot be written: " << historyOpened.message() << Qt::endl;
    }

    const link::SendSummary summary = sequence.sendToTargets();
    if (summary.refused) {
        err << "velcrest-send: only the placeholder cross " << kPlaceholder << " is enrolled: nothing was sent"
            << Qt::endl;
        return kExitFailed;
    }
    const bool ok = summary.allOk();
    const QString text = progress.statusText().trimmed();
    out << (ok ? "sent" : "failed") << (text.isEmpty() ? QString() : QStringLiteral(": ") + text) << Qt::endl;
    return ok ? kExitOk : kExitFailed;
}
