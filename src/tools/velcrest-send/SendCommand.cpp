// clock, brightness, hours, program and standby: one send to every target, as
// the program's send window makes it.
#include "InputClock.h"
#include "Invocation.h"
#include "TextReporters.h"

#include "core/files/SafeSave.h"
#include "core/settings/CalendarAddress.h"
#include "core/config/IniFile.h"
#include "core/config/Tiaoping.h"
#include "core/history/HistoryStore.h"
#include "core/history/SendHistory.h"
#include "core/i18n/Languages.h"
#include "core/link/Clock.h"
#include "core/link/SendSequence.h"
#include "core/link/SerialInfo.h"
#include "core/link/SignLink.h"
#include "core/link/SystemSerialTransport.h"
#include "core/program/ProgramTable.h"
#include "core/link/MasterSlaveSend.h"
#include "core/settings/Rota.h"
#include "core/settings/SendBuffer.h"
#include "core/settings/SpecialPeriods.h"
#include "core/state/AppState.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>

#include <memory>

namespace velcrest::send {
namespace {

// Has the shape isSerialShape() accepts, so it can also come in through --to; readTargets() deals
// with it in both cases.
const QString kPlaceholder = QStringLiteral("88888-8888");

// Set when the command ends at that step, with this exit status.
using Stop = std::optional<int>;

// What the command line asks for, filled by readRequest(). The defaults matter: program and
// standby leave kind at FullProgram, and an ackTimeout of -1 tells sendToTargets() to leave the
// link's timings alone.
struct Request {
    SendKind kind = SendKind::FullProgram;
    ProgramSelector selector = ProgramSelector::Normal;
    QString table;       // empty: the program last sent of that kind
    int ackTimeout = -1; // the link's own when not given
};

struct Targets {
    QStringList serials;
    bool refused = false; // only the placeholder cross is enrolled
};

// Two letters or digits, three digits, a dash, four digits, as in AB123-4567. An S is also
// accepted among the three and a T among the four, so AB12S-456T passes; lower case does not.
bool isSerialShape(const QString& s)
{
    static const QRegularExpression re(QStringLiteral("^[A-Z0-9]{2}[0-9S]{3}-[0-9T]{4}$"));
    return re.match(s).hasMatch();
}

// The master of a synchronised program: the first target, when the program
// says so and every target shares its panel prefix.
QString masterOf(const QStringList& targets, bool synchronise)
{
    // An empty result means no master: a single target has nobody to synchronise with.
    if (!synchronise || targets.size() < 2)
        return {};
    // The prefix is the first three characters: AB123-4567 and AB145-0001 share AB1 and get the
    // first as master, while an AC123-4567 among them leaves the send without one.
    for (const QString& t : targets)
        if (t.left(3) != targets.first().left(3))
            return {};
    return targets.first();
}

// Why the calendar gives no special periods, for the person at the console.
QString rotaProblem(const rota::Selection& s, const QString& path)
{
    // Ok gives an empty text, so this is to be called only once the selection has failed. There is
    // no default case, which lets the compiler warn when a status is added and not handled.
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

// Checks the arguments of KIND and fills the request without touching any file. An empty Stop
// means go on; usageError() returns an int, which becomes a Stop holding status 2.
Stop readRequest(const Invocation& inv, Request& request)
{
    const QStringList& pos = inv.positional;
    const QString& kind = inv.kind();
    if (kind == u"clock" || kind == u"brightness" || kind == u"hours") {
        if (pos.size() != 1)
            return inv.usageError(QStringLiteral("%1 takes no argument").arg(kind));
        request.kind = kind == u"clock"        ? SendKind::Clock
                       : kind == u"brightness" ? SendKind::Brightness
                                               : SendKind::OpeningHours;
    } else if (kind == u"program") {
        if (pos.size() < 2 || pos.size() > 3 || (pos[1] != u"normal" && pos[1] != u"standby"))
            return inv.usageError(QStringLiteral("program wants normal or standby, then optionally TABLE.db"));
        request.selector = pos[1] == u"standby" ? ProgramSelector::Standby : ProgramSelector::Normal;
        // value() gives an empty string when the argument is absent, and openProgram() takes an
        // empty table as the program last sent: "program normal" leaves it empty, "program normal
        // X.db" sets X.db.
        request.table = pos.value(2);
    } else { // standby
        // The branch takes every other kind as standby. That holds because main() sends only five
        // kinds here and the other four are handled above; a new kind needs its own branch.
        if (pos.size() > 2)
            return inv.usageError(QStringLiteral("standby takes at most TABLE.db"));
        request.selector = ProgramSelector::Standby;
        request.table = pos.value(1);
    }
    if (inv.ackTimeout) {
        bool ok = false;
        request.ackTimeout = inv.ackTimeout->toInt(&ok);
        // toInt() gives 0 on text that is not a number. Zero is refused too, so a timeout that was
        // given is at least 1 and cannot be confused with the -1 for not given.
        if (!ok || request.ackTimeout < 1 || request.ackTimeout > 60000)
            return inv.usageError(QStringLiteral("--ack-timeout wants milliseconds, 1 to 60000"));
    }
    return {};
}

// The crosses given, else the enrolled ones.
Stop readTargets(const Invocation& inv, const ProgramFolder& folder, Targets& targets)
{
    QStringList& serials = targets.serials;
    serials = inv.targets;
    for (const QString& t : serials)
        if (!isSerialShape(t))
            return inv.usageError(QStringLiteral("not a cross serial number: %1 (the shape is AB123-4567)").arg(t));
    // The enrolled crosses are used only when no --to was given; the two lists are never mixed.
    // Only the serials typed by the user go through the shape check.
    if (serials.isEmpty())
        serials = masterslave::enrolledCrosses(folder);
    // Has to come before the placeholder test: the placeholder given twice must count as one
    // entry, or it would be dropped as if real crosses stood beside it and leave an empty list.
    serials.removeDuplicates();
    if (serials.isEmpty())
        return inv.usageError(
            QStringLiteral("no cross enrolled in %1 and none given with --to").arg(folder.regeditDir()));
    if (serials.contains(kPlaceholder)) {
        // The placeholder stands for "no cross": alone it refuses sending, beside real crosses it is dropped.
        if (serials.size() == 1)
            targets.refused = true;
        else
            serials.removeAll(kPlaceholder);
    }
    // Counted after duplicates and the placeholder are gone, so only crosses that would be sent to
    // use up the limit. runSend() relies on this check when it ignores the result of add().
    if (serials.size() > SendDatabase::kMax)
        return inv.usageError(QStringLiteral("at most %1 crosses").arg(SendDatabase::kMax));
    return {};
}

// The rota is read before anything is written: a calendar that cannot be
// used leaves tiaoping.ini and the crosses as they were.
Stop readRota(const Invocation& inv, const ProgramFolder& folder, rota::Selection& duties)
{
    // Without --rota the selection stays as the caller made it and no period is printed.
    if (!inv.rota)
        return {};
    const QString filter = rota::filter(IniFile(folder.tiaopingIni()));
    // A file name is made absolute from the current directory. For an address the variable is
    // replaced by the address itself, so messages name what the user typed even when the kept copy
    // was read.
    QString path = QDir::current().absoluteFilePath(*inv.rota);
    if (calendar::isAddress(*inv.rota)) {
        path = *inv.rota;
        const QString copy = calendar::lastCopyPath(folder);
        if (const calendar::Fetched fetched = calendar::fetch(*inv.rota); fetched.ok()) {
            // The fetched bytes are judged before they are kept: an answer that is not a calendar,
            // such as an error page, must not replace the last good copy. Failing to keep the copy
            // is only a warning, since the duties are already in memory.
            duties = rota::select(fetched.value(), filter, inv.now);
            // A calendar, duties or none, is the copy for the nights the address is down.
            if ((duties.ok() || duties.error() == rota::Status::NoFutureDuty) &&
                !files::saveFile(copy, fetched.value()).ok())
                inv.err << "velcrest-send: the copy of the calendar could not be kept in " << copy << Qt::endl;
        } else if (QFileInfo::exists(copy)) {
            // Said on the output stream with the day the copy was written, because its duties may
            // be out of date; the run then goes on as if the file had been named directly.
            inv.out << "calendar not reachable (" << fetched.message() << "), last copy of "
                    << QFileInfo(copy).lastModified().toString(QStringLiteral("dd/MM")) << " used\n";
            duties = rota::selectFile(copy, filter, inv.now);
        } else {
            inv.err << "velcrest-send: calendar not reachable (" << fetched.message()
                    << ") and no copy of it kept; nothing was stored or sent" << Qt::endl;
            return kExitFailed;
        }
    } else {
        duties = rota::selectFile(path, filter, inv.now);
    }
    // Common to all three sources: fetched, kept copy and local file. It includes a calendar with
    // no duty to come, so the old periods are not silently sent in its place.
    if (!duties.ok()) {
        inv.err << "velcrest-send: " << rotaProblem(duties, path) << "; nothing was stored or sent" << Qt::endl;
        return kExitFailed;
    }
    // Prints every period, unused ones as off: with two duties and three periods, the third line
    // reads "rota period 3: off". Periods count from 1 and the list from 0, hence r - 1.
    for (int r = 1; r <= rota::kMaxSpans; ++r) {
        inv.out << "rota period " << r << ": ";
        if (r <= duties->size())
            inv.out << rota::text(duties->at(r - 1).start) << " to " << rota::text(duties->at(r - 1).end) << '\n';
        else
            inv.out << "off\n";
    }
    // Written out now so that these lines come before any later error, which goes through another
    // stream.
    inv.out.flush();
    return {};
}

// Copies into the state what the send needs from tiaoping.ini and the targets. It needs at least
// one serial, which readTargets() ensures: even a refused placeholder stays in the list.
void loadSettings(AppState& state, const IniFile& ini, const Targets& targets)
{
    state.language = tiaoping::read(ini, tiaoping::kLanguage);
    state.messages.load(loadLanguage(state.folder, state.language));
    const tiaoping::AnimationTable enabled = tiaoping::readAnimationTable(ini);
    for (int n : enabled.value())
        state.animations.enabled.push_back(std::uint8_t(n));
    state.port.number = tiaoping::read(ini, tiaoping::kCommPort);
    state.send.refused = targets.refused;
    // The family comes from the first target alone, while fpCross is set as soon as one target, at
    // any place in the list, has family 0.
    state.crosses.family = link::crossFamily(targets.serials.first());
    state.crosses.fpCross = false;
    for (const QString& t : targets.serials)
        if (link::crossFamily(t) == 0)
            state.crosses.fpCross = true;
}

// Opens the program to send (the one last sent when none is given) and stores
// the rota's periods over those it brought; ini is read again after it.
Stop openProgram(const Invocation& inv, AppState& state, HistoryStore* history, Request& request,
                 const rota::Selection& duties, IniFile& ini)
{
    const ProgramSelector selector = request.selector;
    QString& table = request.table;
    if (table.isEmpty()) {
        // With no usable history there is no id, the table stays empty and the user is asked for
        // TABLE.db. The search looks only at programs of the chosen kind, so a normal program is
        // not sent as standby.
        const std::optional<int> id = history ? history->findLatest(isStandby(selector) ? HistoryStore::StandbyProgram
                                                                                        : HistoryStore::NormalProgram)
                                              : std::nullopt;
        table = id ? history->read(*id)->path : QString();
        if (table.isEmpty())
            return inv.usageError(QStringLiteral("no %1 program sent before: give TABLE.db")
                                      .arg(isStandby(selector) ? QStringLiteral("standby") : QStringLiteral("normal")));
    }
    const programtable::Result r = openProgramTable(state, table);
    if (!r.ok())
        return inv.usageError(QStringLiteral("cannot read the program %1: %2").arg(table, r.message()));
    // A partly read program is reported and still sent; only a result that is not ok stops the
    // command.
    if (r.error() == programtable::Status::Partial)
        inv.err << "velcrest-send: some pictures of " << table << " could not be read: " << r.message() << Qt::endl;
    // The earlier copy of the ini predates what opening the table stored. Saving the rota's
    // periods from that copy, or filling the send from it, would use the old values.
    ini = IniFile(state.folder.tiaopingIni()); // the table's brightness was stored
    // Runs only after the table is open: the other way round, the table's own periods would
    // replace those of the rota.
    if (!duties->isEmpty()) {
        // Over the periods the table brought: the rota is what is sent.
        SpecialPeriods periods;
        (void)periods.load(ini, inv.now.date()); // every point is replaced below
        rota::fill(periods, duties.value());
        periods.save(ini);
        // The send is given up when the periods cannot be stored, so the crosses do not get
        // periods that tiaoping.ini lacks.
        if (!ini.save().ok()) {
            inv.err << "velcrest-send: the special periods cannot be stored in " << ini.path() << "; nothing was sent"
                    << Qt::endl;
            return kExitFailed;
        }
    }
    return {};
}

// Sends over the serial port and tells each step and the outcome.
int sendToTargets(const Invocation& inv, AppState& state, const IniFile& ini, const Request& request,
                  const QString& master, HistoryStore& history, const HistoryStore::Result& historyOpened)
{
    // The port and both clocks are declared before the link that is given them, and so are
    // destroyed after it; keep them in this order.
    link::SystemSerialTransport port;
    link::SystemClock systemClock;
    std::unique_ptr<tool::InputClock> inputClock;
    if (inv.clockInput) {
        inputClock = std::make_unique<tool::InputClock>();
        if (!inputClock->listening())
            return inv.usageError(QStringLiteral("--clock-input is not available on this system"));
    }
    // The two clock classes are unrelated to each other, so one side is cast to the base to give
    // the conditional a common type. The result is a reference to the chosen clock, not a copy.
    link::Clock& clock = inputClock ? static_cast<link::Clock&>(*inputClock) : systemClock;
    link::SignLink signLink(port, clock, state);
    TextProgress progress;
    TextLinkReporter portErrors(inv.err);
    signLink.setProgressReporter(&progress);
    signLink.setLinkReporter(&portErrors);
    signLink.setPortPath(inv.port.value_or(tiaoping::read(ini, tiaoping::kPortPath)));
    // Starts from the link's default timings and changes only the wait for an acknowledgement; the
    // -1 of a missing --ack-timeout skips this.
    if (request.ackTimeout > 0) {
        link::LinkTimings t;
        t.ackTimeoutMs = request.ackTimeout;
        signLink.setTimings(t);
    }

    link::SendSequence sequence(signLink, state);
    sequence.setMaster(master);
    TextSteps steps(inv.out);
    sequence.setObserver(&steps);
    SendHistory recorder(history);
    recorder.setOutcomeNotRecorded([&inv](const QString& why) {
        inv.err << "velcrest-send: an outcome was not written to the history: " << why << Qt::endl;
    });
    // A history that did not open costs only the record of the send: the crosses are still sent
    // to, with a warning.
    if (historyOpened.ok())
        sequence.setRecorder(&recorder);
    else
        inv.err << "velcrest-send: the history cannot be written: " << historyOpened.message() << Qt::endl;

    // Blocks until the sequence is over; the observer prints each step as it finishes, so only the
    // refusal or the closing line is left to tell.
    const link::SendSummary summary = sequence.sendToTargets();
    if (summary.refused) {
        inv.err << "velcrest-send: only the placeholder cross " << kPlaceholder << " is enrolled: nothing was sent"
                << Qt::endl;
        return kExitFailed;
    }
    // One failed step is enough for "failed" and status 1, even if other crosses acknowledged
    // theirs. The text after the colon is the last one the link reported, and the colon goes when
    // there is none.
    const bool ok = summary.allOk();
    const QString text = progress.statusText().trimmed();
    inv.out << (ok ? "sent" : "failed") << (text.isEmpty() ? QString() : QStringLiteral(": ") + text) << Qt::endl;
    return ok ? kExitOk : kExitFailed;
}

} // namespace

// Runs in two halves. The arguments, folder, targets and rota are checked first, and any of them
// can end the command before a program is opened or the port is used. Then the state is filled
// from the ini, the program and the targets, in that order, and handed to sendToTargets().
int runSend(const Invocation& inv)
{
    Request request;
    if (const Stop stop = readRequest(inv, request))
        return *stop;
    const ProgramFolder folder = inv.programFolder();
    if (!QFileInfo(folder.path()).isDir())
        return inv.usageError(QStringLiteral("no program folder %1").arg(folder.path()));
    Targets targets;
    if (const Stop stop = readTargets(inv, folder, targets))
        return *stop;
    rota::Selection duties;
    if (const Stop stop = readRota(inv, folder, duties))
        return *stop;

    AppState state(folder);
    IniFile ini(folder.tiaopingIni());
    loadSettings(state, ini, targets);
    HistoryStore history;
    // The result is kept, not acted on: a failure matters only to openProgram() when no table was
    // named, and to the recorder.
    const HistoryStore::Result historyOpened = history.open(folder.file(QStringLiteral("history.db")));

    QString master;
    if (request.kind == SendKind::FullProgram) {
        state.programs.selector = request.selector;
        if (const Stop stop = openProgram(inv, state, historyOpened.ok() ? &history : nullptr, request, duties, ini))
            return *stop;
        // Read after openProgram(), since whether to synchronise is a setting of the program just
        // opened. The other kinds keep an empty master.
        master = masterOf(targets.serials, state.programs.current().isyesorno);
    } else {
        state.programs.selector = ProgramSelector::Normal;
    }
    state.send.kind = request.kind;
    // Must follow openProgram(), which may have stored new brightness and periods and read the ini
    // again. The date is that of --now when given.
    sendbuffer::fillFromSettings(state, ini, state.programs.selector, inv.now.date());
    // Emptied first, so that the send goes to exactly the targets settled above.
    state.send.database.clearTargets();
    for (const QString& t : targets.serials)
        (void)state.send.database.add(t); // their number was checked against kMax above
    return sendToTargets(inv, state, ini, request, master, history, historyOpened);
}

} // namespace velcrest::send
