#include "CrossTransport.h"
#include "FakeClock.h"
#include "FakeReporters.h"
#include "RecordingLauncher.h"
#include "TempProgramFolder.h"
#include "config/Tiaoping.h"
#include "link/Enrolment.h"
#include "link/SignLink.h"
#include "shell/Forms.h"
#include "shell/WirePorts.h"
#include "state/AppState.h"
#include "widgets/RadioGroup.h"
#include "crosses/TargetCrossesDialog.h"
#include "crosses/PortQueryDialog.h"
#include "crosses/EnrolCrossDialog.h"
#include "crosses/EnrolFailedDialog.h"
#include "shell/PictureViewer.h"
#include "crosses/PortErrorDialog.h"
#include "crosses/CrossSettingsDialog.h"
#include "shell/MainWindow.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using namespace velcrest;
using namespace velcrest::link;

namespace {
const QDateTime kMoment(QDate(2024, 3, 3), QTime(9, 5, 7));

// A link to an in-process cross LD010-0006, with time that jumps.
struct LinkRig {
    test::TempProgramFolder dir;
    test::FakeClock clock;
    test::CrossTransport port{clock, VirtualCross::Options{}};
    AppState state{dir.folder()};
    SignLink link{port, clock, state};
    LinkRig() {
        dir.write("tiaoping.ini", "[system]\r\ncommport=1\r\ncheck=0\r\n");
        link.setPortDetector({});
        link.setManualPort(true);
        state.messages.AnotherRester = "another?";
        state.messages.RegisterEndRstar = "restart";
    }
    IniFile settings() const { return IniFile(dir.file("tiaoping.ini")); }
};

struct EnrolRig : LinkRig {
    enrolment::Enrolment enrolment{state, link, [] { return kMoment; }, {}};
    EnrolCrossDialog form{state, enrolment};
    QStringList asked, told;
    int failures = 0, restarts = 0;
    bool another = false;
    EnrolRig() {
        form.askYesNo = [this](const QString& q) {
            asked << q;
            return another;
        };
        form.inform = [this](const QString& t) { told << t; };
        form.showFailure = [this] { ++failures; };
        form.onRestart = [this] { ++restarts; };
    }
    void type(const QString& a, const QString& b, const QString& c) {
        QTest::keyClicks(form.edit1, a);
        QTest::keyClicks(form.Edit2, b);
        QTest::keyClicks(form.Edit3, c);
    }
};
} // namespace

class TestPortWindows : public QObject {
    Q_OBJECT
private slots:
    void enrolmentFieldsFilterAndMoveOn() {
        EnrolRig r;
        r.form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&r.form));
        r.form.edit1->setFocus();
        QTest::keyClicks(r.form.edit1, "ag");
        QCOMPARE(r.form.edit1->text(), QString("AG"));
        QVERIFY(r.form.Edit2->hasFocus());
        QTest::keyClicks(r.form.Edit2, "a0x1s");
        QCOMPARE(r.form.Edit2->text(), QString("01S"));
        QVERIFY(r.form.Edit3->hasFocus());
        QVERIFY(!r.form.Button13->isEnabled());
        QTest::keyClicks(r.form.Edit3, "0s 0t6");
        QCOMPARE(r.form.Edit3->text(), QString("00T6"));
        QVERIFY(r.form.Button13->isEnabled());
    }

    void enrolledCrossRestarts() {
        EnrolRig r;
        r.type("LD", "010", "0006");
        r.form.Button13Click();
        QCOMPARE(r.asked, QStringList{"another?"});
        QCOMPARE(r.told, QStringList{"restart"});
        QVERIFY(r.form.restar);
        QCOMPARE(r.restarts, 1);
        QVERIFY(QFile::exists(r.dir.file("Regedit/LD010-0006.ini")));
    }

    void anotherCrossClearsTheFields() {
        EnrolRig r;
        r.another = true;
        r.type("LD", "010", "0006");
        r.form.Button13Click();
        QVERIFY(!r.form.restar);
        QVERIFY(r.form.edit1->text().isEmpty() && r.form.Edit3->text().isEmpty());
        QCOMPARE(r.form.ProgressBar1->value(), 0);
        QVERIFY(!r.form.Button13->isEnabled());
    }

    // Shown at start without modality, the window comes back modal for the next cross.
    void anotherCrossAfterStartIsModal() {
        EnrolRig r;
        r.another = true;
        r.form.show();
        r.type("LD", "010", "0006");
        r.form.Button13Click();
        bool modal = false;
        QTimer::singleShot(0, &r.form, [&] {
            QTimer::singleShot(0, &r.form, [&] {
                modal = r.form.isVisible() && QApplication::activeModalWidget() == &r.form;
                r.form.reject();
            });
        });
        QCoreApplication::processEvents();
        QVERIFY(modal);
    }

    void silentCrossShowsTheFailureWindow() {
        EnrolRig r;
        r.type("LD", "010", "0007");
        r.form.Button13Click();
        QCOMPARE(r.failures, 1);
        QVERIFY(r.asked.isEmpty());
        QCOMPARE(r.form.ProgressBar1->value(), 0);
        QVERIFY(r.form.Button13->isEnabled());
        QVERIFY(!QDir(r.dir.file("Regedit")).exists() || QDir(r.dir.file("Regedit")).isEmpty());
    }

    void placeholderRestartsWithoutCross() {
        EnrolRig r;
        r.type("88", "888", "8888");
        r.form.Button13Click();
        QCOMPARE(r.port.openCount, 0);
        QVERIFY(r.asked.isEmpty());
        QCOMPARE(r.told, QStringList{"restart"});
        QCOMPARE(r.restarts, 1);
        QVERIFY(QFile::exists(r.dir.file("Regedit/88888-8888.ini")));
    }

    void targetWindowSynchronisation() {
        LinkRig r;
        r.dir.write("Regedit/LD010-0007.ini", "[system]\r\ncheck=1\r\nusing=0\r\n");
        r.dir.write("Regedit/LD010-0006.ini", "[system]\r\ncheck=1\r\nusing=0\r\n");
        TargetCrossesDialog form(r.state);
        form.FormShow();
        QCOMPARE(form.CheckListBox1->count(), 2);
        QCOMPARE(form.CheckListBox1->item(0)->text(), QString("LD010-0006"));
        QVERIFY(!form.GroupBox1->isEnabled());
        form.CheckListBox1->item(1)->setCheckState(Qt::Checked);
        QVERIFY(form.GroupBox1->isEnabled());
        QCOMPARE(form.RadioGroup1->itemIndex(), 1);
        QVERIFY(form.Edit1->text().startsWith("LD010-0006 "));
        form.RadioGroup1->setItemIndex(0);
        bool reloaded = false;
        form.reloadAnimationLists = [&] { reloaded = true; };
        form.Button1Click();
        QVERIFY(reloaded);
        QCOMPARE(form.masterDesignation(), QString("LD010-0006"));
        QCOMPARE(r.state.sendDatabase.Count, 2);
        QVERIFY(!r.state.cancelFlag);
    }

    void closingTheTargetWindowCancels() {
        LinkRig r;
        r.dir.write("Regedit/LD010-0006.ini", "[system]\r\ncheck=1\r\n");
        TargetCrossesDialog form(r.state);
        QTimer::singleShot(0, &form, &QDialog::reject);
        QVERIFY(!form.chooseTargets());
        QVERIFY(r.state.cancelFlag);
        QTimer::singleShot(0, form.Button1, &QPushButton::click);
        QVERIFY(form.chooseTargets());
        QCOMPARE(r.state.sendDatabase.Number[0], QString("LD010-0006"));
    }

    void portSettingsSendAndStore() {
        LinkRig r;
        r.dir.write("Regedit/LD010-0006.ini", "[system]\r\ncheck=1\r\n");
        test::FakeProgress progress;
        r.state.messages.Sending = "sending";
        CrossSettingsDialog form(r.state, r.link);
        form.serialDevices = [] { return QStringList{"/dev/ttyS0"}; };
        form.setProgressReporter(&progress);
        int begun = 0, ended = 0;
        form.beginSend = [&] { ++begun; };
        form.endSend = [&] { ++ended; };
        form.FormShow();
        QCOMPARE(form.cbb1->currentText(), QString("LD010-0006")); // the only one
        QVERIFY(form.rgStyle->isHidden() && form.Panel1->isHidden() && form.Button3->isHidden());
        form.SpinEdit1->setValue(-3);
        form.rdcom->setItemIndex(2);
        form.Button2Click();
        QCOMPARE(r.port.cross.crosses().first().temperatureCorrection, -3);
        QCOMPARE(begun, 1);
        QCOMPARE(ended, 1);
        QVERIFY(r.state.progressClosePermission);
        QCOMPARE(r.settings().readInteger("system", "regulateTem", 0), -3);
        QCOMPARE(r.settings().readInteger("system", "commport", 0), 3);
        QCOMPARE(r.settings().readString("system", "HardSN"), QString("LD010-0006"));
        QCOMPARE(r.state.portNumber, 3);

        form.rg1->setItemIndex(1);
        form.Button1Click();
        QCOMPARE(r.port.cross.crosses().first().outline, 1);
        QCOMPARE(r.settings().readInteger("system", "Outline", 0), 1);
    }

    void rotationNeedsTheWordAndThePicture() {
        LinkRig r;
        r.dir.write("tiaoping.ini",
                    "[system]\r\nCustomAngleEnable=1\r\nCustomAngle=2\r\nHardSN=LD010-0006\r\n");
        r.dir.write("Regedit/LD010-0006.ini", "[system]\r\ncheck=1\r\n");
        QDir().mkpath(r.dir.file("FAQ/Help/Fr"));
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::white);
        QVERIFY(picture.save(r.dir.file("FAQ/Help/Fr/2.png")));
        PictureViewer viewer;
        CrossSettingsDialog form(r.state, r.link);
        form.serialDevices = [] { return QStringList(); };
        form.setImageViewer(&viewer);
        form.confirmRotation = [] { return true; };
        form.FormShow();
        form.rzbtbtn1Click();
        QVERIFY(!form.rgStyle->isHidden() && !form.Panel1->isHidden());
        QTest::keyClicks(form.edtCode, "KESTRIM");
        QVERIFY(form.rgCustomAngle->isHidden());
        QTimer::singleShot(0, &viewer, &QDialog::accept);
        QTest::keyClicks(form.edtCode, "V");
        QVERIFY(!form.rgCustomAngle->isHidden() && form.Panel1->isHidden());
        QVERIFY(form.edtCode->text().isEmpty());
        QVERIFY(form.Button3->isEnabled());
        form.Button3Click();
        QCOMPARE(r.port.cross.crosses().first().rotation, 3);
        QCOMPARE(r.settings().readInteger("system", "CustomAngle", 0), 2);

        // A picture closed without OK leaves the rotation unsendable.
        QTimer::singleShot(0, &viewer, &QDialog::reject);
        form.showRotationPicture(2);
        QVERIFY(!form.Button3->isEnabled());
    }

    void rotationHiddenWithoutPermission() {
        LinkRig r;
        CrossSettingsDialog form(r.state, r.link);
        form.serialDevices = [] { return QStringList(); };
        form.FormShow();
        form.rzbtbtn1Click();
        QVERIFY(!form.rgStyle->isHidden());
        QVERIFY(form.Panel1->isHidden());
    }

    void portQueryTakesTheFirstTransmitter() {
        LinkRig r;
        PortQueryDialog form(r.state);
        form.transmitterPorts = [] { return QStringList{"/dev/ttyUSB1", "/dev/ttyUSB0"}; };
        form.transmitterDescriptions = [] { return QStringList{"FT232R USB UART (/dev/ttyUSB1)"}; };
        int detected = 0;
        form.onPortDetected = [&](int n) { detected = n; };
        const auto result = form.query();
        QCOMPARE(result.portNumber, 2);
        QCOMPARE(detected, 2);
        QCOMPARE(r.state.detectedPortName, QString("/dev/ttyUSB1"));
        QCOMPARE(r.settings().readInteger("system", "commport", 0), 2);
        QCOMPARE(form.Memo1->toPlainText(), QString("/dev/ttyUSB1\n/dev/ttyUSB0"));
        form.lblPortPrefix->setText("Port: ");
        form.Memo1->clear();
        form.listPorts();
        QCOMPARE(form.Memo1->toPlainText(), QString("Port: FT232R USB UART (/dev/ttyUSB1)"));
    }

    void helpWindowsFollowTheLanguage() {
        EnrolFailedDialog fail("help@example.org");
        fail.showLanguage("NEDERLANDS");
        QCOMPARE(fail.visiblePanel(), fail.pnlDutch);
        const QString dutch = fail.pnlDutch->findChild<QLabel*>()->text();
        QVERIFY(dutch.contains("mailto:help@example.org"));
        fail.showLanguage("Chinese");
        QCOMPARE(fail.visiblePanel(), fail.pnlEnglish);

        PortErrorDialog portErr;
        portErr.language = [] { return QString("ITALIANO"); };
        int faq = 0;
        portErr.onFaq = [&] { ++faq; };
        portErr.portOpenFailed("/dev/velcrest-none", "No such file or directory");
        QVERIFY(portErr.isVisible());
        QVERIFY(!portErr.pnlItalian->isHidden() && portErr.pnlFrench->isHidden());
        QVERIFY(portErr.lblDevice->text().contains("/dev/velcrest-none"));
        QLabel* text = portErr.pnlItalian->findChild<QLabel*>();
        QVERIFY(text->text().contains("<a href=\"faq\">qui</a>"));
        emit text->linkActivated("faq");
        QCOMPARE(faq, 1);
    }

    // Above a modal window the port error window is modal too, or it could not be clicked.
    void portErrorAboveAModalWindow() {
        QDialog enrolment;
        PortErrorDialog portErr(&enrolment);
        bool modalOnTop = false;
        QTimer::singleShot(0, &enrolment, [&] {
            QTimer::singleShot(0, &portErr, [&] {
                modalOnTop = QApplication::activeModalWidget() == &portErr;
                portErr.accept();
            });
            portErr.portOpenFailed("/dev/ttyUSB0", "busy");
            enrolment.accept();
        });
        enrolment.exec();
        QVERIFY(modalOnTop);
    }

    // The menu opens the windows; with nothing enrolled the enrolment window comes first.
    void formsWireTheWindows() {
        test::TempProgramFolder dir;
        dir.write("tiaoping.ini", "[system]\ncheck=0\n");
        AppState state(dir.folder());
        test::RecordingLauncher launcher;
        Forms forms(state, launcher);
        forms.create();
        QVERIFY(forms.tpform->RegAdd1->isEnabled());
        QVERIFY(forms.tpform->ReglerHeure1->isEnabled());
        QVERIFY(forms.ports->RER && forms.ports->FRegeditShow && forms.ports->setform);
        forms.FormShow();
        QVERIFY(forms.ports->RER->isVisible());
        QVERIFY(!forms.ports->RER->isModal());
        forms.ports->RER->close();
        QTimer::singleShot(0, forms.ports->setform, &QDialog::reject);
        forms.tpform->ReglerHeure1->trigger();
    }
};

QTEST_MAIN(TestPortWindows)
#include "tst_portwindows.moc"
