/*
 * Plays a randomly composed radio job twice on a simulated line, first without faults and then
 * with injected ones, and compares what the crosses hold after each step with what the program
 * reported. Campaign::run lets makeScenario turn the seed into a Scenario, and execute plays it
 * and returns a Trace. The trace without faults gives both the expected bytes and, through
 * boundFor, the longest time the second run may take. Both runs read the pictures and the package
 * that the constructor wrote, so it must have finished its work before a run starts. A wait that
 * does not end is broken off by an exception from the simulated clock, which execute catches.
 */
#include "Campaign.h"

#include "ZipBuilder.h"
#include "core/config/ProgramFolder.h"
#include "core/link/Enrolment.h"
#include "core/link/FrameCodec.h"
#include "core/link/SendRecorder.h"
#include "core/link/SendSequence.h"
#include "core/link/SignLink.h"
#include "core/program/ItemModel.h"
#include "core/render/LedBitmap.h"
#include "core/settings/Brightness.h"
#include "sim/RadioPort.h"
#include "core/state/AppState.h"
#include "core/upgrade/DeviceUpgrade.h"

#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>

#include <algorithm>
#include <map>

namespace velcrest::faults {

using link::InjectedFault;
using link::LineFaults;
using link::RadioLine;
using link::RadioPort;
using link::SeededRandom;
using link::VirtualCross;

namespace {

// Three crosses share the line: two of one kind, one of another, so that a
// frame for one can reach the wrong one and chunk lengths differ.
const QStringList kLineCrosses{QStringLiteral("LD010-0006"), QStringLiteral("LD010-0007"),
                               QStringLiteral("HD110-0001")};
// Enrolled by mistake: no cross answers to it.
const QString kNobody = QStringLiteral("LD010-0009");
// The date and time given to both runs, so that the clock bytes a cross holds can be compared; the
// real time would differ between them.
const QDateTime kMoment(QDate(2024, 3, 3), QTime(9, 5, 7));
// Text pictures, in panel widths: one panel up to the widest (F6 and F7 beyond eight).
constexpr int kPoolWidths[] = {1, 2, 3, 5, 8, 9, 12, 15};
// The crosses run 6.2.10, old enough to take the package's firmware.
const QString kCrossVersion = QStringLiteral("190301.0");
const QString kPackageName = QStringLiteral("campaign");
// Real time one run may take before it counts as hung.
constexpr qint64 kWallLimitMs = 60000;
// What the link may add to a wait: late and duplicated replies drained, the
// settle pause, the frame's own time on the line.
constexpr qint64 kSlackMs = 2000 + 200 + 2500;

// Thrown by CampaignClock::wait and caught in execute. It carries nothing, because the trace is
// filled in outside the code it passes through.
struct RunAborted {};

// Jumps like the tests' fake clock, and gives up on a run that runs past its
// bound (simulated) or past a minute (real): the link has no way out of a
// wait that never ends, so the campaign throws through it.
class CampaignClock : public link::Clock {
public:
    // The limit is simulated time counted from kStart; the stopwatch for real time starts here
    // too, so each run needs a clock of its own.
    explicit CampaignClock(qint64 limitMs) : m_limit(limitMs) { m_wall.start(); }
    qint64 now() const override { return m_now; }
    void wait(int ms) override
    {
        // Moves on by at least 1 ms, so a loop that polls with wait(0) still reaches the limit.
        m_now += qMax(1, ms);
        // With a limit of 60000 the wait that takes the time past 61000 throws, as the count
        // starts at 1000.
        if (m_now - kStart > m_limit || m_wall.elapsed() > kWallLimitMs)
            throw RunAborted{};
    }
    // Times in a trace include this offset; it is subtracted for durations and for the log.
    static constexpr qint64 kStart = 1000;

private:
    qint64 m_now = kStart;
    qint64 m_limit;
    QElapsedTimer m_wall;
};

// Stands in for the send history: it keeps the last outcome of each cross in memory, so that
// execute can compare it with the steps of that cross.
class Recorder : public link::SendRecorder {
public:
    QMap<QString, bool> outcomes;
    Result<Status> recordSend(AppState&, const QString&) override { return Result<Status>::success(); }
    void recordOutcome(const QString& serial, const link::CrossResult& result) override
    {
        // Any summary other than Ok is kept as a failure.
        outcomes[serial] = result.summary() == link::CrossOutcome::Ok;
    }
};

// Keeps the latest report, so after a run it holds the final text and colour of the window. Before
// the first report the outcome is Running, which is not green.
class Progress : public link::ProgressReporter {
public:
    QString text;
    link::ReportOutcome outcome = link::ReportOutcome::Running;
    void report(link::ReportOutcome o, const QString& t) override
    {
        text = t;
        outcome = o;
    }
    bool green() const { return outcome == link::ReportOutcome::Succeeded; }
    void setProgress(int) override {}
};

// Random content seeded by the size, with bytes 4 to 7 then overwritten, so size must be at least
// 8. Images of the same size differ in bytes 4 to 6 at most.
QByteArray firmwareImage(int size, std::uint8_t b4, std::uint8_t b5, std::uint8_t b6)
{
    SeededRandom r(size);
    QByteArray b(size, '\0');
    for (int i = 0; i < size; ++i)
        b[i] = char(r.next() & 0xFF);
    b[4] = char(b4);
    b[5] = char(b5);
    b[6] = char(b6);
    b[7] = 0;
    return b;
}

// The seed alone fixes the content, so a campaign seed replayed later meets the same package.
QByteArray randomBytes(int size, quint64 seed)
{
    SeededRandom r(seed);
    QByteArray b(size, '\0');
    for (int i = 0; i < size; ++i)
        b[i] = char(r.next() & 0xFF);
    return b;
}

// --- what the crosses hold, per step, as bytes to compare ---

const VirtualCross::Cross* crossNamed(const RadioLine& line, const QString& serial)
{
    for (const VirtualCross::Cross& c : line.cross().crosses())
        if (c.serial == serial)
            return &c;
    // A serial that is not on the line, such as kNobody, gives null; callers have to test for it.
    return nullptr;
}

// Flattens the items of one program into bytes that can be compared in one step. Sequence numbers
// from 100 belong to the standby program, those below to the normal one: 99 is skipped for standby
// and 100 is taken. Leaving the other program out keeps it from deciding the result.
QByteArray itemsHeld(const VirtualCross::Cross& c, bool standby)
{
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    for (const VirtualCross::Item& i : c.items) {
        if ((i.sequence >= 100) != standby)
            continue;
        s << i.sequence << i.dateWindow << i.ctimeflag << i.disabled << i.entryEffect << i.exitEffect << i.speed
          << i.pause << i.showlab << i.kind << i.part << i.data;
        // The key is written beside the content, so the right bytes stored under a wrong chunk
        // number still show as a difference.
        for (auto k = i.chunks.cbegin(); k != i.chunks.cend(); ++k)
            s << k.key() << k.value();
    }
    return out;
}

// Gives the part of a cross's memory that one step is meant to change, so that a fault in another
// step is not blamed on this one. The result serves for comparison between two runs and is not
// parsed.
QByteArray stepHeld(const RadioLine& line, const QString& serial, link::SendStep step, bool standby)
{
    // Handled before the serial is looked up, because it asks about every cross on the line,
    // targets or not: one that has not started is enough for "not started".
    if (step == link::SendStep::StartDisplay) {
        bool all = true;
        for (const VirtualCross::Cross& c : line.cross().crosses())
            all = all && c.displayStarted;
        return all ? "started" : "not started";
    }
    const VirtualCross::Cross* c = crossNamed(line, serial);
    if (!c)
        return "no such cross";
    switch (step) {
    case link::SendStep::Master:
        return c->master;
    case link::SendStep::Clock:
        return c->clock;
    case link::SendStep::Brightness:
        // The command number is part of the value, so the right payload received under another
        // command counts as different.
        return QByteArray::number(c->brightnessCommand) + ':' + c->brightness;
    case link::SendStep::OpeningHours:
        // The same step fills different fields: the standby program's hours go to the special
        // periods.
        return standby ? c->specialPeriods : c->openingHours;
    case link::SendStep::StopTime:
        return c->stopTime;
    case link::SendStep::StartTime:
        return c->startTime;
    case link::SendStep::Items:
        return itemsHeld(*c, standby);
    // Steps without a state to compare give an empty array in both runs, so they compare equal.
    default:
        return {};
    }
}

// Puts all that an upgrade touches into one value: firmware, end mark, new version, settings and
// animations. One wrong animation byte is therefore enough to make the whole upgrade differ.
QByteArray upgradeHeld(const RadioLine& line, const QString& serial)
{
    const VirtualCross::Cross* c = crossNamed(line, serial);
    if (!c)
        return "no such cross";
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    s << c->firmware.bytes << c->upgradeEnded << c->newVersion << c->settings;
    for (auto a = c->animations.cbegin(); a != c->animations.cend(); ++a)
        s << a.key() << a->staticFrame << a->mirrorId << a->size << a->bytes;
    return out;
}

// --- one run's trace ---

struct StepTrace {
    // Serial and step name together are the key by which run pairs a step with its counterpart, so
    // the names must be the same in both runs.
    QString serial;
    QString step;
    bool ok = false;
    QByteArray held; // what the cross holds for the step when it ends
    // With toMs it bounds the time in which a fault may explain this step. Enrolment and upgrade
    // leave it at 0, so for them everything since the start of the run counts.
    qint64 fromMs = 0;
    qint64 toMs = 0;
    bool answered = true; // the protocol has an answer for it
};

// What execute brings back from one run. The steps are judged by comparison with the other run,
// while disagreements are contradictions found within this run alone, for example a green window
// after a failed step.
struct Trace {
    QList<StepTrace> steps;
    QStringList disagreements;
    QList<InjectedFault> faults;
    QList<link::DamagedFrameTaken> damaged;
    // Number of replies by their length in bytes, from which boundFor works out the time limit.
    QMap<int, int> replies;
    qint64 ms = 0;
    bool hung = false;
};

// Holds every random choice, made before anything is sent. That lets execute play it twice with
// nothing but the line's faults and the time limit changed.
struct Scenario {
    quint64 seed = 0;
    RunKind kind = RunKind::Clock;
    QStringList targets;
    QString master;
    int language = 0;
    QList<TheAnimationData> items;
    // Runs parallel to items: entry i is the date window of item i, and execute reads both with
    // one index.
    QStringList dateWindows;
    std::uint8_t ctimeflag = 1;
    QString timeness, timeStop, timeStart, brightness;
    QString enrolSerial;
    LineFaults faults;
    // Seeds the line's own random series, apart from the one that composed the scenario.
    quint64 lineSeed = 0;
    bool standby() const { return kind == RunKind::StandbyProgram; }
};

// Indexed by Scenario::language, which is drawn from 0 to 3; a change in the number of entries
// needs the same change there.
const QStringList kLanguages{QStringLiteral("FRANCAIS"), QStringLiteral("ITALIANO"), QStringLiteral("ENGLISH"),
                             QStringLiteral("NEDERLANDS")};

QString digits(SeededRandom& r, int n)
{
    QString s;
    for (int i = 0; i < n; ++i)
        s += QChar(u'0' + r.between(0, 9));
    return s;
}

// Draws a time in steps of five minutes, from 0000 to 2355: hour 7 and step 3 give "0715". It
// cannot give 2400, the value that marks a day without switch-off.
QString hhmm(SeededRandom& r)
{
    return QStringLiteral("%1%2")
        .arg(r.between(0, 23), 2, 10, QLatin1Char('0'))
        .arg(5 * r.between(0, 11), 2, 10, QLatin1Char('0'));
}

// Half of the time the rate is zero, so that many runs show a few kinds of fault apart from the
// others; otherwise it lies anywhere up to most.
double rate(SeededRandom& r, double most)
{
    return r.chance(0.5) ? 0.0 : most * r.unit();
}

} // namespace

QString runKindName(RunKind kind)
{
    switch (kind) {
    case RunKind::Clock:
        return QStringLiteral("clock");
    case RunKind::Brightness:
        return QStringLiteral("brightness");
    case RunKind::Hours:
        return QStringLiteral("hours");
    case RunKind::NormalProgram:
        return QStringLiteral("program normal");
    case RunKind::StandbyProgram:
        return QStringLiteral("program standby");
    case RunKind::Enrolment:
        return QStringLiteral("enrolment");
    case RunKind::Upgrade:
        return QStringLiteral("upgrade");
    }
    // Reached for a value outside the enumeration, which gets an empty name.
    return {};
}

// --- shared files: text pictures and the upgrade package ---

struct Campaign::Files {
    // Owns the folder that holds the pictures and the package; they are deleted together with the
    // campaign.
    QTemporaryDir dir;
    QStringList pictures; // dirstr of each text picture
    QString package;
};

// Writes the files that all runs share. Each failure returns early, before the last statement,
// which is the one that sets m_ready.
Campaign::Campaign() : m_files(std::make_unique<Files>())
{
    if (!m_files->dir.isValid())
        return;
    const QString pool = m_files->dir.filePath(QStringLiteral("pictures"));
    QDir().mkpath(pool);
    // One series runs through all the pictures, so a width added in the middle of kPoolWidths
    // changes every picture after it, and with them what a known seed sends.
    SeededRandom r(7);
    int n = 0;
    for (int panels : kPoolWidths) {
        const QString dirstr = QStringLiteral("%1/text%2.bmp").arg(pool).arg(n++);
        // One picture per panel kind on the line: LD crosses take _LD0, HD1 crosses _HD1.
        for (const auto& [code, rows] : {std::pair{QStringLiteral("LD0"), 16}, std::pair{QStringLiteral("HD1"), 24}}) {
            // A panel is three times as wide as it is high: 48 columns for 16 rows, 72 for 24. The
            // widest text, 15 panels, is 720 or 1080 columns wide.
            QImage img = makeLedImage(panels * 3 * rows, rows);
            // In a five-panel picture of 16 rows, panel 2 stays dark, which is columns 96 to 143.
            // Texts of one to three panels have no dark panel.
            for (int x = 0; x < img.width(); ++x) {
                // Every third panel of the wide ones stays dark: equal chunks
                // get equal acknowledgements.
                if (panels > 4 && (x / (3 * rows)) % 3 == 2)
                    continue;
                for (int y = 0; y < rows; ++y)
                    if (r.chance(0.3))
                        img.setPixel(x, y, kLitIndex);
            }
            if (!writeLedBitmap(img, item::bitmapSetFile(dirstr, code)).ok())
                return;
        }
        m_files->pictures << dirstr;
    }

    // Holds firmware and an animation for both panel kinds on the line. Bytes 4 to 6 of each image
    // repeat the digits of its file name: 0x20, 0x04 and 0x15 for 200415.
    test::ZipBuilder z;
    z.file(QStringLiteral("bin/LD_200415.bin"), firmwareImage(2041, 0x20, 0x04, 0x15))
        .file(QStringLiteral("bin/HD_200415.bin"), firmwareImage(1500, 0x20, 0x04, 0x15))
        .file(QStringLiteral("Config.ini"), "[System]\r\nSummerTime=1\r\nMaxBright=9\r\nMode=3\r\nMonth=4\r\n")
        .file(QStringLiteral("AnimData/5/LD0/5.txtbin"), randomBytes(1006 * 2 + 10, 5))
        .file(QStringLiteral("AnimData/5/LD0/Config.ini"), "[setting]\r\nStaticFrame=4\r\nMirrorID=77\r\n")
        .file(QStringLiteral("AnimData/5/HD1/5.txtbin"), randomBytes(700, 6))
        .file(QStringLiteral("AnimData/5/HD1/Config.ini"), "[setting]\r\nStaticFrame=2\r\nMirrorID=9\r\n");
    m_files->package = m_files->dir.filePath(kPackageName + QStringLiteral(".cross"));
    QFile f(m_files->package);
    const QByteArray zip = z.bytes();
    // A partial write counts as a failure too. The file is closed when the constructor returns, so
    // what is still buffered reaches the disk before a run can read it.
    m_ready = !zip.isEmpty() && f.open(QIODevice::WriteOnly) && f.write(zip) == zip.size();
}

// Defined here because deleting the unique_ptr's content needs the full definition of Files, which
// this source file provides.
Campaign::~Campaign() = default;

namespace {

// Turns a seed into a whole scenario. Every draw comes from one series, so adding, removing or
// reordering a draw changes what all later draws give, and a seed noted earlier then stands for
// another run.
Scenario makeScenario(quint64 seed, const QStringList& pictures)
{
    Scenario s;
    s.seed = seed;
    // Consecutive seeds go through the kinds in turn, so any range of kSendKinds seeds has each
    // kind once.
    s.kind = RunKind(seed % kSendKinds);
    s.lineSeed = seed ^ 0xFA17ull;
    SeededRandom r(seed);

    // A working copy: takeAt removes each serial drawn, so no cross is a target twice.
    QStringList pick = kLineCrosses;
    const int count = r.between(1, 2);
    while (s.targets.size() < count)
        s.targets << pick.takeAt(r.between(0, int(pick.size()) - 1));
    const bool program = s.kind == RunKind::NormalProgram || s.kind == RunKind::StandbyProgram;
    // Two crosses of one kind may run in step, the first as the master.
    if (program && s.targets.size() == 2 && s.targets[0].left(3) == s.targets[1].left(3) && r.chance(0.5))
        s.master = s.targets[0];
    s.language = r.between(0, 3);

    if (program) {
        // A text, an animation and a clock in every program, then anything.
        QList<int> types{kTypeText, r.between(1, 17), kTypeTime};
        // With the three fixed items this makes three to eight in a program.
        const int extra = r.between(0, 5);
        // The 0 is no type code; it stands for an animation, whose number from 1 to 17 is drawn
        // below.
        const int kinds[] = {kTypeText, kTypeText2, kTypeDate, kTypeTime, kTypeTemperature, 0};
        for (int i = 0; i < extra; ++i) {
            const int t = kinds[r.between(0, 5)];
            types << (t == 0 ? r.between(1, 17) : t);
        }
        // Shuffles from the end, swapping each place with itself or an earlier one, so the three
        // fixed types can land anywhere.
        for (int i = int(types.size()) - 1; i > 0; --i)
            types.swapItemsAt(i, r.between(0, i));
        for (int type : types) {
            TheAnimationData d;
            d.nameint = std::uint8_t(type);
            d.inmodeint = std::uint8_t(r.between(0, 10));
            d.outmodeint = std::uint8_t(r.between(0, 10));
            d.inspeed = std::uint8_t(r.between(0, 15));
            d.stoptime = std::uint8_t(r.between(0, 9));
            d.showlab = std::uint8_t(r.between(0, 3));
            d.fontbold = r.chance(0.2) ? 0x10 : 0;
            d.Check_BB = r.chance(0.2);
            d.enabled = r.chance(0.8);
            if (type == kTypeText || type == kTypeText2)
                d.dirstr = pictures[r.between(0, int(pictures.size()) - 1)];
            s.items << d;
            // Both forms are 15 digits long: all zeros, or a 1 followed by 14 random digits, which
            // need not make real dates.
            s.dateWindows << (r.chance(0.7) ? QString(15, u'0') : QString(QChar(u'1')) + digits(r, 14));
        }
        s.ctimeflag = std::uint8_t(r.between(0, 1));
    }
    // The standby program takes 72 digits here and every other kind 112.
    s.timeness = digits(r, s.standby() ? 72 : 112);
    if (r.chance(0.5)) {
        // No switch-off: stop and start are equal, and so are their answers.
        s.timeStop = s.timeStart = QStringLiteral("2400");
    } else {
        s.timeStop = hhmm(r);
        s.timeStart = hhmm(r);
    }
    s.brightness = QString::fromLatin1(brightness::payload(r.between(0, 3), s.standby() ? 1 : 0));
    // One time in five the serial is one that nobody answers to, for which a reported success
    // would be wrong.
    s.enrolSerial = r.chance(0.8) ? kLineCrosses[r.between(0, 2)] : kNobody;
    // Replaces the targets drawn above, so that the log names the cross being enrolled.
    if (s.kind == RunKind::Enrolment)
        s.targets = {s.enrolSerial};

    LineFaults& f = s.faults;
    // Byte rates per byte: a 140-byte chunk frame meets a fault one time in
    // three at the highest rates; the upgrade's 1 KB blocks get a tenth of
    // that, or hardly one would pass and the upload would never get far.
    // Reply rates per reply.
    const double bytes = s.kind == RunKind::Upgrade ? 0.1 : 1.0;
    // Each of the eight rates is zero half of the time, so about one draw in 256 has no fault at
    // all; it is repeated, since such a run would test nothing.
    do {
        f.lostBytes = rate(r, 0.003 * bytes);
        f.flippedBytes = rate(r, 0.003 * bytes);
        f.deadLine = rate(r, 0.0004 * bytes);
        f.lostReplies = rate(r, 0.3);
        f.lateReplies = rate(r, 0.25);
        f.justInTime = rate(r, 0.25);
        f.duplicatedReplies = rate(r, 0.3);
        f.garbledReplies = rate(r, 0.01);
    } while (!f.any());
    return s;
}

// Plays the scenario on a line, a program folder and a state made afresh, so nothing carries over
// from one run to the next. The three branches fill the same Trace, and a run that is broken off
// still returns what it had gathered.
Trace execute(const Scenario& s, const LineFaults& faults, const QString& package, qint64 limitMs)
{
    Trace t;
    QTemporaryDir dir;
    CampaignClock clock(limitMs);
    RadioLine::Options o;
    o.crosses.serials = kLineCrosses;
    (void)VirtualCross::parseVersion(kCrossVersion, o.crosses.version);
    o.faults = faults;
    o.seed = s.lineSeed;
    RadioPort port(clock, o);
    AppState state{ProgramFolder(dir.path())};
    // Each message is set to its own name, so that the success text can be told from the error
    // texts when the final report is checked.
    state.messages.SendingOk = QStringLiteral("SendingOk");
    state.messages.AnswerError = QStringLiteral("AnswerError");
    state.messages.portopenError = QStringLiteral("portopenError");
    // Covers the same numbers, 1 to 17, from which makeScenario draws its animations.
    for (int i = 1; i <= 17; ++i)
        state.animations.enabled.push_back(std::uint8_t(i));
    state.language = kLanguages[s.language];
    Progress progress;
    link::SignLink signLink(port, clock, state);
    // The simulated port is the only one, so detection is switched off and a path is set by hand.
    signLink.setPortDetector({});
    signLink.setManualPort(true);
    signLink.setPortPath(QStringLiteral("radio"));
    signLink.setProgressReporter(&progress);
    const RadioLine& line = port.line();

    // Called after the try block, so that the faults and the time are collected from a run that
    // was broken off as well.
    const auto finish = [&] {
        t.ms = clock.now() - CampaignClock::kStart;
        t.faults = line.faults();
        t.damaged = line.damagedFramesTaken();
        t.replies = line.repliesByLength();
    };

    try {
        if (s.kind == RunKind::Enrolment) {
            link::enrolment::Enrolment enrolment(state, signLink, [] { return kMoment; }, {});
            const auto outcome = enrolment.enrol(s.enrolSerial);
            StepTrace st;
            st.serial = s.enrolSerial;
            st.step = QStringLiteral("enrolment");
            // A success that left just a placeholder counts as failed. The second test is reached
            // only when the first holds.
            st.ok = outcome.ok() && !outcome->placeholder;
            const VirtualCross::Cross* c = crossNamed(line, s.enrolSerial);
            // An enrolment is judged by the clock the cross holds, and kNobody has no cross to
            // look at.
            st.held = c ? c->clock : QByteArray("no such cross");
            st.toMs = clock.now();
            t.steps << st;
            // The file must exist exactly when the enrolment went through; either one without the
            // other is a contradiction.
            if (st.ok != QFile::exists(state.folder.enrolmentFile(s.enrolSerial)))
                t.disagreements << QStringLiteral("enrolment file and outcome differ");
        } else if (s.kind == RunKind::Upgrade) {
            upgrade::DeviceUpgrade up(signLink, clock, state, state.folder);
            up.setSerials(s.targets);
            up.setProgressReporter(&progress);
            const bool anyAnswered = up.checkVersions();
            std::vector<upgrade::UpgradeRow> rows = up.rows();
            // Starts as a failure, so that a run in which no cross answered has a verdict without
            // an upload.
            upgrade::UploadResult result = upgrade::UploadResult::failure(upgrade::UploadStatus::Failed);
            if (anyAnswered) {
                // As the window: a package can be chosen only once a cross answered.
                if (!up.choosePackage(package).ok())
                    t.disagreements << QStringLiteral("the package was refused");
                // Copied again, so that the compatibility judged below is read after the package
                // was chosen.
                rows = up.rows();
                result = up.upload();
            }
            bool allAnswered = true;
            // Stays -1 when the result names none of the rows, and then no row passes as finished
            // before a failure.
            int failedRow = -1;
            for (int i = 0; i < int(rows.size()); ++i) {
                allAnswered = allAnswered && !rows[size_t(i)].current.isEmpty();
                if (rows[size_t(i)].serial == result->failedSerial)
                    failedRow = i;
            }
            for (int i = 0; i < int(rows.size()); ++i) {
                const upgrade::UpgradeRow& row = rows[size_t(i)];
                StepTrace version;
                version.serial = row.serial;
                version.step = QStringLiteral("version");
                version.ok = !row.current.isEmpty();
                version.held = version.ok ? row.current.toUtf8() : QByteArray();
                // The upload is over by now, so every row carries the end of the run as its time.
                version.toMs = clock.now();
                t.steps << version;
                // A cross marked incompatible is left alone on purpose, and
                // the list says so: nothing to judge.
                if (version.ok && row.compatibility != upgrade::Compatibility::Yes)
                    continue;
                // The upload goes past a cross only when it is done with it.
                const bool tried = version.ok;
                StepTrace st;
                st.serial = row.serial;
                st.step = QStringLiteral("upgrade");
                // If the upload stopped at row 1, row 0 is taken as done and row 1 as failed. A
                // cross without a version is failed in any case.
                st.ok = tried && (result.ok() || (failedRow >= 0 && i < failedRow));
                st.held = upgradeHeld(line, row.serial);
                st.toMs = clock.now();
                t.steps << st;
            }
            // velcrest-send's exit status, and the window's colour.
            const bool exitOk =
                anyAnswered && allAnswered && (result.ok() || result.error() == upgrade::UploadStatus::Latest);
            bool allOk = true;
            for (const StepTrace& st : t.steps)
                allOk = allOk && st.ok;
            // An incompatible cross fails the run though nothing failed.
            const bool incompatible = result.error() == upgrade::UploadStatus::Incompatible;
            // Status 0 contradicts any failed step. Status 1 contradicts a list in which every
            // step went well, except when an incompatible cross is the cause.
            if (exitOk ? !allOk : allOk && !incompatible)
                t.disagreements << QStringLiteral("exit status %1 while %2")
                                       .arg(exitOk ? 0 : 1)
                                       .arg(allOk ? QStringLiteral("every cross was upgraded")
                                                  : QStringLiteral("a cross was not upgraded"));
            // Compared only if a cross answered, because without an answer no upload has run.
            const bool green = progress.green();
            if (anyAnswered && green != (result.ok() || result.error() == upgrade::UploadStatus::Latest))
                t.disagreements << QStringLiteral("the window's colour does not match the outcome");
        } else {
            state.programs.selector = s.standby() ? ProgramSelector::Standby : ProgramSelector::Normal;
            // Both program kinds are full sends; the selector set above decides which of the two
            // programs goes out.
            state.send.kind = s.kind == RunKind::Clock        ? velcrest::SendKind::Clock
                              : s.kind == RunKind::Brightness ? velcrest::SendKind::Brightness
                              : s.kind == RunKind::Hours      ? velcrest::SendKind::OpeningHours
                                                              : velcrest::SendKind::FullProgram;
            // Picks the program by the selector, so the selector has to be set first.
            ProgramSlots& program = state.programs.all[size_t(programIndex(state.programs.selector))];
            program.count = int(s.items.size());
            for (int i = 0; i < s.items.size(); ++i) {
                program.items[size_t(i)] = s.items[i];
                state.programs.dateWindows.Tanswer[size_t(i)] = s.dateWindows[i];
            }
            state.programs.dateWindows.Ctimeflag = s.ctimeflag;
            state.send.database.clearTargets();
            for (const QString& target : s.targets)
                (void)state.send.database.add(target); // at most two
            state.send.database.Timeness = s.timeness;
            state.send.database.TimeStop = s.timeStop;
            state.send.database.TimeStart = s.timeStart;
            state.send.database.Brightness = s.brightness;

            // Takes down each step at the moment it ends, while the cross still holds what that
            // step left. It writes straight into the trace, so the steps already finished survive
            // when the run is broken off.
            class Watch : public link::SendObserver {
            public:
                Watch(Trace& t, const RadioLine& line, const link::Clock& clock, bool standby)
                    : m_t(t), m_line(line), m_clock(clock), m_standby(standby), m_from(clock.now())
                {}
                void stepFinished(const link::StepOutcome& o) override
                {
                    StepTrace st;
                    st.serial = o.serial;
                    st.step = link::sendStepName(o.step);
                    st.ok = o.ok();
                    st.held = stepHeld(m_line, o.serial, o.step, m_standby);
                    st.fromMs = m_from;
                    // The end of one step is the start of the next, so the windows join without a
                    // gap. fromMs has to be read before this line moves m_from on.
                    st.toMs = m_from = m_clock.now();
                    st.answered = o.step != link::SendStep::StartDisplay;
                    // The history step is left out of the trace, but its time has already moved
                    // m_from on.
                    if (o.step != link::SendStep::History)
                        m_t.steps << st;
                }

            private:
                Trace& m_t;
                const RadioLine& m_line;
                const link::Clock& m_clock;
                bool m_standby;
                qint64 m_from;
            } watch(t, line, clock, s.standby());

            Recorder recorder;
            link::SendSequence sequence(signLink, state);
            sequence.setNow([] { return kMoment; });
            sequence.setMaster(s.master);
            // Observer and recorder must be in place before sendToTargets, which does the whole
            // send in one call.
            sequence.setObserver(&watch);
            sequence.setRecorder(&recorder);
            const link::SendSummary summary = sequence.sendToTargets();

            // The final state: the window's colour and text, velcrest-send's
            // exit status and the history's outcome row of each cross.
            const bool green = progress.green();
            if (green != summary.allOk())
                t.disagreements << QStringLiteral("the window is %1 but %2")
                                       .arg(green ? QStringLiteral("green") : QStringLiteral("red"))
                                       .arg(summary.allOk() ? QStringLiteral("every step went through")
                                                            : QStringLiteral("a step failed"));
            // Colour and text are checked against each other as well: the success text must appear
            // in green and no other text may.
            if (green != (progress.text == state.messages.SendingOk))
                t.disagreements << QStringLiteral("the window says %1 in %2")
                                       .arg(progress.text, green ? QStringLiteral("green") : QStringLiteral("red"));
            // Worked out from the recorded steps, independently of the summary it is compared
            // with.
            bool everyStep = true;
            for (const StepTrace& st : t.steps)
                everyStep = everyStep && st.ok;
            if (summary.allOk() != everyStep)
                t.disagreements
                    << QStringLiteral("exit status %1 while the steps say otherwise").arg(summary.allOk() ? 0 : 1);
            for (const QString& target : s.targets) {
                bool crossSteps = true;
                for (const StepTrace& st : t.steps)
                    if (st.serial == target)
                        crossSteps = crossSteps && st.ok;
                // The default is the opposite of what the steps say, so a target with no recorded
                // outcome is reported too.
                if (recorder.outcomes.value(target, !crossSteps) != crossSteps)
                    t.disagreements << QStringLiteral("history row of %1 says %2")
                                           .arg(target, recorder.outcomes.value(target) ? QStringLiteral("sent")
                                                                                        : QStringLiteral("failed"));
            }
        }
    } catch (const RunAborted&) {
        t.hung = true;
    }
    finish();
    return t;
}

// A reply changed in bytes the sender takes as they come: the version of a
// version reply, the verdict of a status reply, an acknowledgement byte.
bool uncheckable(const InjectedFault& f)
{
    // One changed byte in such a place is enough. A status reply changed at offset 3 alone gives
    // false, so it is not accepted as the explanation of a wrong success.
    for (int at : f.changed) {
        if (f.replyLength == link::wire::kVersionReplyLength && at >= 15 && at <= 18)
            return true;
        if ((f.replyLength == link::wire::kStatusReplyLength && at == 15) || f.replyLength == 1)
            return true;
    }
    return false;
}

// Adds the worst case of every reply to the time of the run without faults. With kSlackMs at 4700,
// a one-byte acknowledgement adds 5 * 9700 = 48500 ms, a status reply 3 * 12700 = 38100 ms and a
// version reply 9700 ms.
qint64 boundFor(const Trace& clean)
{
    // Every answered frame of a run without faults may need all its attempts,
    // each waiting in full; nothing else may take longer.
    qint64 bound = clean.ms;
    for (auto it = clean.replies.cbegin(); it != clean.replies.cend(); ++it) {
        const int length = it.key();
        const int attempts = length == 1 ? 5 : length == link::wire::kStatusReplyLength ? 3 : 1;
        const int wait = length == 1 || length == link::wire::kVersionReplyLength ? 5000 : 8000;
        // The cast comes first so that the whole product is worked out in 64 bits.
        bound += qint64(it.value()) * attempts * (wait + kSlackMs);
    }
    return bound;
}

} // namespace

int RunResult::injected() const
{
    int n = 0;
    for (int f : faults)
        n += f;
    return n;
}

QJsonObject RunResult::toJson() const
{
    QJsonArray f;
    for (int n : faults)
        f.append(n);
    QJsonArray fs;
    for (const FalseSuccess& x : falseSuccesses)
        fs.append(QJsonObject{
            {u"serial"_qs, x.serial}, {u"step"_qs, x.step}, {u"unseen"_qs, int(x.unseen)}, {u"why"_qs, x.why}});
    // The seed is written as text because a JSON number is read as a double, which cannot hold
    // every 64-bit value exactly.
    return QJsonObject{{u"seed"_qs, QString::number(seed)},
                       {u"kind"_qs, int(kind)},
                       {u"faultRates"_qs, faultRates},
                       {u"faults"_qs, f},
                       {u"steps"_qs, steps},
                       {u"acknowledged"_qs, acknowledged},
                       {u"falseSuccesses"_qs, fs},
                       {u"falseFailures"_qs, falseFailures},
                       {u"disagreements"_qs, QJsonArray::fromStringList(disagreements)},
                       {u"hung"_qs, hung},
                       {u"ms"_qs, ms},
                       {u"cleanMs"_qs, cleanMs},
                       {u"boundMs"_qs, boundMs}};
}

// Reads back what toJson wrote; the keys must match by name. A missing key gives zero, false or an
// empty value.
RunResult RunResult::fromJson(const QJsonObject& o)
{
    RunResult r;
    r.seed = o[u"seed"].toString().toULongLong();
    r.kind = RunKind(o[u"kind"].toInt());
    r.faultRates = o[u"faultRates"].toString();
    const QJsonArray f = o[u"faults"].toArray();
    // Bounded by both lengths, so a shorter list leaves the other counts as they are and a longer
    // one cannot write past the array.
    for (int i = 0; i < InjectedFault::kKinds && i < f.size(); ++i)
        r.faults[size_t(i)] = f[i].toInt();
    r.steps = o[u"steps"].toInt();
    r.acknowledged = o[u"acknowledged"].toInt();
    for (const QJsonValue& v : o[u"falseSuccesses"].toArray()) {
        const QJsonObject x = v.toObject();
        r.falseSuccesses << FalseSuccess{x[u"serial"].toString(), x[u"step"].toString(),
                                         FalseSuccess::Unseen(x[u"unseen"].toInt()), x[u"why"].toString()};
    }
    r.falseFailures = o[u"falseFailures"].toInt();
    for (const QJsonValue& v : o[u"disagreements"].toArray())
        r.disagreements << v.toString();
    r.hung = o[u"hung"].toBool();
    r.ms = qint64(o[u"ms"].toDouble());
    r.cleanMs = qint64(o[u"cleanMs"].toDouble());
    r.boundMs = qint64(o[u"boundMs"].toDouble());
    return r;
}

// Runs one seed and judges it. Log lines are gathered only when the caller passes a list, and they
// do not affect the result.
RunResult Campaign::run(quint64 seed, QStringList* log)
{
    RunResult r;
    r.seed = seed;
    const Scenario s = makeScenario(seed, m_files->pictures);
    r.kind = s.kind;
    r.faultRates = s.faults.toString();

    // The same send without faults: what the crosses must hold, and how long it takes.
    const Trace clean = execute(s, LineFaults{}, m_files->package, 24 * 3600 * 1000);
    r.cleanMs = clean.ms;
    r.boundMs = boundFor(clean);
    // The clock gives up well beyond the bound, so a run that is slightly too long still ends and
    // shows its true time. With a bound of 100000 ms it is broken off past 260000.
    const Trace t = execute(s, s.faults, m_files->package, 2 * r.boundMs + 60000);
    r.ms = t.ms;
    // A run that ended by itself but took longer than the bound also counts as hung.
    r.hung = t.hung || t.ms > r.boundMs;
    r.disagreements = t.disagreements;
    if (clean.hung || !clean.disagreements.isEmpty())
        r.disagreements << QStringLiteral("the run without faults went wrong: %1").arg(clean.disagreements.join(u';'));
    for (const InjectedFault& f : t.faults)
        ++r.faults[size_t(f.kind)];

    // The pointers lead into clean.steps, which stays unchanged as long as the map is in use.
    std::map<std::pair<QString, QString>, const StepTrace*> expected;
    for (const StepTrace& st : clean.steps)
        expected[{st.serial, st.step}] = &st;
    // Goes through the steps of the run with faults; one it did not get to is not counted.
    for (const StepTrace& st : t.steps) {
        ++r.steps;
        if (st.ok)
            ++r.acknowledged;
        const auto it = expected.find({st.serial, st.step});
        if (it == expected.end()) {
            r.disagreements << QStringLiteral("%1 %2 has no counterpart without faults").arg(st.serial, st.step);
            continue;
        }
        const StepTrace& want = *it->second;
        // The step must also have worked without faults. Enrolling kNobody gives "no such cross"
        // both times, and without this test its rightly reported failure would look like a false
        // one.
        const bool intact = want.ok && st.held == want.held;
        if (st.ok && !intact) {
            FalseSuccess fs;
            fs.serial = st.serial;
            fs.step = st.step;
            // Collects the damaged frames taken by any cross during this step, not just by its
            // target.
            QStringList damaged;
            for (const link::DamagedFrameTaken& d : t.damaged)
                if (d.timeMs >= st.fromMs && d.timeMs <= st.toMs)
                    damaged << d.frame;
            QStringList garbled;
            for (const InjectedFault& f : t.faults)
                if (f.kind == InjectedFault::GarbledReply && f.timeMs >= st.fromMs && f.timeMs <= st.toMs &&
                    f.frame.startsWith(st.serial) && uncheckable(f))
                    garbled << f.frame;
            // The first explanation that fits is kept: no answer exists, then a damaged frame,
            // then a reply changed where it cannot be checked.
            if (!st.answered) {
                fs.unseen = FalseSuccess::NoAnswer;
                fs.why = QStringLiteral("it has no answer to wait for");
            } else if (!damaged.isEmpty()) {
                fs.unseen = FalseSuccess::DamagedFrame;
                fs.why = QStringLiteral("a cross took a damaged frame: %1").arg(damaged.join(QStringLiteral("; ")));
            } else if (!garbled.isEmpty()) {
                fs.unseen = FalseSuccess::UncheckedReply;
                fs.why = QStringLiteral("a reply changed where nothing checks it: %1")
                             .arg(garbled.join(QStringLiteral("; ")));
            } else {
                fs.why = QStringLiteral("the cross holds other bytes than without faults");
            }
            r.falseSuccesses << fs;
        } else if (!st.ok && intact) {
            // The bytes arrived but the step was reported as failed, as happens when the replies
            // are lost. These are just counted.
            ++r.falseFailures;
        }
    }

    if (log) {
        QStringList& l = *log;
        l << QStringLiteral("seed %1: %2 to %3%4")
                 .arg(seed)
                 .arg(runKindName(s.kind), s.targets.join(QStringLiteral(", ")),
                      s.master.isEmpty() ? QString() : QStringLiteral(" (master %1)").arg(s.master));
        if (!s.items.isEmpty()) {
            QStringList items;
            for (const TheAnimationData& d : s.items)
                items << QString::number(d.nameint);
            l << QStringLiteral("items (type codes): %1").arg(items.join(u' '));
        }
        l << QStringLiteral("faults: %1").arg(r.faultRates);
        // Gives the seed of the line, which differs from the campaign seed in the first log line.
        l << QStringLiteral("the same line with velcrest-cross: velcrest-cross --serial %1 --seed %2 --faults %3")
                 .arg(kLineCrosses.join(QStringLiteral(" --serial ")))
                 .arg(s.lineSeed)
                 .arg(r.faultRates);
        for (const InjectedFault& f : t.faults)
            l << QStringLiteral("  %1 ms  %2  %3: %4")
                     .arg(f.timeMs - CampaignClock::kStart, 7)
                     .arg(link::faultKindName(f.kind), f.frame, f.detail);
        for (const link::DamagedFrameTaken& d : t.damaged)
            l << QStringLiteral("  %1 ms  damaged frame taken: %2")
                     .arg(d.timeMs - CampaignClock::kStart, 7)
                     .arg(d.frame);
        for (const StepTrace& st : t.steps) {
            // Looked up again, since the loop above kept no verdict per step; a step without a
            // counterpart shows as not intact.
            const auto it = expected.find({st.serial, st.step});
            const bool intact = it != expected.end() && it->second->ok && st.held == it->second->held;
            l << QStringLiteral("  %1 ms  %2 %3: %4, %5")
                     .arg(st.toMs - CampaignClock::kStart, 7)
                     .arg(st.serial, st.step, st.ok ? QStringLiteral("reported ok") : QStringLiteral("reported failed"),
                          intact ? QStringLiteral("received intact") : QStringLiteral("not received intact"));
        }
        for (const QString& d : r.disagreements)
            l << QStringLiteral("  disagreement: %1").arg(d);
        for (const FalseSuccess& fs : r.falseSuccesses)
            l << QStringLiteral("  FALSE SUCCESS%1: %2 %3 (%4)")
                     .arg(fs.unseen != FalseSuccess::Seen ? QStringLiteral(" (unseen by the protocol)") : QString(),
                          fs.serial, fs.step, fs.why);
        l << QStringLiteral("%1 ms with faults, %2 ms without, bound %3 ms%4")
                 .arg(r.ms)
                 .arg(r.cleanMs)
                 .arg(r.boundMs)
                 .arg(r.hung ? QStringLiteral(": HUNG") : QString());
    }
    return r;
}

} // namespace velcrest::faults
