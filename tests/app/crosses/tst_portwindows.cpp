// Enrolment, target choice, port settings, port query and the help windows,
// each reached through the program as it is built for the user.
#include "AppRig.h"
#include "core/config/Tiaoping.h"
#include "core/link/PortSettings.h"
#include "app/crosses/CrossSettingsDialog.h"
#include "app/crosses/EnrolCrossDialog.h"
#include "app/crosses/EnrolFailedDialog.h"
#include "app/crosses/MasterCrossDialog.h"
#include "app/crosses/PortErrorDialog.h"
#include "app/crosses/PortQueryDialog.h"
#include "app/crosses/RemoveEnrolmentDialog.h"
#include "app/crosses/TargetCrossesDialog.h"
#include "app/sending/SendProgressDialog.h"
#include "app/crosses/PictureViewer.h"
#include "app/widgets/RadioGroup.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using namespace velcrest;
using velcrest::test::AppRig;
using velcrest::test::control;
using velcrest::test::ModalDriver;

namespace {
const QString kLd = QStringLiteral("LD010-0006");

// Nothing enrolled yet: the enrolment window is up at start. The cross LD010-0006 answers.
AppRig::Setup firstStart()
{
    // check=0 together with an empty enrolled list is what brings the enrolment window up. The one
    // serial number in cross.serials decides who answers: a test that wants silence types another
    // number, such as LD010-0007.
    AppRig::Setup s;
    s.tiaoping = "[system]\ncheck=0\nPortPath=vcross\n[Language]\nLanguage=ENGLISH\n";
    s.enrolled = {};
    s.cross.serials = {kLd};
    return s;
}

// Sends key events instead of setting the text, so the fields see the input as they do from a
// user. The keys add to what a field already holds, so the three fields must be empty before the
// call.
void type(EnrolCrossDialog& w, const QString& a, const QString& b, const QString& c)
{
    QTest::keyClicks(control<QLineEdit>(w, "edit1"), a);
    QTest::keyClicks(control<QLineEdit>(w, "Edit2"), b);
    QTest::keyClicks(control<QLineEdit>(w, "Edit3"), c);
}

// The help text of a help window's panel (pnlFrench, pnlEnglish, …).
QString panelText(const QDialog& window, const char* panel)
{
    // Takes the first label found in the panel and uses it without a null test, so the panel must
    // exist and hold a QLabel.
    return control(window, panel)->findChild<QLabel*>()->text();
}

// Builds a new IniFile at each call, so a check made after a click does not look at an object
// created before that click.
IniFile settings(const AppRig& r)
{
    return IniFile(r.dir.file(QStringLiteral("tiaoping.ini")));
}

// The Com button of a port number, as the user clicks it.
void clickCom(CrossSettingsDialog& form, int portNumber)
{
    // Port numbers count from one and the buttons from zero: port 3 is the button at index 2. A
    // number without a button would run past the end of the list.
    QTest::mouseClick(control<RadioGroup>(form, "rdcom")->findChildren<QRadioButton*>().at(portNumber - 1),
                      Qt::LeftButton);
}

// Com3 as the window names it: the button, and the device it opens here when that says more.
QString comInWords(int portNumber)
{
    // The comparison ignores case, so a device COM3 adds nothing and the result is Com3. A device
    // such as /dev/ttyUSB2 differs, and the result is Com3 (/dev/ttyUSB2).
    const QString com = QStringLiteral("Com%1").arg(portNumber);
    const QString device = link::portsettings::portChoiceDevice(portNumber).value();
    return device.compare(com, Qt::CaseInsensitive) == 0 ? com : com + " (" + device + ")";
}
} // namespace

// Each test builds its own AppRig and so starts from its own settings, enrolments and cross; no
// state passes from one test to the next. Tests that open a modal window must arrange its closing
// beforehand, with a ModalDriver or a zero timer, because the call that opens it does not return
// until the window is closed.
class TestPortWindows : public QObject {
    Q_OBJECT
private slots:
    // With nothing enrolled the enrolment window comes first, not modal.
    void enrolmentWindowAtFirstStart()
    {
        AppRig r(firstStart());
        r.start();
        EnrolCrossDialog& w = r.app->enrolCross();
        QVERIFY(w.isVisible());
        QVERIFY(!w.isModal());
        QVERIFY(w.windowFlags() & Qt::WindowStaysOnTopHint);
        // While no cross is enrolled, btn11 of the main window must not be usable, even though the
        // enrolment window does not block the main window.
        QVERIFY(!test::control<QPushButton>(r.main(), "btn11")->isEnabled());
    }

    void enrolmentFieldsFilterAndMoveOn()
    {
        AppRig r(firstStart());
        r.start();
        EnrolCrossDialog& w = r.app->enrolCross();
        w.activateWindow();
        // hasFocus is true only in the active window, so the focus checks below mean nothing until
        // the window has become active.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        auto* model = control<QLineEdit>(w, "edit1");
        auto* series = control<QLineEdit>(w, "Edit2");
        auto* number = control<QLineEdit>(w, "Edit3");
        auto* ok = control<QPushButton>(w, "Button13");
        model->setFocus();
        // Lower case is raised to capitals, and the second character fills the field, which moves
        // the focus on without a Tab.
        QTest::keyClicks(model, "ag");
        QCOMPARE(model->text(), QString("AG"));
        QVERIFY(series->hasFocus());
        // Traced key by key: a is dropped, 0 is kept, x is dropped, 1 is kept, and s is kept as S.
        // The third character accepted fills the field and moves the focus on.
        QTest::keyClicks(series, "a0x1s");
        QCOMPARE(series->text(), QString("01S"));
        QVERIFY(number->hasFocus());
        // Two full fields are not enough: OK stays disabled until the number has been filled in
        // too.
        QVERIFY(!ok->isEnabled());
        // The letters accepted differ between the fields. Here s and the space are dropped and t
        // is kept as T, which leaves 00T6, whereas the field before it kept its s.
        QTest::keyClicks(number, "0s 0t6");
        QCOMPARE(number->text(), QString("00T6"));
        QVERIFY(ok->isEnabled());
    }

    // The cross answers: enrolled, no other one, the program restarts itself.
    void enrolledCrossRestarts()
    {
        AppRig r(firstStart());
        r.start();
        EnrolCrossDialog& w = r.app->enrolCross();
        // No answer is queued for the question about another cross, and the program then goes on
        // as for a no: it announces the restart and requests it. A queued yes takes the other way,
        // as the next test shows.
        type(w, "LD", "010", "0006");
        control<QPushButton>(w, "Button13")->click();
        QCOMPARE(r.prompts.asked, QStringList{r.state().messages.AnotherRester});
        QCOMPARE(r.prompts.told, QStringList{r.state().messages.RegisterEndRstar});
        QVERIFY(QFile::exists(r.dir.file("Regedit/LD010-0006.ini")));
        QVERIFY(r.app->exitRequests().restart);
        // The main window may close only once the event loop has run, so this is polled and not
        // checked at once.
        QTRY_VERIFY(!r.main().isVisible());
    }

    // Another cross: the fields clear, and the window comes back modal for it.
    void anotherCrossClearsTheFieldsAndIsModal()
    {
        AppRig r(firstStart());
        r.start();
        EnrolCrossDialog& w = r.app->enrolCross();
        // The one queued answer is a yes to the question whether another cross is to be enrolled,
        // which must hold back the restart.
        r.prompts.answers = {true};
        type(w, "LD", "010", "0006");
        bool modal = false;
        // The timers are queued before the click because the check has to run while the window is
        // up again. The inner timer starts only when the outer one fires, so the check comes at
        // least one turn of the event loop later.
        QTimer::singleShot(0, &w, [&] {
            QTimer::singleShot(0, &w, [&] {
                // Noted in a variable because the window is closed again by the time the test goes
                // on. A check that fails inside the lambda leaves just the lambda, so the
                // QTRY_VERIFY at the end also proves that this line was reached.
                modal = w.isVisible() && QApplication::activeModalWidget() == &w;
                QVERIFY(control<QLineEdit>(w, "edit1")->text().isEmpty() &&
                        control<QLineEdit>(w, "Edit3")->text().isEmpty());
                QCOMPARE(control<QProgressBar>(w, "ProgressBar1")->value(), 0);
                QVERIFY(!control<QPushButton>(w, "Button13")->isEnabled());
                // Ends the modal showing, so that the program is not left waiting for another
                // serial number.
                w.reject();
            });
        });
        control<QPushButton>(w, "Button13")->click();
        QVERIFY(!r.app->exitRequests().restart);
        QTRY_VERIFY(modal);
    }

    void silentCrossShowsTheFailureWindow()
    {
        AppRig r(firstStart());
        r.start();
        EnrolCrossDialog& w = r.app->enrolCross();
        ModalDriver driver([](QDialog& d) { d.reject(); });
        // This number differs from the one the cross answers to in its last digit, so the
        // enrolment gets no answer and must end in the failure window.
        type(w, "LD", "010", "0007");
        control<QPushButton>(w, "Button13")->click();
        QCOMPARE(driver.shown, QStringList{"RegisterFail"});
        QCOMPARE(r.app->enrolFailed().visiblePanel(), control(r.app->enrolFailed(), "pnlEnglish"));
        // The question about another cross belongs to a successful enrolment and must not follow a
        // failure.
        QVERIFY(r.prompts.asked.isEmpty());
        QCOMPARE(control<QProgressBar>(w, "ProgressBar1")->value(), 0);
        // OK being enabled shows that the serial number was kept: the fields can be corrected or
        // sent again, whereas after a success followed by a yes they are emptied and OK is
        // disabled.
        QVERIFY(control<QPushButton>(w, "Button13")->isEnabled());
        QVERIFY(!QFile::exists(r.dir.file("Regedit/LD010-0007.ini")));
    }

    // A failed enrolment and a port that does not open are said as their windows
    // open: the help is the window's description, the focus on the button that
    // closes it. Back in the enrolment the focus is on Close; Tab reaches the
    // help's link, and Enter opens it.
    void failuresAreHeardAndEndOnTheClosingButton()
    {
        AppRig r(firstStart());
        QDir().mkpath(r.dir.file("FAQ"));
        // The file needs no real content, as the test looks only at the path handed to the
        // launcher.
        r.dir.write("FAQ/FAQ_en.pdf", "%PDF");
        r.start();
        EnrolCrossDialog& w = r.app->enrolCross();
        QString description;
        QWidget* focused = nullptr;
        // Description and focus are read while the window is open, before accept closes it. The
        // button pointer can still be compared afterwards because the failure window belongs to
        // the program and outlives its closing.
        ModalDriver driver([&](QDialog& d) {
            description = d.accessibleDescription();
            focused = d.focusWidget();
            d.accept();
        });
        type(w, "LD", "010", "0007");
        control<QPushButton>(w, "Button13")->click();
        EnrolFailedDialog& fail = r.app->enrolFailed();
        QCOMPARE(driver.shown, QStringList{"RegisterFail"});
        QVERIFY2(description.contains("Check that the cross is energized (on)"), qPrintable(description));
        QCOMPARE(focused, fail.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok));
        QCOMPARE(w.focusWidget(), control<QPushButton>(w, "Button1"));

        PortErrorDialog& portErr = r.app->portError();
        // Called directly, without a send, so no modal window is open and the help stays up as a
        // plain window for the key presses that follow.
        portErr.portOpenFailed("/dev/velcrest-none", "No such file or directory");
        QCOMPARE(portErr.accessibleDescription(), r.state().messages.TransmitterNotFound);
        QPushButton* ok = portErr.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
        QCOMPARE(portErr.focusWidget(), ok);
        // QApplication::focusWidget gives a widget only while a window of the program is active,
        // and the Tab below needs a focus to move from.
        QApplication::setActiveWindow(&portErr);
        QTest::keyClick(ok, Qt::Key_Tab);
        QLabel* link = control(portErr, "pnlEnglish")->findChild<QLabel*>();
        QCOMPARE(QApplication::focusWidget(), link);
        QTest::keyClick(link, Qt::Key_Return);
        QCOMPARE(r.launcher.opened, QStringList{r.dir.file("FAQ/FAQ_en.pdf")});
    }

    void placeholderRestartsWithoutCross()
    {
        AppRig r(firstStart());
        r.start();
        EnrolCrossDialog& w = r.app->enrolCross();
        // This number is accepted without talking to a cross: the port is never opened and no
        // question about another cross is asked, but the enrolment file is written and the restart
        // is requested as after a real enrolment.
        type(w, "88", "888", "8888");
        control<QPushButton>(w, "Button13")->click();
        QCOMPARE(r.port->openCount, 0);
        QVERIFY(r.prompts.asked.isEmpty());
        QCOMPARE(r.prompts.told, QStringList{r.state().messages.RegisterEndRstar});
        QVERIFY(r.app->exitRequests().restart);
        // The file name joins the first two fields, then a hyphen and the third: 88, 888 and 8888
        // give 88888-8888.
        QVERIFY(QFile::exists(r.dir.file("Regedit/88888-8888.ini")));
    }

    // The menu entry opens the enrolment window for a further cross.
    void menuOpensTheEnrolmentWindow()
    {
        AppRig r;
        r.start();
        // The window opened from the menu is modal here, unlike at the first start, so trigger
        // returns only after the driver has closed it.
        ModalDriver driver([](QDialog& d) { d.reject(); });
        test::control<QAction>(r.main(), "RegAdd1")->trigger();
        QCOMPARE(driver.shown, QStringList{"RER"});
    }

    // Enter in the list of enrolled crosses closes the window: only the Delete
    // button deletes, which Enter would otherwise press as the one default.
    void enterInTheEnrolledCrossesDeletesNothing()
    {
        AppRig::Setup s;
        // With two crosses enrolled, a wrong deletion shows whichever of them the first row holds;
        // both files are checked at the end.
        s.enrolled = {kLd, "FP010-0001"};
        AppRig r(s);
        r.start();
        RemoveEnrolmentDialog& del = r.app->removeEnrolment();
        del.show();
        QApplication::setActiveWindow(&del);
        auto* crosses = control<QListWidget>(del, "lv1");
        crosses->setFocus(Qt::TabFocusReason);
        crosses->setCurrentRow(0);
        // Without a selected row the Delete button might have nothing to remove, and the test
        // would pass without proving that Enter leaves the enrolments alone.
        QVERIFY(crosses->currentItem()->isSelected());
        QTest::keyClick(crosses, Qt::Key_Return);
        QVERIFY(!del.isVisible());
        QVERIFY(QFile::exists(r.dir.file("Regedit/FP010-0001.ini")));
        QVERIFY(QFile::exists(r.dir.file("Regedit/LD010-0006.ini")));
    }

    // The crosses' buttons take Alt+letter marks when the window is translated:
    // the master sent is the cross chosen, not its button's caption.
    void masterIsTheCrossNotItsCaption()
    {
        AppRig::Setup s;
        // isenable=1 under mainled goes with the master choice this test makes. Both crosses are
        // enrolled, so the window has two buttons to choose from.
        s.tiaoping = "[system]\ncheck=1\nPortPath=vcross\n[Language]\nLanguage=ENGLISH\n[mainled]\nisenable=1\n";
        s.enrolled = {kLd, "LD010-0007"};
        AppRig r(s);
        r.start();
        MasterCrossDialog& form = r.app->masterCross();
        form.show();
        // The language stays the same; the call makes the program translate its open windows
        // again, which is when the captions get their marks.
        r.app->changeLanguage("ENGLISH");
        const QList<QRadioButton*> crosses =
            control<QScrollArea>(form, "ScrollBox1")->widget()->findChildren<QRadioButton*>();
        // Guards the test itself: without a mark in the caption, sending the caption and sending
        // the serial number would give the same bytes.
        QVERIFY(crosses[1]->text().contains(u'&'));
        crosses[1]->setChecked(true);
        control<QPushButton>(form, "btn1")->click();
        // The serial number is ten characters long, so the first ten bytes are compared. A caption
        // with its mark would differ within them.
        QCOMPARE(r.cross(0).master.mid(0, 10), QByteArray("LD010-0007"));
    }

    void targetWindowSynchronisation()
    {
        // The rig starts without enrolments or settings of its own; the files are written by hand
        // and must be there before start. The two crosses are written in reverse, yet the list
        // must show LD010-0006 first.
        AppRig r({}, {});
        r.dir.write("Regedit/LD010-0007.ini", "[system]\r\ncheck=1\r\nusing=0\r\n");
        r.dir.write("Regedit/LD010-0006.ini", "[system]\r\ncheck=1\r\nusing=0\r\n");
        r.dir.write("tiaoping.ini", "[system]\ncheck=1\nPortPath=vcross\n[Language]\nLanguage=ENGLISH\n");
        r.start();
        TargetCrossesDialog& form = r.app->targetCrosses();
        bool checked = false;
        // chooseTargets does not return until the window is closed, so the user's part is queued
        // first and runs inside it.
        QTimer::singleShot(0, &form, [&] {
            auto* crosses = control<QListWidget>(form, "CheckListBox1");
            auto* synchronisation = control<QGroupBox>(form, "GroupBox1");
            auto* synchronise = control<RadioGroup>(form, "RadioGroup1");
            QCOMPARE(crosses->count(), 2);
            QCOMPARE(crosses->item(0)->text(), QString("LD010-0006"));
            // Synchronisation needs at least two targets. The window opens with the first cross
            // checked, so checking the second one is enough to enable the group, and Count is 2 at
            // the end.
            QVERIFY(!synchronisation->isEnabled());
            crosses->item(1)->setCheckState(Qt::Checked);
            QVERIFY(synchronisation->isEnabled());
            QCOMPARE(synchronise->itemIndex(), 1);
            // The space after the serial number belongs to the expected text: the field goes on
            // after the number.
            QVERIFY(control<QLineEdit>(form, "Edit1")->text().startsWith("LD010-0006 "));
            synchronise->setItemIndex(0);
            // Set before the click that closes the window. A failed check above leaves the lambda
            // early, and the flag then stays false for the test to notice.
            checked = true;
            control<QPushButton>(form, "Button1")->click();
        });
        QVERIFY(form.chooseTargets());
        QVERIFY(checked);
        QCOMPARE(form.masterDesignation(), QString("LD010-0006"));
        QCOMPARE(r.state().send.database.Count, 2);
    }

    void closingTheTargetWindowCancels()
    {
        AppRig r;
        r.start();
        TargetCrossesDialog& form = r.app->targetCrosses();
        // Queued before chooseTargets, which blocks until the window closes. The same window is
        // then opened once more, so a cancelled choice must not spoil the next one.
        QTimer::singleShot(0, &form, &QDialog::reject);
        QVERIFY(!form.chooseTargets());
        QTimer::singleShot(0, control<QPushButton>(form, "Button1"), &QPushButton::click);
        QVERIFY(form.chooseTargets());
        // The user clicks OK without touching the list, so the enrolled cross is already chosen
        // when the window opens.
        QCOMPARE(r.state().send.database.Number[0], kLd);
    }

    // The menu entry opens the port settings; what they store and send.
    void portSettingsSendAndStore()
    {
        AppRig r;
        r.start();
        ModalDriver driver([](QDialog& d) { d.reject(); });
        test::control<QAction>(r.main(), "ReglerHeure1")->trigger();
        QCOMPARE(driver.shown, QStringList{"setform"});

        CrossSettingsDialog& form = r.app->crossSettings();
        form.show();
        QCOMPARE(control<QComboBox>(form, "cbb1")->currentText(), kLd); // the only one
        QCOMPARE(control<QComboBox>(form, "cbbPortPath")->findText("/dev/ttyUSB0") >= 0, true);
        // The hardware style, the code panel and the rotation button start hidden; the tests of
        // the rotation click rzbtbtn1 to bring them up. isHidden tells whether a widget itself was
        // hidden, whatever the state of its window.
        QVERIFY(control<RadioGroup>(form, "rgStyle")->isHidden() && control(form, "Panel1")->isHidden() &&
                control<QPushButton>(form, "Button3")->isHidden());
        control<QSpinBox>(form, "SpinEdit1")->setValue(-3);
        // The button index counts from zero and the stored port from one, so index 2 must appear
        // as commport 3 in the file and as port number 3 in the running program.
        control<RadioGroup>(form, "rdcom")->setItemIndex(2);
        control<QPushButton>(form, "Button2")->click();
        QCOMPARE(r.cross().temperatureCorrection, -3);
        // The progress window may be closed again, which is how the end of the send shows.
        QVERIFY(r.state().windows.progressClosePermission);
        QCOMPARE(settings(r).readInteger("system", "regulateTem", 0), -3);
        QCOMPARE(settings(r).readInteger("system", "commport", 0), 3);
        QCOMPARE(settings(r).readString("system", "HardSN"), kLd);
        QCOMPARE(r.state().port.number, 3);

        // The outline is sent and stored as the plain index: index 1 goes out as 1 and is written
        // as Outline=1, with no shift as there is for the port.
        control<RadioGroup>(form, "rg1")->setItemIndex(1);
        control<QPushButton>(form, "Button1")->click();
        QCOMPARE(r.cross().outline, 1);
        QCOMPARE(settings(r).readInteger("system", "Outline", 0), 1);
    }

    // Enter in a field confirms the window as OK does: the port is stored and the
    // outline sent; the temperature correction goes out only with its own button.
    void enterInThePortSettingsIsOk_data()
    {
        QTest::addColumn<QString>("field");
        QTest::newRow("temperature correction") << "SpinEdit1";
        QTest::newRow("cross") << "cbb1";
        QTest::newRow("outline") << "rg1";
    }
    void enterInThePortSettingsIsOk()
    {
        QFETCH(QString, field);
        // Outline=1 is loaded into rg1 when the window opens. The fake cross starts with no
        // outline received, so a 1 there at the end can only come from the send.
        AppRig r("[system]\ncheck=1\nPortPath=vcross\nHardSN=LD010-0006\nOutline=1\n[Language]\nLanguage=ENGLISH\n",
                 {kLd});
        r.start();
        CrossSettingsDialog& form = r.app->crossSettings();
        form.show();
        QApplication::setActiveWindow(&form);
        // Sets the correction apart from the 0 the cross holds. Enter must then store -3 in the
        // settings while the cross keeps its 0, which shows that storing and sending are separate.
        control<QSpinBox>(form, "SpinEdit1")->setValue(-3);
        QWidget* at = control(form, qPrintable(field));
        // In a radio group the keyboard focus sits on a button, not on the group. With Outline=1
        // the index is 1, so the second button gets the focus; an index of -1, nothing chosen,
        // would not be a valid position here.
        if (auto* group = qobject_cast<RadioGroup*>(at))
            at = group->findChildren<QRadioButton*>().at(group->itemIndex());
        at->setFocus(Qt::TabFocusReason);
        // Makes sure that Enter really starts from the field named in the row, or the three rows
        // would all test the same thing.
        QCOMPARE(QApplication::focusWidget(), at);
        QTest::keyClick(at, Qt::Key_Return);
        QVERIFY(!form.isVisible());
        QCOMPARE(r.cross().outline, 1);
        QCOMPARE(r.cross().temperatureCorrection, 0);
        QCOMPARE(settings(r).readInteger("system", "regulateTem", 0), -3);
    }

    // Each of the four sends shows its outcome in the progress window.
    // Each names what went out and to which cross, OK's outline included.
    void portSettingsSendsShowTheirOutcome_data()
    {
        QTest::addColumn<int>("send");
        QTest::addColumn<bool>("silent");
        QTest::addColumn<QString>("what");
        const char* names[] = {"outline", "temperature", "hardware style", "rotation"};
        const char* whats[] = {"the outline BB2", "the temperature correction -3 °C", "the hardware style 595",
                               "the rotation 3"};
        // Four sends, each once answered and once silent, give eight rows. The texts hold a degree
        // sign, so they are read as UTF-8.
        for (int send = 0; send < 4; ++send) {
            QTest::addRow("%s answered", names[send]) << send << false << QString::fromUtf8(whats[send]);
            QTest::addRow("%s silent", names[send]) << send << true << QString::fromUtf8(whats[send]);
        }
    }
    void portSettingsSendsShowTheirOutcome()
    {
        QFETCH(int, send);
        QFETCH(bool, silent);
        QFETCH(QString, what);
        AppRig::Setup s;
        // The stored values give the words expected in the rows: Outline=1 is BB2, HardStyle=1 is
        // 595, and CustomAngle=2 is called rotation 3, since the rotation is stored from zero and
        // named from one.
        s.tiaoping = "[system]\ncheck=1\nPortPath=vcross\nCustomAngleEnable=1\nHardSN=LD010-0006\n"
                     "Outline=1\nregulateTem=-3\nHardStyle=1\nCustomAngle=2\n[Language]\nLanguage=ENGLISH\n";
        s.cross.silent = silent;
        AppRig r(s);
        r.start();
        r.prompts.otherwise = true; // "rotate?" yes
        CrossSettingsDialog& form = r.app->crossSettings();
        form.show();
        switch (send) {
        case 0:
            control<QPushButton>(form, "Button1")->click();
            break;
        case 1:
            control<QPushButton>(form, "Button2")->click();
            break;
        case 2:
            // The hardware style and the rotation are sent through their handlers, as their
            // controls are hidden until rzbtbtn1 is clicked.
            form.onHardwareStyleClicked();
            break;
        default:
            form.onRotationClicked();
            break;
        }
        SendProgressDialog& progress = r.app->progress();
        QVERIFY(progress.isVisible());
        const AppState& st = r.state();
        // The sentence names the cross and what was sent in both cases. Only the silent case adds
        // the message about the missing answer, in red instead of green and with the help panel
        // shown.
        const QString expected =
            silent ? QString("Not received by cross LD010-0006: " + what + ". " + st.messages.AnswerError)
                   : QString("Sent to cross LD010-0006: " + what + ".");
        QCOMPARE(control<QLabel>(progress, "Label1")->text(), expected);
        QVERIFY(control<QLabel>(progress, "Label1")->styleSheet().contains(silent ? "#ff0000" : "#008000"));
        QCOMPARE(control(progress, "Panel1")->isVisible(), silent);
        // After a failure too, the user must be able to close the window: the button is enabled
        // and the permission to close is given again.
        QVERIFY(control<QPushButton>(progress, "Button1")->isEnabled());
        QVERIFY(st.windows.progressClosePermission);
    }

    // A port that does not open is kept only when the user says so; the window
    // then stays with every choice, and nothing is sent.
    void unopenablePortIsStoredOnlyWhenConfirmed()
    {
        AppRig r;
        // The transport refuses the ports listed here and opens the others, so vcross still works
        // at the end of the test.
        r.port->missing = {"/dev/velcrest-none"};
        r.start();
        CrossSettingsDialog& form = r.app->crossSettings();
        form.show();
        const int outlineBefore = r.cross().outline; // none received yet
        control<RadioGroup>(form, "rg1")->setItemIndex(1);
        control<QComboBox>(form, "cbbPortPath")->setCurrentText("/dev/velcrest-none");
        // The question comes before anything is stored or sent. After a no, the file must
        // therefore still hold the old path and no outline, although both were changed in the
        // window.
        r.prompts.answers = {false};
        control<QPushButton>(form, "Button1")->click();
        QCOMPARE(r.prompts.asked.size(), 1);
        QVERIFY(r.prompts.asked.first().contains("/dev/velcrest-none"));
        QCOMPARE(settings(r).readString("system", "PortPath"), QString("vcross"));
        QCOMPARE(settings(r).readInteger("system", "Outline", 0), 0);
        QVERIFY(form.isVisible());
        QCOMPARE(control<QComboBox>(form, "cbbPortPath")->currentText(), QString("/dev/velcrest-none"));
        // Compared with the value read at the start and not with a fixed number, because the cross
        // has received no outline yet.
        QCOMPARE(r.cross().outline, outlineBefore);
        QVERIFY(!r.app->progress().isVisible());

        // The same port kept knowingly.
        r.prompts.answers = {true};
        control<QPushButton>(form, "Button1")->click();
        // asked keeps adding up over the whole test: one question after the first OK, two after
        // the second, and still two after the port that opens.
        QCOMPARE(r.prompts.asked.size(), 2);
        QCOMPARE(settings(r).readString("system", "PortPath"), QString("/dev/velcrest-none"));
        QCOMPARE(settings(r).readInteger("system", "Outline", 0), 1);

        // A port that opens is stored without a question.
        form.show();
        control<QComboBox>(form, "cbbPortPath")->setCurrentText("vcross");
        control<QPushButton>(form, "Button2")->click();
        QCOMPARE(r.prompts.asked.size(), 2);
        QCOMPARE(settings(r).readString("system", "PortPath"), QString("vcross"));
    }

    // A device path and a Com button both name a port. Settings that hold
    // both go on using the path; the window says so, and picking a Com
    // button then OK makes the sends go through that Com port.
    void comButtonTakesOverFromTheDevicePath()
    {
        AppRig r("[system]\ncheck=1\ncommport=2\nPortPath=/dev/pts/0\n[Language]\nLanguage=ENGLISH\n", {kLd});
        r.start();
        const Messages& m = r.state().messages;
        CrossSettingsDialog& form = r.app->crossSettings();
        form.show();
        // commport=2 marks the second button, index 1, even though the device path is the port in
        // use. The label under the buttons has to say so.
        QCOMPARE(control<RadioGroup>(form, "rdcom")->itemIndex(), 1);
        QCOMPARE(control<QLabel>(form, "lblPortUsed")->text(), m.PortUsedDevice.arg("/dev/pts/0"));
        control<QPushButton>(form, "Button1")->click(); // nothing changed: the path stays
        QCOMPARE(r.port->opened.last(), QString("/dev/pts/0"));
        QCOMPARE(settings(r).readString("system", "PortPath"), QString("/dev/pts/0"));

        form.show();
        clickCom(form, 3);
        // A click on a Com button empties the path field at once, before OK. That is what lets the
        // Com port win, because a path left in the field would go on being used.
        QCOMPARE(control<QComboBox>(form, "cbbPortPath")->currentText(), QString());
        QCOMPARE(control<QLabel>(form, "lblPortUsed")->text(), m.PortUsedSearch.arg(comInWords(3)));
        control<QPushButton>(form, "Button1")->click();
        QCOMPARE(settings(r).readString("system", "PortPath"), QString());
        QCOMPARE(settings(r).readInteger("system", "commport", 0), 3);
        const QString com3 = link::portsettings::portChoiceDevice(3).value();
        QCOMPARE(r.port->opened.last(), com3); // the outline OK sends

        // Forgets the ports opened so far, so the checks below see those of the next send alone.
        r.port->opened.clear();
        ModalDriver driver;
        test::control<QAction>(r.main(), "TimeMenu")->trigger(); // the next send
        // An empty list would equal the empty list built on the next line, so at least one opening
        // must be proved first. The comparison then requires that each of them used the device of
        // Com3.
        QVERIFY(!r.port->opened.isEmpty());
        QCOMPARE(r.port->opened, QStringList(r.port->opened.size(), com3));
        // The thirteen bytes show that the time did reach the cross, and not just that the port
        // was opened.
        QCOMPARE(r.cross().clock.size(), 13);

        // A device typed again wins again, and the window says so.
        form.show();
        // The label follows the typed text directly; neither OK nor storing is needed.
        control<QComboBox>(form, "cbbPortPath")->setCurrentText("/dev/pts/1");
        QCOMPARE(control<QLabel>(form, "lblPortUsed")->text(), m.PortUsedDevice.arg("/dev/pts/1"));
    }

    // What the window says about the port in use, for each way one is chosen.
    void portUsedInWords_data()
    {
        // The rows fix an order of precedence. A device path wins over a manual choice and over a
        // detected transmitter; without a path, a manual Com button wins over the detected one;
        // then comes the detected transmitter, and last the search starting from the Com button.
        // The commport is 3 in all rows.
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("manual");
        QTest::addColumn<QString>("detected"); // what the last detection found
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("port");
        QTest::newRow("device") << "/dev/pts/0" << false << ""
                                << "PortUsedDevice"
                                << "/dev/pts/0";
        QTest::newRow("device, manual") << "COM12" << true << ""
                                        << "PortUsedDevice"
                                        << "COM12";
        QTest::newRow("device, transmitter found") << "/dev/pts/0" << false << "COM12"
                                                   << "PortUsedDevice"
                                                   << "/dev/pts/0";
        QTest::newRow("Com button, manual") << "" << true << "COM12"
                                            << "PortUsedCom" << comInWords(3);
        QTest::newRow("Com button, looked for") << "" << false << ""
                                                << "PortUsedSearch" << comInWords(3);
        QTest::newRow("transmitter found beyond the buttons") << "" << false << "COM12"
                                                              << "PortUsedFound"
                                                              << "COM12";
    }
    void portUsedInWords()
    {
        QFETCH(QString, path);
        QFETCH(bool, manual);
        QFETCH(QString, detected);
        QFETCH(QString, key);
        QFETCH(QString, port);
        AppRig r("[system]\ncheck=1\ncommport=3\nPortPath=" + path.toLatin1() + "\n[Language]\nLanguage=FRANCAIS\n",
                 {kLd});
        r.start();
        // Put in place before the window is shown, as a detection run earlier would have left it,
        // so the label takes it into account.
        r.state().port.detectedName = detected;
        CrossSettingsDialog& form = r.app->crossSettings();
        form.show();
        // A real click, so the box reports the change as it does for the user. It has to start
        // unchecked, because the click toggles it.
        if (manual)
            QTest::mouseClick(control<QCheckBox>(form, "CheckBox1"), Qt::LeftButton);
        // The rows carry the key of a message and not its text, so the expected sentence comes
        // from the same French messages the window uses, with the port put in its place.
        const QString said = r.state().messages.byKey(key);
        // Proves that the key was found and the language is French; otherwise a missing text could
        // be compared with another missing text.
        QVERIFY(said.startsWith("Port utilisé"));
        QCOMPARE(control<QLabel>(form, "lblPortUsed")->text(), said.arg(port));
    }

    // The legend under the Com buttons says what they open on this system, in the user's language.
    void portLegendSaysWhatEachButtonOpens()
    {
        AppRig r("[system]\ncheck=1\n[Language]\nLanguage=NEDERLANDS\n", {kLd});
        r.start();
        CrossSettingsDialog& form = r.app->crossSettings();
        form.show();
        const QString legend = form.findChild<QLabel*>("lblPortLegend")->text();
#ifdef Q_OS_WIN
        // On Windows the legend is a fixed message in the user's language. Elsewhere it lists the
        // devices, where the numbers are shifted by one: Com1 opens ttyUSB0 and Com6 opens
        // ttyUSB5.
        QCOMPARE(legend, r.state().messages.PortButtonsWindows);
        QVERIFY(legend.contains("COM1"));
#else
        QVERIFY2(legend.startsWith("Com1 = /dev/ttyUSB0") && legend.contains("Com6 = /dev/ttyUSB5"),
                 qPrintable(legend));
#endif
    }

    // Over the modal port settings the progress window takes the clicks, so its OK closes it.
    void progressAboveThePortSettingsCanBeClosed()
    {
        AppRig r;
        r.start();
        bool progressOnTop = false;
        // The driver is entered twice, once inside the other. The menu opens the port settings,
        // whose Button2 starts a send; the progress window then opens above them, and the driver
        // is called for it before the first call has returned.
        ModalDriver driver([&](QDialog& d) {
            if (d.objectName() == u"setform") {
                control<QPushButton>(d, "Button2")->click();
            } else if (d.objectName() == u"formerror") {
                // Must be read while the progress window is still open, since the click on the
                // next line closes it.
                progressOnTop = QApplication::activeModalWidget() == &d;
                QTest::mouseClick(control<QPushButton>(d, "Button1"), Qt::LeftButton);
                // Back in the port settings, the user closes them.
                r.app->crossSettings().reject();
            }
        });
        test::control<QAction>(r.main(), "ReglerHeure1")->trigger();
        QCOMPARE(driver.shown, QStringList({"setform", "formerror"}));
        QVERIFY(progressOnTop);
        QVERIFY(!r.app->progress().isVisible());
        QCOMPARE(r.cross().temperatureCorrection, 0);
    }

    // A port that cannot be opened: the port help window alone, the progress window gone.
    void portSettingsWithoutPort()
    {
        AppRig r;
        // Makes the opening of the port fail whatever its name, while the settings still hold
        // vcross.
        r.port->openResult = link::TransportStatus::NotFound;
        r.start();
        CrossSettingsDialog& form = r.app->crossSettings();
        form.show();
        control<QPushButton>(form, "Button2")->click();
        SendProgressDialog& progress = r.app->progress();
        // The window is closed by now, but its label keeps the last text, so the outcome can still
        // be read from it.
        QCOMPARE(control<QLabel>(progress, "Label1")->text(), r.state().messages.portopenError);
        QVERIFY(control<QLabel>(progress, "Label1")->styleSheet().contains("#ff0000"));
        QVERIFY(control<QPushButton>(progress, "Button1")->isEnabled());
        QVERIFY(!progress.isVisible());
        QVERIFY(r.app->portError().isVisible());
        // The help names the port that failed, taken from the PortPath setting.
        QVERIFY(control<QLabel>(r.app->portError(), "lblDevice")->text().contains("vcross"));
    }

    void rotationNeedsTheWordAndThePicture()
    {
        AppRig r(
            "[system]\r\ncheck=1\r\nPortPath=vcross\r\nCustomAngleEnable=1\r\nCustomAngle=2\r\nHardSN=LD010-0006\r\n"
            "[Language]\r\nLanguage=ENGLISH\r\n",
            {kLd});
        QDir().mkpath(r.dir.file("FAQ/Help/Fr"));
        // The viewer shows the picture of the stored rotation, 2.png for CustomAngle=2. The image
        // must be on disk before the viewer opens, and its content does not matter.
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::white);
        QVERIFY(picture.save(r.dir.file("FAQ/Help/Fr/2.png")));
        r.start();
        // Questions without a queued answer are answered yes, so the rotation is confirmed when
        // its button is clicked.
        r.prompts.otherwise = true;
        CrossSettingsDialog& form = r.app->crossSettings();
        PictureViewer& viewer = r.app->pictureViewer();
        form.show();
        QWidget* codePanel = control(form, "Panel1");
        auto* code = control<QLineEdit>(form, "edtCode");
        auto* angle = control<RadioGroup>(form, "rgCustomAngle");
        auto* rotate = control<QPushButton>(form, "Button3");
        // Brings up the hidden controls. The rotation choice itself stays hidden until the word
        // has been typed into the code field.
        control<QToolButton>(form, "rzbtbtn1")->click();
        QVERIFY(!control<RadioGroup>(form, "rgStyle")->isHidden() && !codePanel->isHidden());
        // Seven letters are not yet the whole word, so the choice must stay hidden. The eighth
        // letter, typed further down, completes it without Enter or a button.
        QTest::keyClicks(code, "KESTRIM");
        QVERIFY(angle->isHidden());
        // Queued before the last letter, because that key press opens the picture as a modal
        // window and returns only after it has been closed.
        QTimer::singleShot(0, &viewer, &QDialog::accept);
        QTest::keyClicks(code, "V");
        // The completed word swaps the code panel for the rotation choice and is wiped from the
        // field, so it is not left to read there.
        QVERIFY(!angle->isHidden() && codePanel->isHidden());
        QVERIFY(code->text().isEmpty());
        // The pictures have no caption: a screen reader says which rotation each shows.
        QCOMPARE(control<QLabel>(viewer, "Image1")->accessibleDescription(), QString("Rotation 3"));
        QCOMPARE(angle->findChildren<QRadioButton*>().at(2)->accessibleName(), QString("Rotation 3"));
        // Accepting the picture is what enables the button; rejecting it, as at the end of the
        // test, disables it again.
        QVERIFY(rotate->isEnabled());
        rotate->click();
        QCOMPARE(r.prompts.asked.size(), 1);
        // The cross gets the rotation counted from one and the file keeps the index counted from
        // zero: 3 is sent and 2 is stored for the same choice.
        QCOMPARE(r.cross().rotation, 3);
        QCOMPARE(settings(r).readInteger("system", "CustomAngle", 0), 2);

        // A picture closed without OK leaves the rotation unsendable.
        QTimer::singleShot(0, &viewer, &QDialog::reject);
        form.showRotationPicture(2);
        QVERIFY(!rotate->isEnabled());
    }

    void rotationHiddenWithoutPermission()
    {
        AppRig r;
        r.start();
        CrossSettingsDialog& form = r.app->crossSettings();
        form.show();
        // The same click as in the test before, but without CustomAngleEnable=1 in the settings
        // given here: the hardware style appears, while the panel with the code field stays
        // hidden, so there is nowhere to type the word.
        control<QToolButton>(form, "rzbtbtn1")->click();
        QVERIFY(!control<RadioGroup>(form, "rgStyle")->isHidden());
        QVERIFY(control(form, "Panel1")->isHidden());
    }

    // Without a port setting, a send first asks the port query for the transmitter.
    void portQueryTakesTheFirstTransmitter()
    {
        AppRig r("[system]\ncheck=1\n[Language]\nLanguage=ENGLISH\n", {kLd});
        // The higher number comes first on purpose of the check: the first entry of the list is
        // taken, not the lowest device.
        r.devices.transmitters = {"/dev/ttyUSB1", "/dev/ttyUSB0"};
        r.devices.descriptions = {"FT232R USB UART (/dev/ttyUSB1)"};
        r.start();
        ModalDriver driver;
        test::control<QAction>(r.main(), "TimeMenu")->trigger();
        QCOMPARE(r.state().port.detectedName, QString("/dev/ttyUSB1"));
        // The detected device is stored as its Com number, counted from one: ttyUSB1 becomes
        // commport 2, which is button index 1 in the port settings.
        QCOMPARE(settings(r).readInteger("system", "commport", 0), 2);
        // The send that set off the query goes on by itself with the port found, and the time
        // arrives at the cross.
        QCOMPARE(r.cross().clock.size(), 13);
        PortQueryDialog& query = r.app->portQuery();
        QCOMPARE(control<QPlainTextEdit>(query, "Memo1")->toPlainText(), QString("/dev/ttyUSB1\n/dev/ttyUSB0"));
        // The port settings follow the detected port.
        QCOMPARE(control<RadioGroup>(r.app->crossSettings(), "rdcom")->itemIndex(), 1);
        // Emptied first, so that the description found below can only come from the click on
        // Button3.
        control<QPlainTextEdit>(query, "Memo1")->clear();
        control<QPushButton>(query, "Button3")->click();
        QVERIFY(control<QPlainTextEdit>(query, "Memo1")->toPlainText().endsWith("FT232R USB UART (/dev/ttyUSB1)"));
    }

    void helpWindowsFollowTheLanguage()
    {
        AppRig r("[system]\ncheck=1\nPortPath=vcross\nSupportLink=help@example.org\n[Language]\nLanguage=NEDERLANDS\n",
                 {kLd});
        r.start();
        EnrolFailedDialog& fail = r.app->enrolFailed();
        fail.showLanguage("NEDERLANDS");
        QCOMPARE(fail.visiblePanel(), control(fail, "pnlDutch"));
        QVERIFY(panelText(fail, "pnlDutch").contains("mailto:help@example.org"));
        // There is no panel for this language name, and the English one takes its place.
        fail.showLanguage("Chinese");
        QCOMPARE(fail.visiblePanel(), control(fail, "pnlEnglish"));

        // Without an address the help ends with the installed guide.
        AppRig plain("[system]\ncheck=1\nPortPath=vcross\n[Language]\nLanguage=FRANCAIS\n", {kLd});
        // The guide has to be in the program folder before start. Its French version is linked,
        // matching the language in the settings.
        plain.dir.write("Guide/user-guide.fr.html", "<html></html>");
        plain.start();
        EnrolFailedDialog& guided = plain.app->enrolFailed();
        guided.showLanguage("FRANCAIS");
        const QString help = panelText(guided, "pnlFrench");
        QVERIFY(help.contains("nous écrire: <a href=\"file://"));
        // A plain file link: an anchor makes some systems refuse the file.
        QVERIFY(help.contains("user-guide.fr.html\">"));

        // The language is changed in the file alone while the program runs, with no call to
        // changeLanguage. The port error window must nevertheless open with the Italian panel and
        // link to the Italian FAQ.
        r.dir.write("tiaoping.ini", "[system]\ncheck=1\nPortPath=vcross\n[Language]\nLanguage=ITALIANO\n");
        QDir().mkpath(r.dir.file("FAQ"));
        r.dir.write("FAQ/FAQ_it.pdf", "%PDF");
        PortErrorDialog& portErr = r.app->portError();
        portErr.portOpenFailed("/dev/velcrest-none", "No such file or directory");
        QVERIFY(portErr.isVisible());
        QVERIFY(!control(portErr, "pnlItalian")->isHidden() && control(portErr, "pnlFrench")->isHidden());
        QVERIFY(control<QLabel>(portErr, "lblDevice")->text().contains("/dev/velcrest-none"));
        // The system's own words are not the user's language.
        QVERIFY(!control<QLabel>(portErr, "lblDevice")->text().contains("No such file"));
        QLabel* text = control(portErr, "pnlItalian")->findChild<QLabel*>();
        QVERIFY(text->text().contains("<a href=\"faq\">qui</a>"));
        // Emitting the signal does what a click on the link would. The link carries the word faq
        // and not a path; the window turns it into the file for its language.
        emit text->linkActivated("faq");
        QCOMPARE(r.launcher.opened, QStringList{r.dir.file("FAQ/FAQ_it.pdf")});
    }

    // With no support address and no guide installed, no help line ends on a
    // colon with nothing after it; the Dutch and Italian help reads as those languages.
    void helpWithoutAnAddressLeavesOutItsLine()
    {
        AppRig r("[system]\ncheck=1\nPortPath=vcross\n[Language]\nLanguage=NEDERLANDS\n", {kLd});
        r.start();
        EnrolFailedDialog& fail = r.app->enrolFailed();
        // The four panels are checked whatever the language in use, since each holds its own text
        // and may become visible later.
        for (QWidget* panel : {control(fail, "pnlFrench"), control(fail, "pnlEnglish"), control(fail, "pnlDutch"),
                               control(fail, "pnlItalian")}) {
            const QString text = panel->findChild<QLabel*>()->text();
            QVERIFY(!text.isEmpty());
            // The help is rich text with its lines parted by <br>, so it is split there and each
            // line is looked at separately. Spaces are trimmed first, or a colon followed by a
            // blank would go unnoticed.
            for (const QString& line : text.split("<br>"))
                QVERIFY2(!line.trimmed().endsWith(':'), qPrintable(panel->objectName() + ": " + line));
            QVERIFY2(!text.endsWith("<br>"), qPrintable(text));
        }
        QVERIFY(panelText(fail, "pnlDutch").contains("Richt de antenne op het kruis"));
        QVERIFY(panelText(fail, "pnlItalian").contains("devono essere MAIUSCOLE."));

        // With an address, the line is there and the address follows it.
        AppRig supported(
            "[system]\ncheck=1\nPortPath=vcross\nSupportLink=help@example.org\n[Language]\nLanguage=NEDERLANDS\n",
            {kLd});
        supported.start();
        QVERIFY(panelText(supported.app->enrolFailed(), "pnlDutch")
                    .contains("Schrijf ons: <a href=\"mailto:help@example.org\">"));
    }

    // A cross that keeps silent gets the same advice, in the same words, after a
    // send as after an enrolment.
    void sendAndEnrolmentHelpAgree()
    {
        AppRig r("[system]\ncheck=1\nPortPath=vcross\nSupportLink=help@example.org\n", {kLd});
        r.start();
        SendProgressDialog& send = r.app->progress();
        EnrolFailedDialog& enrol = r.app->enrolFailed();
        // The order matters: position i here is compared with Panel2 to Panel5 of the progress
        // window, so French goes with Panel2 and Italian with Panel5.
        const QList<QWidget*> enrolPanels{control(enrol, "pnlFrench"), control(enrol, "pnlEnglish"),
                                          control(enrol, "pnlDutch"), control(enrol, "pnlItalian")};
        for (int i = 0; i < 4; ++i) {
            const QString advice = enrolPanels[i]->findChild<QLabel*>()->text();
            // Just the labels whose names start with lblHelp and that hold text carry advice;
            // other labels of the panel have no counterpart in the enrolment help.
            for (QLabel* l : control(send, QStringLiteral("Panel%1").arg(i + 2))->findChildren<QLabel*>())
                if (l->objectName().startsWith("lblHelp") && !l->text().trimmed().isEmpty())
                    QVERIFY2(advice.contains(l->text().trimmed().toHtmlEscaped()),
                             qPrintable(enrolPanels[i]->objectName() + ": " + l->text()));
        }
    }

    // Above a modal window the port error window is modal too, or it could not be clicked.
    void portErrorAboveAModalWindow()
    {
        AppRig r;
        r.port->openResult = link::TransportStatus::NotFound;
        r.start();
        PortErrorDialog& portErr = r.app->portError();
        bool modalOnTop = false;
        // The calls nest: the enrolment window is driven first, its OK fails on the port, and the
        // port error opens above it and is driven inside that click. Once it is accepted, the
        // click returns and the enrolment window is rejected, which lets the menu entry return.
        ModalDriver driver([&](QDialog& d) {
            if (&d == &portErr) {
                modalOnTop = QApplication::activeModalWidget() == &portErr;
                d.accept();
            } else if (d.objectName() == u"RER") {
                // The enrolment window's OK talks to the cross, whose port is missing.
                auto& w = static_cast<EnrolCrossDialog&>(d);
                type(w, "LD", "010", "0006");
                control<QPushButton>(w, "Button13")->click();
                d.reject();
            } else {
                // Closes whatever else opens modally on the way, which would otherwise keep the
                // test waiting.
                d.reject();
            }
        });
        test::control<QAction>(r.main(), "RegAdd1")->trigger();
        // Only the first two windows and their order matter here; others may follow them, since
        // the failed enrolment goes on after the port error.
        QCOMPARE(driver.shown.mid(0, 2), QStringList({"RER", "frmPortErr"}));
        QVERIFY(modalOnTop);
    }
};

// Supplies main with a QApplication, which widgets need. The moc file is included after it because
// the class with Q_OBJECT is declared in a source file and not in a header.
QTEST_MAIN(TestPortWindows)
#include "tst_portwindows.moc"
