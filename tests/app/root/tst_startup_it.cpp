// The real executable: a second start without argument leaves at once; a
// start with an argument runs beside the first.
#include "TempProgramFolder.h"

#include <QProcess>
#include <QtTest>

// Drives the built program from outside, as child processes that share one temporary program
// folder. The first process must answer a ping before the others start, since their outcome
// depends on an instance already running there.
class TestStartup : public QObject {
    Q_OBJECT
private:
    QString exe() const { return qEnvironmentVariable("VELCREST_BIN") + "/velcrest"; }
    QStringList args(const velcrest::test::TempProgramFolder& dir, const QStringList& more = {}) const
    {
        return QStringList{"--program-folder", dir.path(), "--no-splash"} + more;
    }
    // Each try runs a short-lived sender process and reads its exit code, 0 meaning the message
    // was delivered. The 100 pauses of 100 ms give at least ten seconds before it gives up.
    bool waitForInstance(const velcrest::test::TempProgramFolder& dir)
    {
        for (int i = 0; i < 100; ++i) {
            if (QProcess::execute(exe(), args(dir, {"--send-message", "ping"})) == 0)
                return true;
            QTest::qWait(100);
        }
        return false;
    }

private slots:
    void secondStart()
    {
        velcrest::test::TempProgramFolder dir;
        dir.write("tiaoping.ini", "[system]\ncheck=1\n[Language]\nLanguage=ENGLISH\n");
        dir.write("Regedit/LD010-0006.ini", "[system]\ncheck=1\n");
        QProcess first;
        first.start(exe(), args(dir));
        QVERIFY(first.waitForStarted());
        // waitForStarted only shows that the process exists, not that it answers messages yet.
        QVERIFY(waitForInstance(dir));

        QProcess second;
        second.start(exe(), args(dir));
        QVERIFY(second.waitForFinished(10000));
        QCOMPARE(second.exitCode(), 0);

        QProcess withArgument;
        withArgument.start(exe(), args(dir, {"HistoryShow"}));
        QVERIFY(withArgument.waitForStarted());
        // Here the timeout is the pass: false means the process was still running after 1.5
        // seconds.
        QVERIFY(!withArgument.waitForFinished(1500));
        withArgument.kill();
        withArgument.waitForFinished();

        first.terminate();
        first.waitForFinished(5000);
        if (first.state() != QProcess::NotRunning)
            first.kill();
    }
};

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup_it.moc"
