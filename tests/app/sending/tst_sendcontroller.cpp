// The send buttons and menu entries, used as a pharmacist would, against an
// in-process cross: the settings windows, the questions, the progress window.
#include "AppRig.h"
#include "SendFixtures.h"
#include "compose/ProgramLists.h"
#include "history/HistoryStore.h"
#include "sending/SendProgressDialog.h"

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

using namespace velcrest;
using velcrest::test::AppRig;
using velcrest::test::ModalDriver;

namespace {
const QString kLd = QStringLiteral("LD010-0006");
const QString kLd2 = QStringLiteral("LD010-0007");

AppRig::Setup setup(QStringList crosses = {kLd}, bool silent = false)
{
    AppRig::Setup s;
    s.tiaoping = "[system]\ncheck=1\nPortPath=vcross\nSupportLink=https://support.example/cross\n"
                 "[Language]\nLanguage=ENGLISH\n";
    s.enrolled = crosses;
    s.cross.silent = silent;
    return s;
}

QString statusColour(SendProgressDialog& p)
{
    return p.Label1->styleSheet();
}

// Puts one date item into a program, as a restore from the history would.
void composeDateItem(AppRig& r, ProgramSelector selector)
{
    ProgramSlots& p = r.state().programs[size_t(programIndex(selector))];
    p.count = 1;
    p.items[0] = test::plainItem(kTypeDate);
    r.main().programLists->afterLoad(selector);
}
} // namespace

class TestSendController : public QObject {
    Q_OBJECT
private slots:
    void nothingEnrolled()
    {
        AppRig r("[system]\ncheck=0\nPortPath=vcross\n[Language]\nLanguage=ENGLISH\n", {});
        r.start();
        ModalDriver driver;
        r.main().TimeMenu->trigger();
        QCOMPARE(r.prompts.told, QStringList{r.state().messages.Registerfirst});
        QCOMPARE(r.port->openCount, 0);
        QCOMPARE(r.state().sendKind, SendKind::FullProgram);
    }

    // "SET TIME" with one cross: no chooser, the clock goes, OK usable after.
    void setTimeWithOneCross()
    {
        AppRig r(setup());
        r.start();
        ModalDriver driver;
        r.main().TimeMenu->trigger();
        QVERIFY(driver.shown.isEmpty());
        QCOMPARE(r.cross().clock.size(), 13);
        SendProgressDialog& progress = r.app->progress();
        QVERIFY(progress.isVisible());
        QCOMPARE(progress.Label1->text(), r.state().messages.SendingOk);
        QVERIFY(statusColour(progress).contains(QStringLiteral("#008000")));
        QVERIFY(progress.Button1->isEnabled());
        QVERIFY(r.state().progressClosePermission);
        QCOMPARE(r.state().sendKind, SendKind::FullProgram);
        // The one history connection of the program holds the send.
        QCOMPARE(r.app->history().list().first().kind, int(HistoryStore::Clock));
    }

    // The brightness and hours entries: the window's OK starts a send of that setting alone.
    void settingsMenus()
    {
        AppRig r(setup());
        r.start();
        ModalDriver driver;
        r.main().BrightMenu->trigger();
        QCOMPARE(driver.shown, QStringList{"frmNewBright"});
        QCOMPARE(r.cross().brightnessCommand, 0xDC);
        QVERIFY(r.cross().clock.isEmpty());
        QCOMPARE(r.state().sendKind, SendKind::FullProgram);

        r.main().HourMenu->trigger();
        QCOMPARE(driver.shown, QStringList({"frmNewBright", "timeForm"}));
        QCOMPARE(r.cross().openingHours.size(), 112);
        QVERIFY(r.cross().items.isEmpty());
    }

    // Full send: brightness window, hours window, save, send.
    void fullSendFlow_data()
    {
        QTest::addColumn<ProgramSelector>("selector");
        QTest::addColumn<QString>("hoursWindow");
        QTest::newRow("normal") << ProgramSelector::Normal << "timeForm";
        QTest::newRow("standby") << ProgramSelector::Standby << "newTime";
    }
    void fullSendFlow()
    {
        QFETCH(ProgramSelector, selector);
        QFETCH(QString, hoursWindow);
        AppRig r(setup());
        r.start();
        composeDateItem(r, selector);
        const QString saved = r.dir.file(QStringLiteral("saved.db"));
        r.prompts.answers = {true, true};
        r.prompts.files = {saved};
        ModalDriver driver;
        (isStandby(selector) ? r.main().programLists->cxButton5 : r.main().programLists->button6)->click();
        QCOMPARE(driver.shown, QStringList({"frmNewBright", hoursWindow}));
        QCOMPARE(r.prompts.asked, QStringList({r.state().messages.Savehint, r.state().messages.Sendhint}));
        QVERIFY(QFileInfo::exists(saved));
        QCOMPARE(r.cross().items.keys(), QList<int>{isStandby(selector) ? 100 : 1});
        QVERIFY(r.cross().displayStarted);
        QVERIFY(r.app->progress().Button1->isEnabled());
        QCOMPARE(r.state().sendKind, SendKind::FullProgram);
    }

    // The history names the send as the user saw it, apostrophe included.
    void historyNamesKeepTheirApostrophes()
    {
        AppRig::Setup s = setup();
        s.tiaoping.replace("Language=ENGLISH", "Language=FRANCAIS");
        AppRig r(s);
        r.start();
        {
            ModalDriver driver;
            r.main().HourMenu->trigger();
        }
        QVERIFY(!r.cross().openingHours.isEmpty());
        QCOMPARE(r.app->history().list().first().name, QString("Heures d'ouverture"));
    }

    void cancelledWindowStopsTheSend()
    {
        AppRig r(setup());
        r.start();
        composeDateItem(r, ProgramSelector::Normal);
        ModalDriver driver([](QDialog& d) { d.reject(); });
        r.main().programLists->button6->click();
        QCOMPARE(driver.shown, QStringList{"frmNewBright"});
        QVERIFY(r.prompts.asked.isEmpty());
        QCOMPARE(r.port->openCount, 0);
        QVERIFY(r.state().progressClosePermission);
        QCOMPARE(r.state().sendKind, SendKind::FullProgram);
    }

    void answeringNoSendsNothing()
    {
        AppRig r(setup());
        r.start();
        composeDateItem(r, ProgramSelector::Normal);
        ModalDriver driver;
        r.main().programLists->button6->click();
        QCOMPARE(r.prompts.asked, QStringList({r.state().messages.Savehint, r.state().messages.Sendhint}));
        QVERIFY(r.prompts.fileFolders.isEmpty());
        QCOMPARE(r.port->openCount, 0);
    }

    // Several crosses: the chooser decides; closing it stops everything.
    void severalCrossesUseTheChooser()
    {
        AppRig r(setup({kLd, kLd2}));
        r.start();
        ModalDriver driver([](QDialog& d) { d.reject(); });
        r.main().TimeMenu->trigger();
        QCOMPARE(driver.shown, QStringList{"FRegeditShow"});
        QCOMPARE(r.port->openCount, 0);
        QVERIFY(r.state().progressClosePermission);

        driver.setAct([](QDialog& d) {
            // Tick the second cross, then untick the first.
            auto* list = d.findChild<QListWidget*>(QStringLiteral("CheckListBox1"));
            list->findItems(kLd2, Qt::MatchExactly).first()->setCheckState(Qt::Checked);
            list->findItems(kLd, Qt::MatchExactly).first()->setCheckState(Qt::Unchecked);
            test::confirmWindow(d);
        });
        r.main().TimeMenu->trigger();
        QVERIFY(r.cross(0).clock.isEmpty());
        QCOMPARE(r.cross(1).clock.size(), 13);
    }

    void failureShowsRedWithHelp()
    {
        AppRig r(setup({kLd}, true));
        r.start();
        ModalDriver driver;
        r.main().HourMenu->trigger();
        SendProgressDialog& progress = r.app->progress();
        QCOMPARE(progress.Label1->text(), r.state().messages.AnswerError);
        QVERIFY(statusColour(progress).contains(QStringLiteral("#ff0000")));
        QVERIFY(progress.Panel1->isVisible());
        QCOMPARE(progress.ProgressBar1->value(), 100);
        // Only the English help, followed by the support link.
        QVERIFY(progress.languagePanel[1]->isVisible());
        QVERIFY(!progress.languagePanel[0]->isVisible());
        QVERIFY(progress.lblSupport[1]->text().contains(QStringLiteral("https://support.example/cross")));
    }

    void progressWindowClosesOnlyWithPermission()
    {
        AppRig r(setup());
        r.start();
        SendProgressDialog& progress = r.app->progress();
        r.state().progressClosePermission = false;
        progress.show();
        QVERIFY(!progress.Button1->isEnabled());
        QVERIFY(progress.windowFlags() & Qt::WindowStaysOnTopHint);
        progress.close();
        QVERIFY(progress.isVisible());
        r.state().progressClosePermission = true;
        progress.Button1Click();
        QVERIFY(!progress.isVisible());
        QVERIFY(!r.state().progressClosePermission);
    }
};

QTEST_MAIN(TestSendController)
#include "tst_sendcontroller.moc"
