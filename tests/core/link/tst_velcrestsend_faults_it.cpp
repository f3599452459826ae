// velcrest-send against a cross that loses frames or never answers, and the
// command line's own errors.
#include "SendProcesses.h"
#include "core/history/HistoryStore.h"

#include <QtTest>

using namespace velcrest;
using namespace velcrest::test;

class TestVelcrestSendFaults : public QObject {
    Q_OBJECT
private slots:
    // Four frames lost: the fifth attempt gets through. Five lost: the
    // opening hours fail in red and the stop and start times still go.
    // Every answered frame must beat the sender's wait, whatever else the
    // machine is doing: a second is far beyond any scheduling delay of the
    // cross's process, while a lost frame costs the wait once (with the link's
    // quiet after it) whatever the wait is.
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
        CrossProcess cross({QStringLiteral("--fail-frames"), QString::number(lost)});
        const Run r =
            send(f.dir.path(), {QStringLiteral("--ack-timeout"), QStringLiteral("1000"), QStringLiteral("hours")},
                 cross.device);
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
        QCOMPARE(h.list().size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestVelcrestSendFaults)
#include "tst_velcrestsend_faults_it.moc"
