// velcrest-send against a cross that loses frames or never answers, and the
// command line's own errors.
#include "SendProcesses.h"
#include "core/history/HistoryStore.h"

#include <QEventLoop>
#include <QProcess>
#include <QtTest>

using namespace velcrest;
using namespace velcrest::test;

namespace {

// What an answered frame may wait in real time: the longest the command line allows.
constexpr int kAnswerWaitMs = 60000;
// Past the wait for an answer and the quiet the link keeps after an unanswered attempt.
constexpr int kPastTheWaitMs = 2 * kAnswerWaitMs;

struct PacedRun {
    Run run;
    int ignored = 0;
};

// velcrest-send on a clock that the cross moves on: each frame the cross
// ignores puts the sender's clock past its wait, so that the attempt times out
// at once, while a frame the cross answers waits for the answer whatever else
// the machine is doing. No outcome hangs on the machine's speed.
PacedRun sendPacedByCross(const QString& folder, const QStringList& args, CrossProcess& cross)
{
    QProcess sender;
    QProcess& told = cross.process();
    PacedRun r;
    QByteArray pending;
    const QByteArray ignoredHere = "ignored " + kLd.toLatin1() + ' ';
    QObject::connect(&told, &QProcess::readyReadStandardOutput, [&] {
        pending += told.readAllStandardOutput();
        for (qsizetype nl = pending.indexOf('\n'); nl >= 0; nl = pending.indexOf('\n')) {
            const QByteArray line = pending.left(nl);
            pending.remove(0, nl + 1);
            if (line.startsWith(ignoredHere)) {
                ++r.ignored;
                sender.write(QByteArray::number(kPastTheWaitMs) + '\n');
            }
        }
    });
    QEventLoop ended;
    QObject::connect(&sender, &QProcess::finished, &ended, &QEventLoop::quit);
    sender.start(bin(QStringLiteral("velcrest-send")),
                 QStringList{QStringLiteral("--program-folder"), folder, QStringLiteral("--port"), cross.device,
                             QStringLiteral("--clock-input"), QStringLiteral("--ack-timeout"),
                             QString::number(kAnswerWaitMs)} +
                     args);
    if (!sender.waitForStarted())
        return r;
    ended.exec();
    r.run.exitCode = sender.exitCode();
    r.run.lines = QString::fromUtf8(sender.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    r.run.errors = QString::fromUtf8(sender.readAllStandardError());
    return r;
}

} // namespace

class TestVelcrestSendFaults : public QObject {
    Q_OBJECT
private slots:
    // Four frames lost: the fifth attempt gets through. Five lost: the
    // opening hours fail in red and the stop and start times still go.
    void attemptsPerFrame_data()
    {
        QTest::addColumn<int>("lost");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("hours");
        QTest::newRow("four lost") << 4 << 0 << "LD010-0006 hours: ok";
        QTest::newRow("five lost") << 5 << 1
                                   << "LD010-0006 hours: failed, no answer (no acknowledgement after 5 attempts)";
    }
    void attemptsPerFrame()
    {
        QFETCH(int, lost);
        QFETCH(int, exitCode);
        QFETCH(QString, hours);
        Folder f;
        CrossProcess cross({QStringLiteral("--fail-frames"), QString::number(lost), QStringLiteral("--tell-frames")});
        const PacedRun paced = sendPacedByCross(f.dir.path(), {QStringLiteral("hours")}, cross);
        const Run& r = paced.run;
        QCOMPARE(paced.ignored, lost);
        QCOMPARE(r.exitCode, exitCode);
        QCOMPARE(r.lines.value(0), hours);
        QCOMPARE(r.lines.value(1), QStringLiteral("LD010-0006 stop-time: ok"));
        QCOMPARE(r.lines.value(2), QStringLiteral("LD010-0006 start-time: ok"));
        QCOMPARE(cross.stop()[u"stopTime"_qs].toString().size(), 4);
    }

    // A cross that never answers: every step is tried, the last one (the
    // start time) ends in red and no success text follows.
    void silentCross()
    {
        Folder f;
        CrossProcess cross({QStringLiteral("--silent")});
        const Run r =
            send(f.dir.path(), {QStringLiteral("--ack-timeout"), QStringLiteral("50"), QStringLiteral("hours")},
                 cross.device);
        QCOMPARE(r.exitCode, 1);
        // Three steps and the closing line. This check has to stay ahead of the indexing below,
        // because QCOMPARE leaves the test on a mismatch.
        QCOMPARE(r.lines.size(), 4);
        QVERIFY(r.lines[2].startsWith(QStringLiteral("LD010-0006 start-time: failed")));
        QCOMPARE(r.lines[3], QStringLiteral("failed: No answer"));
    }

    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::newRow("no kind") << QStringList() << "no KIND";
        QTest::newRow("unknown kind") << QStringList{"colour"} << "unknown KIND";
        QTest::newRow("bad serial") << QStringList{"--to", "LD01-0006", "clock"} << "not a cross serial";
        QTest::newRow("lower case serial") << QStringList{"--to", "ld010-0006", "clock"} << "not a cross serial";
        QTest::newRow("program without kind") << QStringList{"program"} << "normal or standby";
        // Without a table the program is taken from the history, and a new Folder has none of this
        // kind.
        QTest::newRow("nothing sent before") << QStringList{"program", "normal"} << "no normal program sent before";
        QTest::newRow("unreadable table")
            << QStringList{"program", "normal", "tiaoping.ini"} << "cannot read the program";
        QTest::newRow("missing table") << QStringList{"program", "normal", "nothing.db"} << "cannot read the program";
        QTest::newRow("bad timeout") << QStringList{"--ack-timeout", "soon", "clock"} << "--ack-timeout";
    }
    void usageErrors()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        Folder f;
        // The rows hold bare file names because the Folder exists only once the test runs; the
        // other arguments pass unchanged.
        for (QString& a : args)
            if (a.endsWith(QStringLiteral(".db")) || a.endsWith(QStringLiteral(".ini")))
                a = f.dir.file(a);
        const Run r = send(f.dir.path(), args);
        QCOMPARE(r.exitCode, 2);
        QVERIFY2(r.errors.contains(message), qPrintable(r.errors));
        QVERIFY(r.lines.isEmpty());
    }

    // A platform Qt cannot load ends the program with a status and says why on the
    // error output: a scheduled send never hangs or aborts.
    void unusablePlatformEndsWithStatus_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QStringList>("args");
        QTest::newRow("velcrest-send") << "velcrest-send" << QStringList{"--help"};
        QTest::newRow("velcrest-tool") << "velcrest-tool" << QStringList{"--help"};
    }
    void unusablePlatformEndsWithStatus()
    {
        QFETCH(QString, tool);
        QFETCH(QStringList, args);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "no-such-platform");
        p.setProcessEnvironment(env);
        p.start(bin(tool), args);
        QVERIFY(p.waitForFinished(15000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 3);
        QVERIFY2(p.readAllStandardError().contains("no-such-platform"), "the error output names the platform");
    }

    // Swaps the file of kLd for a checked 88888-8888, which must not count as a cross to send to.
    void placeholderAloneSendsNothing()
    {
        Folder f;
        QFile::remove(f.dir.file(QStringLiteral("Regedit/") + kLd + QStringLiteral(".ini")));
        f.dir.write(QStringLiteral("Regedit/88888-8888.ini"), "[system]\ncheck=1\n");
        CrossProcess cross({});
        const Run r = send(f.dir.path(), {QStringLiteral("clock")}, cross.device);
        QCOMPARE(r.exitCode, 1);
        QVERIFY(r.errors.contains(QStringLiteral("nothing was sent")));
        QVERIFY(cross.stop()[u"clock"_qs].isNull());
        HistoryStore h;
        QVERIFY(h.open(f.dir.file(QStringLiteral("history.db"))).ok());
        // The try is recorded in the history although no frame went out.
        QCOMPARE(h.list().size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestVelcrestSendFaults)
#include "tst_velcrestsend_faults_it.moc"
