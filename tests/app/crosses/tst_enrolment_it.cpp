// Enrolment through the window against velcrest-cross on a pseudo-terminal.
#include "AppRig.h"
#include "core/config/IniFile.h"
#include "app/crosses/EnrolCrossDialog.h"
#include "app/crosses/EnrolFailedDialog.h"
#include "app/crosses/PortErrorDialog.h"
#include "core/link/SerialTransport.h"

#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace velcrest;
using namespace velcrest::link;
using velcrest::test::control;

namespace {

// Keeps a velcrest-cross child process running as long as the object lives. device is the first
// line the process prints; it stays empty if the process does not start or prints nothing in time.
class CrossProcess {
public:
    explicit CrossProcess(const QStringList& args)
    {
        // With VELCREST_BIN unset the path becomes the absolute /velcrest-cross. The two waits
        // take ten seconds at most before device is left empty.
        m_process.start(qEnvironmentVariable("VELCREST_BIN") + QStringLiteral("/velcrest-cross"), args);
        if (m_process.waitForStarted(5000) && m_process.waitForReadyRead(5000))
            device = QString::fromLocal8Bit(m_process.readLine()).trimmed();
    }
    ~CrossProcess()
    {
        // Waiting after terminate lets the process end by itself; a QProcess destroyed while its
        // process still runs kills it.
        m_process.terminate();
        m_process.waitForFinished(5000);
    }
    QString device;

private:
    QProcess m_process;
};

// The program at its first start, on the real serial port and the real clock,
// the cross's device given as the port setting.
struct Rig {
    test::TempProgramFolder dir;
    SerialTransport port;
    SystemClock clock;
    SystemPreviewClock time;
    test::RecordingLauncher launcher;
    test::FakePrompts prompts;
    test::FakeSerialDevices devices;
    // Declared after the port, the clocks and the fakes handed over in Platform, so it is
    // destroyed before them.
    std::unique_ptr<VelcrestApplication> app;
    test::ModalDriver driver{[](QDialog& d) { d.accept(); }};

    explicit Rig(const QString& device)
    {
        dir.write("tiaoping.ini",
                  "[system]\r\ncheck=0\r\nPortPath=" + device.toUtf8() + "\r\n[Language]\r\nLanguage=ENGLISH\r\n");
        app = std::make_unique<VelcrestApplication>(dir.folder(),
                                                    Platform{port, clock, time, launcher, prompts, devices});
        app->start();
        // A silent cross is given up quickly.
        LinkTimings quick;
        quick.ackTimeoutMs = 400;
        app->link().setTimings(quick);
    }
    EnrolCrossDialog& form() { return app->enrolCross(); }
    void enrol(const QString& serial)
    {
        // LD010-0006 is split into LD, 010 and 0006. Position 5, the hyphen, goes into no field.
        control<QLineEdit>(form(), "edit1")->setText(serial.left(2));
        control<QLineEdit>(form(), "Edit2")->setText(serial.mid(2, 3));
        control<QLineEdit>(form(), "Edit3")->setText(serial.mid(6, 4));
        control<QPushButton>(form(), "Button13")->click();
    }
    // driver accepts each modal window and records its object name, so a failure can still be
    // counted after its window has closed.
    int failures() const { return int(driver.shown.count(QStringLiteral("RegisterFail"))); }
    bool nothingWritten() const
    {
        // The default -1 makes a missing file or key count as a change: the settings must still
        // hold the check=0 the constructor wrote.
        const QDir regedit(dir.file("Regedit"));
        return (!regedit.exists() || regedit.isEmpty()) &&
               IniFile(dir.file("tiaoping.ini")).readInteger("system", "check", -1) == 0;
    }
};

} // namespace

class TestEnrolmentIt : public QObject {
    Q_OBJECT
private slots:
    void enrolsTheAnsweringCross()
    {
        CrossProcess cross({"--serial", "LD010-0006"});
        QVERIFY(!cross.device.isEmpty());
        // Built after cross and so destroyed before it: the program lets go of the device while
        // the process behind it still runs.
        Rig r(cross.device);
        QVERIFY(r.form().isVisible());
        r.enrol("LD010-0006");
        QCOMPARE(r.failures(), 0);
        QVERIFY(r.app->exitRequests().restart && r.form().restartWanted());
        const IniFile file(r.dir.file("Regedit/LD010-0006.ini"));
        QVERIFY(file.exists());
        QCOMPARE(file.readInteger("system", "check", 0), 1);
        QCOMPARE(IniFile(r.dir.file("tiaoping.ini")).readInteger("system", "check", 0), 1);
    }

    void anotherSerialFails()
    {
        CrossProcess cross({"--serial", "LD010-0006"});
        QVERIFY(!cross.device.isEmpty());
        Rig r(cross.device);
        // The process answers as LD010-0006, so a single differing digit must leave no enrolment
        // file and check still at 0.
        r.enrol("LD010-0007");
        QCOMPARE(r.failures(), 1);
        QVERIFY(!r.app->exitRequests().restart);
        QVERIFY(r.nothingWritten());
        QVERIFY(control<QPushButton>(r.form(), "Button13")->isEnabled());
    }

    void missingDeviceShowsThePortError()
    {
        Rig r(QStringLiteral("/dev/velcrest-no-such-port"));
        r.enrol("LD010-0006");
        // Over the enrolment window shown at start (not modal), the port help is a plain window.
        QVERIFY(r.app->portError().isVisible());
        QCOMPARE(r.failures(), 1);
        QVERIFY(r.nothingWritten());
    }
};

QTEST_MAIN(TestEnrolmentIt)
#include "tst_enrolment_it.moc"
