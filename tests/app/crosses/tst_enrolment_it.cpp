// Enrolment through the window against velcrest-cross on a pseudo-terminal.
#include "TempProgramFolder.h"
#include "config/IniFile.h"
#include "link/Enrolment.h"
#include "link/SerialTransport.h"
#include "link/SignLink.h"
#include "state/AppState.h"
#include "crosses/EnrolCrossDialog.h"
#include "crosses/EnrolFailedDialog.h"
#include "crosses/PortErrorDialog.h"

#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace velcrest;
using namespace velcrest::link;

namespace {

class CrossProcess {
public:
    explicit CrossProcess(const QStringList& args) {
        m_process.start(qEnvironmentVariable("VELCREST_BIN") + QStringLiteral("/velcrest-cross"), args);
        if (m_process.waitForStarted(5000) && m_process.waitForReadyRead(5000))
            device = QString::fromLocal8Bit(m_process.readLine()).trimmed();
    }
    ~CrossProcess() {
        m_process.terminate();
        m_process.waitForFinished(5000);
    }
    QString device;

private:
    QProcess m_process;
};

struct Rig {
    test::TempProgramFolder dir;
    SerialTransport port;
    SystemClock clock;
    AppState state{dir.folder()};
    SignLink link{port, clock, state};
    enrolment::Enrolment enrolment{state, link, &QDateTime::currentDateTime, {}};
    EnrolCrossDialog form{state, enrolment};
    EnrolFailedDialog fail{QStringLiteral("support@example.org")};
    PortErrorDialog portErr;
    int failures = 0;
    bool restarted = false;

    explicit Rig(const QString& device) {
        dir.write("tiaoping.ini", "[system]\r\ncheck=0\r\n[Language]\r\nLanguage=ENGLISH\r\n");
        link.setPortPath(device);
        link.setPortDetector({});
        link.setLinkReporter(&portErr);
        // A silent cross is given up quickly.
        LinkTimings quick;
        quick.ackTimeoutMs = 400;
        link.setTimings(quick);
        form.askYesNo = [](const QString&) { return false; };
        form.inform = [](const QString&) {};
        form.onRestart = [this] { restarted = true; };
        form.showFailure = [this] {
            ++failures;
            fail.showLanguage("ENGLISH");
            QTimer::singleShot(0, &fail, &QDialog::accept);
            fail.exec();
        };
    }
    void enrol(const QString& serial) {
        form.edit1->setText(serial.left(2));
        form.Edit2->setText(serial.mid(2, 3));
        form.Edit3->setText(serial.mid(6, 4));
        form.Button13Click();
    }
    bool nothingWritten() const {
        const QDir regedit(dir.file("Regedit"));
        return (!regedit.exists() || regedit.isEmpty()) &&
               IniFile(dir.file("tiaoping.ini")).readInteger("system", "check", -1) == 0;
    }
};

} // namespace

class TestEnrolmentIt : public QObject {
    Q_OBJECT
private slots:
    void enrolsTheAnsweringCross() {
        CrossProcess cross({"--serial", "LD010-0006"});
        QVERIFY(!cross.device.isEmpty());
        Rig r(cross.device);
        r.enrol("LD010-0006");
        QCOMPARE(r.failures, 0);
        QVERIFY(r.restarted && r.form.restar);
        const IniFile file(r.dir.file("Regedit/LD010-0006.ini"));
        QVERIFY(file.exists());
        QCOMPARE(file.readInteger("system", "check", 0), 1);
        QCOMPARE(IniFile(r.dir.file("tiaoping.ini")).readInteger("system", "check", 0), 1);
    }

    void anotherSerialFails() {
        CrossProcess cross({"--serial", "LD010-0006"});
        QVERIFY(!cross.device.isEmpty());
        Rig r(cross.device);
        r.enrol("LD010-0007");
        QCOMPARE(r.failures, 1);
        QVERIFY(!r.restarted);
        QVERIFY(r.nothingWritten());
        QVERIFY(r.form.Button13->isEnabled());
    }

    void missingDeviceShowsThePortError() {
        Rig r(QStringLiteral("/dev/velcrest-no-such-port"));
        r.enrol("LD010-0006");
        QVERIFY(r.portErr.isVisible());
        QCOMPARE(r.failures, 1);
        QVERIFY(r.nothingWritten());
    }
};

QTEST_MAIN(TestEnrolmentIt)
#include "tst_enrolment_it.moc"
