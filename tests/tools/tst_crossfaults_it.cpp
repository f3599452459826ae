// velcrest-cross with a faulty line, against velcrest-send: the faults are
// reported with the frames they hit, a seed replays, and the sender's exit
// status follows what was acknowledged.
#include "SendProcesses.h"

#include <QtTest>

using namespace velcrest::test;

namespace {
// The hours send: opening hours, stop time, start time, five attempts each.
const QStringList kHourFrames{QStringLiteral("LD010-0006 DB opening hours"), QStringLiteral("LD010-0006 A5 stop time"),
                              QStringLiteral("LD010-0006 A6 start time")};

struct Outcome {
    int exitCode = -1;
    QStringList faults; // kind | frame | detail
    QJsonObject cross;
};

// wait: the sender's answer wait; long enough that no answer misses it on a busy machine.
Outcome sendHours(const QString& seed, const QString& faults, const QString& wait = QStringLiteral("200"))
{
    Folder f;
    CrossProcess cross(
        {QStringLiteral("--seed"), seed, QStringLiteral("--faults"), faults, QStringLiteral("--ack-wait"), wait});
    const Run r = send(f.dir.path(), {QStringLiteral("--ack-timeout"), wait, QStringLiteral("hours")}, cross.device);
    cross.stop();
    Outcome o;
    o.exitCode = r.exitCode;
    const QJsonObject report = cross.report();
    for (const QJsonValue v : report[u"faults"_qs].toArray())
        o.faults << v[u"kind"_qs].toString() + u'|' + v[u"frame"_qs].toString() + u'|' + v[u"detail"_qs].toString();
    o.cross = report[u"crosses"_qs].toArray()[0].toObject();
    return o;
}
} // namespace

class TestCrossFaults : public QObject {
    Q_OBJECT
private slots:
    void faultsAreReported_data()
    {
        QTest::addColumn<QString>("faults");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("count");
        // The cross takes every frame but no answer comes back: all fail,
        // though the cross holds the hours (a failure that was not one).
        QTest::newRow("every answer lost") << "lost-replies=1" << 1 << "lost reply" << 15;
        // A second answer to a frame changes nothing.
        QTest::newRow("every answer twice") << "duplicated-replies=1" << 0 << "duplicated reply" << 3;
    }
    void faultsAreReported()
    {
        QFETCH(QString, faults);
        QFETCH(int, exitCode);
        QFETCH(QString, kind);
        QFETCH(int, count);
        const Outcome o = sendHours(QStringLiteral("3"), faults);
        QCOMPARE(o.exitCode, exitCode);
        QCOMPARE(o.faults.size(), count);
        for (const QString& f : o.faults) {
            const QStringList parts = f.split(u'|');
            QCOMPARE(parts[0], kind);
            QVERIFY2(kHourFrames.contains(parts[1]), qPrintable(f));
        }
        QCOMPARE(o.cross[u"openingHours"_qs].toString().size(), 112);
    }

    void seedReplays()
    {
        const QString faults = QStringLiteral("lost-bytes=0.01,flipped-bytes=0.01,lost-replies=0.15");
        const Outcome first = sendHours(QStringLiteral("11"), faults, QStringLiteral("600"));
        QVERIFY(!first.faults.isEmpty());
        const Outcome again = sendHours(QStringLiteral("11"), faults, QStringLiteral("600"));
        QCOMPARE(again.faults, first.faults);
        QCOMPARE(again.exitCode, first.exitCode);
    }

    void badOptions_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("unknown fault") << QStringList{"--faults", "lost-cross=1"};
        QTest::newRow("rate above 1") << QStringList{"--faults", "lost-bytes=3"};
        QTest::newRow("seed not a number") << QStringList{"--seed", "ten"};
        QTest::newRow("no wait") << QStringList{"--seed", "1", "--ack-wait", "0"};
    }
    void badOptions()
    {
        QFETCH(QStringList, args);
        QProcess p;
        p.start(bin(QStringLiteral("velcrest-cross")), args);
        QVERIFY(p.waitForFinished(5000));
        QCOMPARE(p.exitCode(), 2);
        QVERIFY(p.readAllStandardOutput().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestCrossFaults)
#include "tst_crossfaults_it.moc"
