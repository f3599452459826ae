// The link against velcrest-cross over a real pseudo-terminal with the real clock.
#include "core/link/FrameCodec.h"
#include "core/link/SerialTransport.h"
#include "core/link/SignLink.h"
#include "core/state/AppState.h"

#include "FakeReporters.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace velcrest;
using namespace velcrest::link;

namespace {
const QString kSerial = QStringLiteral("LD010-0006");

// A running velcrest-cross, stopped (and its report written) on destruction or stop().
class CrossProcess {
public:
    // The first line the program prints is taken as the device path, so it has to come before any
    // other output. If the start fails or nothing is printed within five seconds, device stays
    // empty, and that is what the tests check before they build a Rig.
    explicit CrossProcess(QStringList args)
    {
        m_report = m_dir.filePath(QStringLiteral("report.json"));
        args << QStringLiteral("--report") << m_report;
        // VELCREST_BIN names the folder of the program. Unset, the path becomes /velcrest-cross.
        m_process.start(qEnvironmentVariable("VELCREST_BIN") + QStringLiteral("/velcrest-cross"), args);
        if (m_process.waitForStarted(5000) && m_process.waitForReadyRead(5000))
            device = QString::fromLocal8Bit(m_process.readLine()).trimmed();
    }
    ~CrossProcess() { stop(); }
    // Ends the program at once, with no chance to finish its work. The later stop() from the
    // destructor then finds it not running and skips the terminate.
    void kill()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    // The program has to end before the report is read, because it is written on the way out. A
    // second call only reads the file again, and a report that can't be opened gives an empty
    // object.
    QJsonObject stop()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            m_process.waitForFinished(5000);
        }
        QFile f(m_report);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(f.readAll()).object();
    }
    QString device;

private:
    // Declared before m_process, so the folder outlives the process that writes into it.
    QTemporaryDir m_dir;
    QString m_report;
    QProcess m_process;
};

// The link keeps to the order of the members: port, clock and state are built before it, and the
// reporters outlive it.
struct Rig {
    SerialTransport port;
    SystemClock clock;
    AppState state;
    test::FakeProgress progress;
    test::FakeLinkReporter portErrors;
    SignLink link{port, clock, state};
    explicit Rig(const QString& device)
    {
        state.messages.SendingOk = QStringLiteral("ok");
        state.messages.AnswerError = QStringLiteral("error");
        link.setPortPath(device);
        link.setPortDetector({});
        link.setProgressReporter(&progress);
        link.setLinkReporter(&portErrors);
    }
};

QByteArray clockPayload()
{
    // The literal is split because a hex escape takes in every hex digit after it, so "\x070..."
    // would be one escape. The byte 07 is the second, and the digits read 024 03 03 7 09 05: 2024,
    // March, the 3rd, day 7, 09:05.
    return addressedPayload(kSerial, cmd::kClock, QByteArray("\x07") + "024030370905", false);
}
} // namespace

class TestCrossLink : public QObject {
    Q_OBJECT
private slots:
    void clockFrameAcknowledged()
    {
        QTemporaryDir dir;
        const QString link = dir.filePath(QStringLiteral("cross"));
        CrossProcess cross({QStringLiteral("--serial"), kSerial, QStringLiteral("--link"), link});
        QVERIFY(!cross.device.isEmpty());
        QCOMPARE(QFileInfo(link).symLinkTarget(), cross.device);
        Rig r(link);
        QElapsedTimer t;
        t.start();
        const LinkResult clock = r.link.sendFramed(clockPayload(), true);
        QCOMPARE(clock.error(), LinkStatus::Ok);
        // Real time is measured here, so a link that got its answer only after long waiting fails
        // too.
        QVERIFY2(t.elapsed() < 2000, qPrintable(QString::number(t.elapsed())));
        QCOMPARE(r.progress.text, QStringLiteral("ok"));
        QVERIFY(clock->acknowledged);
        // A frame with F0 bytes and a data byte pair FF 27, through the reply timer.
        QCOMPARE(
            r.link.sendFramedAA(addressedPayload(kSerial, cmd::kBrightness, QByteArray("\x32\xFF\x27"), false), true)
                .error(),
            LinkStatus::Ok);
        QCOMPARE(r.portErrors.failedDevices.size(), 0);

        const QJsonObject c = cross.stop()[u"crosses"_qs].toArray()[0].toObject();
        QCOMPARE(c[u"clock"_qs].toString(), QStringLiteral("2024-03-03 09:05:07 day 7"));
        // The level is the first data byte, 0x32, which is the character 2.
        QCOMPARE(c[u"brightness"_qs].toObject()[u"level"_qs].toString(), QStringLiteral("2"));
    }

    void silentCrossFails()
    {
        CrossProcess cross({QStringLiteral("--silent")});
        QVERIFY(!cross.device.isEmpty());
        Rig r(cross.device);
        LinkTimings quick;
        // The wait runs in real time, so a short one keeps the test quick.
        quick.ackTimeoutMs = 300;
        r.link.setTimings(quick);
        const LinkResult clock = r.link.sendFramed(clockPayload(), true);
        QCOMPARE(clock.error(), LinkStatus::Timeout);
        QCOMPARE(r.progress.text, QStringLiteral("error"));
        QCOMPARE(r.progress.outcome, ReportOutcome::Unanswered);
        // The result still carries a value beside its error, so acknowledged can be read after a
        // timeout.
        QVERIFY(!clock->acknowledged);
    }

    // The adapter goes away while the link waits for the answer.
    void crossVanishes()
    {
        CrossProcess cross({QStringLiteral("--silent")});
        QVERIFY(!cross.device.isEmpty());
        Rig r(cross.device);
        LinkTimings slow;
        slow.ackTimeoutMs = 4000;
        r.link.setTimings(slow);
        // The timer fires only while an event loop runs, so this also needs the link's wait to let
        // events through. The 400 ms fall well inside the 4000 ms wait.
        QTimer::singleShot(400, [&] { cross.kill(); });
        QElapsedTimer t;
        t.start();
        QVERIFY(r.link.sendFramed(clockPayload(), true).error() != LinkStatus::Ok);
        QCOMPARE(r.progress.text, QStringLiteral("error"));
        // Ending before the full timeout shows that the link noticed the lost device and didn't
        // just wait until the end.
        QVERIFY2(t.elapsed() < slow.ackTimeoutMs, qPrintable(QString::number(t.elapsed())));
    }

    void versionQuery()
    {
        CrossProcess cross({QStringLiteral("--firmware-version"), QStringLiteral("190901.7")});
        QVERIFY(!cross.device.isEmpty());
        Rig r(cross.device);
        const LinkResult status = r.link.sendStatus(statusFrame(kSerial, cmd::kVersionQuery, {}), cmd::kVersionQuery);
        QVERIFY(status.ok());
        // Optionals are compared exactly, without the tolerance QCOMPARE has for plain doubles, so
        // the decoded version must be the very double that 190901.7 gives.
        QCOMPARE(status->deviceVersion, std::optional<double>(190901.7));
        const LinkResult checked = r.link.checkVersion(statusFrame(kSerial, cmd::kVersionQuery, {}));
        QVERIFY(checked.ok());
        QCOMPARE(checked->deviceVersion, std::optional<double>(190901.7));
    }

    void missingPortReported()
    {
        Rig r(QStringLiteral("/dev/velcrest-no-such-port"));
        QCOMPARE(r.link.sendFramed(clockPayload(), true).error(), LinkStatus::NoPort);
        QCOMPARE(r.portErrors.failedDevices, QStringList{QStringLiteral("/dev/velcrest-no-such-port")});
        // A port that can't be opened goes to the link reporter alone. A timeout, by contrast,
        // puts the error text on the progress reporter.
        QCOMPARE(r.progress.statusCount, 0);
    }
};

QTEST_GUILESS_MAIN(TestCrossLink)
#include "tst_crosslink_it.moc"
