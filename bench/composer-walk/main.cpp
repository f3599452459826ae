// The composer walk's long run: seeded random sequences of user actions against
// the model, shared out over several processes. Prints every failing seed with
// its shortened actions, then the figure and the time.
//   bench-composer-walk --runs 20000 --jobs 8 [--first 1] [--length 50]
#include "ComposerWalk.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QProcess>
#include <QTextStream>
#include <cstdio>

using namespace velcrest::test;

// Serves as both parent and worker: with one process it walks the seeds itself, with more it
// starts copies of itself and adds up their results. The environment is set before QApplication is
// made, because its constructor loads the platform plugin.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The walk's program folder takes its language files from the source tree.
    if (qEnvironmentVariableIsEmpty("VELCREST_DATA"))
        qputenv("VELCREST_DATA", VELCREST_SOURCE_DATA);
    QApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption runs(QStringLiteral("runs"), QStringLiteral("sequences"), QStringLiteral("n"),
                                  QStringLiteral("20000"));
    const QCommandLineOption first(QStringLiteral("first"), QStringLiteral("first seed"), QStringLiteral("seed"),
                                   QStringLiteral("1"));
    const QCommandLineOption length(QStringLiteral("length"), QStringLiteral("actions per sequence"),
                                    QStringLiteral("n"), QStringLiteral("50"));
    const QCommandLineOption jobs(QStringLiteral("jobs"), QStringLiteral("processes"), QStringLiteral("n"),
                                  QStringLiteral("1"));
    parser.addOptions({runs, first, length, jobs});
    parser.addHelpOption();
    // Ends the process itself on --help or an unknown option.
    parser.process(app);
    const int count = parser.value(runs).toInt();
    const quint32 seed = parser.value(first).toUInt();
    const int actions = parser.value(length).toInt();
    // Zero, a negative number or text that is no number all become one process.
    const int processes = std::max(1, parser.value(jobs).toInt());
    QTextStream out(stdout);
    QElapsedTimer timer;
    timer.start();

    int failed = 0;
    if (processes == 1) {
        QStringList report;
        failed = walk::runMany(seed, count, actions, report);
        for (const QString& r : report)
            out << r;
    } else {
        // Each process takes its own range of seeds and reports like this one.
        QList<QProcess*> children;
        // Rounded up so that no seed is left over. Ten sequences over four processes give shares
        // of 3, 3, 3 and 1; five over four give 2, 2 and 1, and the loop stops before a fourth
        // child.
        const int share = (count + processes - 1) / processes;
        for (int i = 0; i < processes && i * share < count; ++i) {
            auto* p = new QProcess(&app);
            p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            // No --jobs is passed, so the child falls back to one process and starts no children.
            // With first seed 1 and a share of 2500, the second child begins at seed 2501.
            p->start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--runs"), QString::number(std::min(share, count - i * share)),
                      QStringLiteral("--first"), QString::number(seed + quint32(i * share)), QStringLiteral("--length"),
                      QString::number(actions)});
            children << p;
        }
        // Waiting in the order of starting prints the failures in the order of the seed ranges.
        for (QProcess* p : children) {
            p->waitForFinished(-1);
            const QString text = QString::fromUtf8(p->readAllStandardOutput());
            for (const QString& line : text.split(u'\n')) {
                // Field 3 of "result: 2500 sequences, 3 failed, ..." is the 3. The wording of the
                // line printed at the end must keep that position.
                if (line.startsWith(QLatin1String("result: ")))
                    failed += line.section(u' ', 3, 3).toInt();
                else if (!line.isEmpty())
                    out << line << '\n';
            }
            // A crashed child may not have printed its result, so the crash itself counts as a
            // failure.
            if (p->exitStatus() != QProcess::NormalExit)
                ++failed;
        }
    }
    out << "result: " << count << " sequences, " << failed << " failed, " << actions << " actions each, "
        << QString::number(timer.elapsed() / 1000.0, 'f', 1) << " s\n";
    return failed == 0 ? 0 : 1;
}
