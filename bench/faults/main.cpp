// bench-fault-campaign: seeded runs of every kind of send over a radio line
// that loses, garbles, delays and repeats, each compared step by step with
// the same send without faults. Prints the figures; exits with 1 when the
// program claimed a step it did not deliver (other than what the protocol
// cannot see), disagreed with itself, hung or crashed.
#include "Campaign.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QProcess>
#include <QTextStream>

#include <memory>
#include <vector>

using namespace velcrest::faults;
using velcrest::link::InjectedFault;

namespace {

// A worker that says nothing for this long is stuck in a run (real time).
constexpr int kWorkerSilenceMs = 120000;

// A seed that gets an answer lands in runs and a lost one in crashed or killed. The seeds of a
// worker that gave up before starting land in none of the three, so report() finds them by
// comparing the size of runs with the number asked for.
struct Totals {
    QList<RunResult> runs;
    QList<quint64> crashed;
    QList<quint64> killed; // stuck: no word within kWorkerSilenceMs
};

// Whole minutes and seconds are cut, not rounded: 125900 ms gives "2 min 5 s". Below a minute one
// decimal is rounded, so 59999 ms prints as "60.0 s".
QString duration(qint64 ms)
{
    return ms >= 60000 ? QStringLiteral("%1 min %2 s").arg(ms / 60000).arg((ms % 60000) / 1000)
                       : QStringLiteral("%1 s").arg(double(ms) / 1000, 0, 'f', 1);
}

// Speaks the line protocol that runWorkers() reads from stdout: "begin SEED", then the result as
// one line of JSON. One Campaign serves the whole stretch, so its files are prepared once per
// process.
int worker(quint64 first, quint64 count, QTextStream& out)
{
    Campaign campaign;
    if (!campaign.ready()) {
        out << "error: cannot prepare the campaign's files" << Qt::endl;
        // Leaving with a nonzero code before any "begin" is what tells runWorkers() not to start
        // this stretch again.
        return 2;
    }
    for (quint64 seed = first; seed < first + count; ++seed) {
        // Qt::endl flushes, so the parent knows the seed before the run starts. Without that, a
        // crash inside the run could not be pinned to its seed.
        out << "begin " << seed << Qt::endl;
        // Compact JSON holds no line breaks, which the parent needs because it takes each line as
        // one message.
        out << QJsonDocument(campaign.run(seed).toJson()).toJson(QJsonDocument::Compact) << Qt::endl;
    }
    return 0;
}

// One worker process per job, each on its own stretch of seeds; a worker
// that crashes or sticks is replaced by one starting at the run after it.
Totals runWorkers(quint64 first, quint64 runs, int jobs, QTextStream& err)
{
    // The seeds still to do are next up to, but not including, end. A job without a process is
    // finished.
    struct Job {
        std::unique_ptr<QProcess> process;
        quint64 next = 0; // first seed not yet done
        quint64 end = 0;
        quint64 running = 0;
        bool inRun = false;
        QElapsedTimer quiet;
        QByteArray pending;
    };
    Totals totals;
    std::vector<Job> list;
    // Rounded up, so that no more than the wanted number of jobs comes out: 10 runs over 4 jobs
    // give a share of 3 and stretches of 3, 3, 3 and 1. With fewer runs than jobs the share is 1
    // and fewer workers start. It must not be 0, or the loop below would not advance.
    const quint64 share = (runs + quint64(jobs) - 1) / quint64(jobs);
    for (quint64 from = first; from < first + runs; from += share) {
        Job j;
        j.next = from;
        j.end = qMin(first + runs, from + share);
        list.push_back(std::move(j));
    }
    // Used for the first start and for each replacement: the new worker gets whatever is left from
    // next on, passed as first seed and count.
    const auto start = [&](Job& j) {
        j.process = std::make_unique<QProcess>();
        // Only stdout carries the protocol; what a worker writes to stderr goes straight to this
        // process's own.
        j.process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        j.process->start(QCoreApplication::applicationFilePath(),
                         {QStringLiteral("--worker"), QString::number(j.next), QString::number(j.end - j.next)});
        j.inRun = false;
        j.quiet.start();
    };
    for (Job& j : list)
        start(j);
    qint64 done = 0;
    QElapsedTimer wall;
    wall.start();
    for (;;) {
        bool busy = false;
        for (Job& j : list) {
            if (!j.process)
                continue;
            busy = true;
            // No event loop runs here, so this call is what moves the process's output and state
            // along. It waits at most 20 ms, which keeps the loop from spinning yet lets the other
            // jobs have their turn.
            j.process->waitForReadyRead(20);
            j.pending += j.process->readAllStandardOutput();
            qsizetype nl;
            // A read may stop in the middle of a line; the unfinished part stays in pending until
            // its newline arrives.
            while ((nl = j.pending.indexOf('\n')) >= 0) {
                const QByteArray line = j.pending.left(nl).trimmed();
                j.pending.remove(0, nl + 1);
                j.quiet.restart();
                if (line.startsWith("begin ")) {
                    j.running = line.mid(6).toULongLong();
                    j.inRun = true;
                } else if (line.startsWith('{')) {
                    totals.runs << RunResult::fromJson(QJsonDocument::fromJson(line).object());
                    // Moves on only once the result is in, so a worker lost between two runs is
                    // replaced at the first seed without one.
                    j.next = j.running + 1;
                    j.inRun = false;
                    if (++done % 100 == 0)
                        err << done << " runs, " << duration(wall.elapsed()) << Qt::endl;
                } else if (!line.isEmpty()) {
                    err << line << Qt::endl;
                }
            }
            // Silence counts only between a "begin" and its result; the time a worker takes to
            // prepare is not measured.
            const bool stuck = j.inRun && j.quiet.elapsed() > kWorkerSilenceMs;
            if (stuck) {
                j.process->kill();
                // Waiting lets the state become NotRunning, so the block below handles the killed
                // worker in this same pass.
                j.process->waitForFinished();
            }
            if (j.process->state() == QProcess::NotRunning) {
                if (j.inRun) {
                    (stuck ? totals.killed : totals.crashed) << j.running;
                    // The lost seed is skipped, since starting at it again could end the same way.
                    // If seeds 1 to 10 are the stretch and seed 4 crashes, the next worker gets
                    // first seed 5 and count 6.
                    j.next = j.running + 1;
                } else if (j.next < j.end && j.process->exitStatus() == QProcess::NormalExit &&
                           j.process->exitCode() != 0) {
                    // The worker could not start its runs: no use trying again.
                    j.next = j.end;
                }
                // Dropping the process marks the job as done unless start() gives it a new one;
                // the outer loop ends after a pass that finds no process at all.
                j.process.reset();
                if (j.next < j.end)
                    start(j);
            }
        }
        if (!busy)
            break;
    }
    return totals;
}

// Prints the figures and returns the exit code of the program. Both a full campaign and the replay
// of one seed end here.
int report(const Totals& t, quint64 first, quint64 runs, qint64 wallMs, QTextStream& out)
{
    std::array<int, InjectedFault::kKinds> faults{};
    std::array<int, kSendKinds> kinds{};
    int steps = 0, acknowledged = 0, falseFailures = 0;
    QStringList claimed, unseen, disagreements, hung;
    // Indexed by FalseSuccess::Unseen, so it needs one place for each of its values. Place 0
    // counts the Seen ones, which are printed through claimed instead.
    std::array<int, 4> unseenWhy{};
    const RunResult* slowest = nullptr;
    const RunResult* longest = nullptr;
    for (const RunResult& r : t.runs) {
        ++kinds[size_t(r.kind)];
        for (int i = 0; i < InjectedFault::kKinds; ++i)
            faults[size_t(i)] += r.faults[size_t(i)];
        steps += r.steps;
        acknowledged += r.acknowledged;
        falseFailures += r.falseFailures;
        const QString where = QStringLiteral("seed %1 (%2)").arg(r.seed).arg(runKindName(r.kind));
        for (const FalseSuccess& f : r.falseSuccesses) {
            (f.unseen != FalseSuccess::Seen ? unseen : claimed)
                << QStringLiteral("%1: %2 %3, %4").arg(where, f.serial, f.step, f.why);
            ++unseenWhy[size_t(f.unseen)];
        }
        for (const QString& d : r.disagreements)
            disagreements << QStringLiteral("%1: %2").arg(where, d);
        if (r.hung)
            hung << QStringLiteral("%1: %2 simulated, bound %3").arg(where, duration(r.ms), duration(r.boundMs));
        // Ranks by the ratio to the fault-free time, not by length: 30 s against 10 s (x3.0) beats
        // 40 s against 20 s (x2.0), though the latter may be the longest. A run with no fault-free
        // time is left out, as it would divide by zero. On a tie the earlier run stays.
        if (r.cleanMs > 0 &&
            (!slowest || double(r.ms) / double(r.cleanMs) > double(slowest->ms) / double(slowest->cleanMs)))
            slowest = &r;
        if (!longest || r.ms > longest->ms)
            longest = &r;
    }
    // Killed workers are counted as hangs too, but with the real time they were silent, as no
    // simulated time came back from them.
    for (quint64 s : t.killed)
        hung << QStringLiteral("seed %1: no word from the run for %2").arg(s).arg(duration(kWorkerSilenceMs));

    const auto list = [&](const QStringList& lines) {
        for (const QString& line : lines)
            out << "    " << line << '\n';
    };
    out << "fault campaign: " << t.runs.size() << " runs of " << runs << " (seeds " << first << " to "
        << first + runs - 1 << ") in " << duration(wallMs) << '\n';
    out << "  sends:";
    for (int k = 0; k < kSendKinds; ++k)
        out << (k ? ", " : " ") << runKindName(RunKind(k)) << ' ' << kinds[size_t(k)];
    out << '\n';
    int injected = 0;
    for (int f : faults)
        injected += f;
    out << "faults injected: " << injected << " (";
    for (int i = 0; i < InjectedFault::kKinds; ++i)
        out << (i ? ", " : "") << faultKindName(InjectedFault::Kind(i)) << ' ' << faults[size_t(i)];
    out << ")\n";
    out << "steps: " << steps << ", reported acknowledged " << acknowledged << ", reported failed "
        << steps - acknowledged << '\n';
    out << "false successes: " << claimed.size() << '\n';
    list(claimed);
    out << "false successes the protocol cannot see: " << unseen.size() << " (a cross took a frame the line had "
        << "changed and answered as if intact: " << unseenWhy[FalseSuccess::DamagedFrame]
        << "; a reply changed where nothing checks it: " << unseenWhy[FalseSuccess::UncheckedReply]
        << "; a step with no answer, Startdisplay: " << unseenWhy[FalseSuccess::NoAnswer] << ")\n";
    list(unseen);
    out << "false failures: " << falseFailures << " (reported failed, yet the cross holds the step intact)\n";
    out << "final state disagreeing with the steps: " << disagreements.size() << '\n';
    list(disagreements);
    out << "hangs: " << hung.size() << ", crashes: " << t.crashed.size() << '\n';
    list(hung);
    for (quint64 s : t.crashed)
        out << "    seed " << s << " crashed\n";
    if (slowest)
        out << "slowest against its fault-free time: seed " << slowest->seed << " (" << runKindName(slowest->kind)
            << "), " << duration(slowest->ms) << " with faults, " << duration(slowest->cleanMs) << " without (x"
            << QString::number(double(slowest->ms) / double(slowest->cleanMs), 'f', 1) << "), bound "
            << duration(slowest->boundMs) << '\n';
    if (longest)
        out << "longest: seed " << longest->seed << " (" << runKindName(longest->kind) << "), " << duration(longest->ms)
            << " with faults, " << duration(longest->cleanMs) << " without, bound " << duration(longest->boundMs)
            << '\n';
    out << "replay one: bench-fault-campaign --seed SEED\n";
    out.flush();
    // Unseen false successes and false failures are printed but do not fail the campaign. The
    // comparison with runs catches seeds that brought no result without being listed as a crash or
    // a hang.
    const bool good = claimed.isEmpty() && disagreements.isEmpty() && hung.isEmpty() && t.crashed.isEmpty() &&
                      quint64(t.runs.size()) == runs;
    return good ? 0 : 1;
}

} // namespace

// Runs in one of three ways: as a worker for another copy of itself, as the replay of one seed, or
// as the parent that shares out a campaign.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Seeded fault campaign: every kind of send over a faulty radio line, in-process on a fake "
                       "clock, each run compared step by step with the same send without faults."));
    parser.addHelpOption();
    const QCommandLineOption runsOpt(QStringLiteral("runs"), QStringLiteral("Number of runs (default 2000)."),
                                     QStringLiteral("N"), QStringLiteral("2000"));
    const QCommandLineOption firstOpt(QStringLiteral("first-seed"), QStringLiteral("First seed (default 1)."),
                                      QStringLiteral("S"), QStringLiteral("1"));
    const QCommandLineOption jobsOpt(QStringLiteral("jobs"), QStringLiteral("Worker processes (default 1)."),
                                     QStringLiteral("J"), QStringLiteral("1"));
    const QCommandLineOption seedOpt(QStringLiteral("seed"), QStringLiteral("Replay this one run and tell its story."),
                                     QStringLiteral("S"));
    const QCommandLineOption workerOpt(QStringLiteral("worker"), QStringLiteral("(internal) run seeds FIRST, COUNT."),
                                       QStringLiteral("FIRST"));
    parser.addOptions({runsOpt, firstOpt, jobsOpt, seedOpt, workerOpt});
    parser.process(app);

    bool ok = true;
    // Each conversion writes its own good flag and is then folded into ok, so a later valid number
    // cannot hide an earlier bad one.
    const auto number = [&](const QCommandLineOption& o) {
        bool good = false;
        const quint64 v = parser.value(o).toULongLong(&good);
        ok = ok && good;
        return v;
    };

    // The option takes one value, the first seed; the count follows as a positional argument, in
    // the order start() passes them.
    if (parser.isSet(workerOpt)) {
        const quint64 first = number(workerOpt);
        const quint64 count = parser.positionalArguments().value(0).toULongLong(&ok);
        return ok ? worker(first, count, out) : 2;
    }
    if (parser.isSet(seedOpt)) {
        const quint64 seed = number(seedOpt);
        if (!ok) {
            err << "bench-fault-campaign: --seed wants a number" << Qt::endl;
            return 2;
        }
        // The replay runs in this very process, without a worker between, so a crash or a hang
        // here shows directly.
        Campaign campaign;
        if (!campaign.ready())
            return 2;
        QStringList story;
        const RunResult r = campaign.run(seed, &story);
        for (const QString& line : story)
            out << line << '\n';
        // Wrapped as a campaign of one, so the replay is judged by the same rules and gives the
        // same kind of exit code. The real time is not measured and prints as "0.0 s".
        Totals t;
        t.runs << r;
        out << '\n';
        return report(t, seed, 1, 0, out);
    }
    const quint64 runs = number(runsOpt);
    const quint64 first = number(firstOpt);
    const int jobs = int(number(jobsOpt));
    // runWorkers() relies on these limits: it divides by jobs, and report() names first + runs - 1
    // as the last seed, which needs at least one run.
    if (!ok || runs == 0 || jobs < 1 || jobs > 16) {
        err << "bench-fault-campaign: --runs, --first-seed and --jobs want numbers (jobs 1 to 16)" << Qt::endl;
        return 2;
    }
    QElapsedTimer wall;
    wall.start();
    const Totals t = runWorkers(first, runs, jobs, err);
    return report(t, first, runs, wall.elapsed(), out);
}
