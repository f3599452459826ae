// The send buttons and menu entries, used as a pharmacist would, against an
// in-process cross: the settings windows, the questions, the progress window.
#include "AppRig.h"
#include "ComposerControls.h"
#include "SendFixtures.h"
#include "app/compose/ItemEditor.h"
#include "app/compose/ProgramLists.h"
#include "app/crosses/PortErrorDialog.h"
#include "core/history/HistoryStore.h"
#include "core/render/LedBitmap.h"
#include "app/history/HistoryWindow.h"
#include "app/sending/SendController.h"
#include "app/sending/SendProgressDialog.h"
#include "app/mainwindow/LanguageDialog.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QScreen>
#include <QTreeWidget>
#include <QtTest>
#include <algorithm>

using namespace velcrest;
using velcrest::test::AppRig;
using velcrest::test::control;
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

QString text(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The progress window's controls, found by name as the user finds them on sight.
QLabel* statusLine(const SendProgressDialog& p)
{
    return control<QLabel>(p, "Label1");
}
QLabel* stepLine(const SendProgressDialog& p)
{
    return control<QLabel>(p, "lblStep");
}
QProgressBar* progressBar(const SendProgressDialog& p)
{
    return control<QProgressBar>(p, "ProgressBar1");
}
QPushButton* okButton(const SendProgressDialog& p)
{
    return control<QPushButton>(p, "Button1");
}
QTreeWidget* stepList(const SendProgressDialog& p)
{
    return control<QTreeWidget>(p, "tvSteps");
}
QWidget* helpPanel(const SendProgressDialog& p)
{
    return control(p, "Panel1");
}

QString statusColour(SendProgressDialog& p)
{
    return statusLine(p)->styleSheet();
}

// The cross chooser's answer that sends to every enrolled cross.
void tickEveryCross(QDialog& d)
{
    auto* list = d.findChild<QListWidget*>(QStringLiteral("CheckListBox1"));
    for (int i = 0; list && i < list->count(); ++i)
        list->item(i)->setCheckState(Qt::Checked);
    test::confirmWindow(d);
}

// What the progress window shows each time a byte goes out to the cross.
struct Watch {
    QStringList status;             // each new status text
    QStringList steps;              // each new position text
    QList<QPair<QString, int>> bar; // the position and the bar at each byte
    bool okUsable = false;

    explicit Watch(AppRig& r)
    {
        r.port->filter = [this, &r](std::uint8_t) {
            SendProgressDialog& p = r.app->progress();
            if (status.isEmpty() || status.last() != statusLine(p)->text())
                status << statusLine(p)->text();
            const QString step = stepLine(p)->isHidden() ? QString() : stepLine(p)->text();
            if (steps.isEmpty() || steps.last() != step)
                steps << step;
            bar.append({step, progressBar(p)->value()});
            okUsable = okUsable || okButton(p)->isEnabled();
            return true;
        };
    }
};

// The outcome list as the user reads it: a cross, then its steps indented.
QStringList outcomes(const SendProgressDialog& p)
{
    QStringList rows;
    for (int i = 0; i < stepList(p)->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* cross = stepList(p)->topLevelItem(i);
        rows << cross->text(0) + (cross->text(1).isEmpty() ? QString() : ": " + cross->text(1));
        for (int j = 0; j < cross->childCount(); ++j)
            rows << "  " + cross->child(j)->text(0) + ": " + cross->child(j)->text(1);
    }
    return rows;
}

AppRig::Setup inLanguage(AppRig::Setup s, const QByteArray& language)
{
    QByteArray chosen("Language=");
    chosen += language;
    s.tiaoping.replace("Language=ENGLISH", chosen);
    return s;
}

// Puts one date item into a program, as a restore from the history would.
void composeDateItem(AppRig& r, ProgramSelector selector)
{
    ProgramSlots& p = r.state().programs.all[size_t(programIndex(selector))];
    p.count = 1;
    p.items[0] = test::plainItem(kTypeDate);
    test::listsOf(r.main()).afterLoad(selector);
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
        test::control<QAction>(r.main(), "TimeMenu")->trigger();
        QCOMPARE(r.prompts.told, QStringList{r.state().messages.Registerfirst});
        QCOMPARE(r.port->openCount, 0);
        QCOMPARE(r.state().send.kind, SendKind::FullProgram);
    }

    // "SET TIME" with one cross: no chooser, the clock goes, OK usable after.
    void setTimeWithOneCross()
    {
        AppRig r(setup());
        r.start();
        ModalDriver driver;
        test::control<QAction>(r.main(), "TimeMenu")->trigger();
        QVERIFY(driver.shown.isEmpty());
        QCOMPARE(r.cross().clock.size(), 13);
        SendProgressDialog& progress = r.app->progress();
        QVERIFY(progress.isVisible());
        QCOMPARE(statusLine(progress)->text(), r.state().messages.SendingOk);
        QVERIFY(statusColour(progress).contains(QStringLiteral("#008000")));
        QVERIFY(okButton(progress)->isEnabled());
        QVERIFY(r.state().windows.progressClosePermission);
        QCOMPARE(r.state().send.kind, SendKind::FullProgram);
        // The one history connection of the program holds the send.
        QCOMPARE(r.app->history().list().first().kind, int(HistoryStore::Clock));
    }

    // The brightness and hours entries: the window's OK starts a send of that setting alone.
    void settingsMenus()
    {
        AppRig r(setup());
        r.start();
        ModalDriver driver;
        test::control<QAction>(r.main(), "BrightMenu")->trigger();
        QCOMPARE(driver.shown, QStringList{"frmNewBright"});
        QCOMPARE(r.cross().brightnessCommand, 0xDC);
        QVERIFY(r.cross().clock.isEmpty());
        QCOMPARE(r.state().send.kind, SendKind::FullProgram);

        test::control<QAction>(r.main(), "HourMenu")->trigger();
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
        test::listButton(test::listsOf(r.main()), selector, test::ListButton::Send)->click();
        QCOMPARE(driver.shown, QStringList({"frmNewBright", hoursWindow}));
        QCOMPARE(r.prompts.asked, QStringList({r.state().messages.Savehint, r.state().messages.Sendhint}));
        QVERIFY(QFileInfo::exists(saved));
        QCOMPARE(r.cross().items.keys(), QList<int>{isStandby(selector) ? 100 : 1});
        QVERIFY(r.cross().displayStarted);
        QVERIFY(okButton(r.app->progress())->isEnabled());
        QCOMPARE(r.state().send.kind, SendKind::FullProgram);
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
            test::control<QAction>(r.main(), "HourMenu")->trigger();
        }
        QVERIFY(!r.cross().openingHours.isEmpty());
        QCOMPARE(r.app->history().list().first().name, QString("Heures d'ouverture"));
    }

    // A clock send is named as its menu entry reads in the language in force,
    // also after the language changed under a send flow already made.
    void clockSendsAreNamedInTheLanguageInForce()
    {
        AppRig r(setup());
        r.start();
        ModalDriver driver;
        const QString english = test::control<QAction>(r.main(), "TimeMenu")->text().remove(u'&');
        test::control<QAction>(r.main(), "TimeMenu")->trigger();
        r.app->changeLanguage(QStringLiteral("FRANCAIS"));
        const QString french = test::control<QAction>(r.main(), "TimeMenu")->text().remove(u'&');
        QVERIFY(french != english);
        test::control<QAction>(r.main(), "TimeMenu")->trigger();
        QStringList names;
        for (const HistoryStore::Row& row : r.app->history().list())
            names << row.name;
        names.sort();
        QStringList expected{english, french};
        expected.sort();
        QCOMPARE(names, expected);
    }

    // A window closed without OK gives the send up, wherever it comes in the
    // flow: no question, nothing sent or recorded; the windows before it were
    // confirmed.
    void cancelledWindowStopsTheSend_data()
    {
        QTest::addColumn<QString>("send");
        QTest::addColumn<QString>("cancelled"); // the window closed without OK
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("program, brightness") << "normal"
                                             << "frmNewBright" << QStringList{"frmNewBright"};
        QTest::newRow("program, opening hours") << "normal"
                                                << "timeForm" << QStringList({"frmNewBright", "timeForm"});
        QTest::newRow("standby, special periods") << "standby"
                                                  << "newTime" << QStringList({"frmNewBright", "newTime"});
        QTest::newRow("brightness entry") << "brightness"
                                          << "frmNewBright" << QStringList{"frmNewBright"};
        QTest::newRow("hours entry") << "hours"
                                     << "timeForm" << QStringList{"timeForm"};
        // The choice the re-send offers even for one cross: its list, emptied, stops the send.
        QTest::newRow("re-send, one cross") << "resend"
                                            << "FRegeditShow" << QStringList{"FRegeditShow"};
    }
    void cancelledWindowStopsTheSend()
    {
        QFETCH(QString, send);
        QFETCH(QString, cancelled);
        QFETCH(QStringList, shown);
        AppRig r(setup());
        r.start();
        composeDateItem(r, send == "standby" ? ProgramSelector::Standby : ProgramSelector::Normal);
        ModalDriver driver([&cancelled](QDialog& d) {
            if (d.objectName() == cancelled)
                d.reject();
            else
                test::confirmWindow(d);
        });
        if (send == "normal")
            test::listButton(test::listsOf(r.main()), ProgramSelector::Normal, test::ListButton::Send)->click();
        else if (send == "standby")
            test::listButton(test::listsOf(r.main()), ProgramSelector::Standby, test::ListButton::Send)->click();
        else if (send == "brightness")
            test::control<QAction>(r.main(), "BrightMenu")->trigger();
        else if (send == "hours")
            test::control<QAction>(r.main(), "HourMenu")->trigger();
        else
            r.app->sends().resend(HistoryStore::NormalProgram, {kLd});
        QCOMPARE(driver.shown, shown);
        QVERIFY(r.prompts.asked.isEmpty());
        QCOMPARE(r.prompts.told, send == "resend" ? QStringList{r.state().messages.Registerfirst} : QStringList());
        QCOMPARE(r.port->openCount, 0);
        QVERIFY(r.app->history().list().isEmpty());
        if (send == "normal" || send == "standby" || send == "resend")
            QVERIFY(r.state().windows.progressClosePermission);
        QCOMPARE(r.state().send.kind, SendKind::FullProgram);
    }

    void answeringNoSendsNothing()
    {
        AppRig r(setup());
        r.start();
        composeDateItem(r, ProgramSelector::Normal);
        ModalDriver driver;
        test::listButton(test::listsOf(r.main()), ProgramSelector::Normal, test::ListButton::Send)->click();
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
        test::control<QAction>(r.main(), "TimeMenu")->trigger();
        QCOMPARE(driver.shown, QStringList{"FRegeditShow"});
        QCOMPARE(r.port->openCount, 0);
        QVERIFY(r.state().windows.progressClosePermission);

        driver.setAct([](QDialog& d) {
            // Tick the second cross, then untick the first.
            auto* list = d.findChild<QListWidget*>(QStringLiteral("CheckListBox1"));
            list->findItems(kLd2, Qt::MatchExactly).first()->setCheckState(Qt::Checked);
            list->findItems(kLd, Qt::MatchExactly).first()->setCheckState(Qt::Unchecked);
            test::confirmWindow(d);
        });
        test::control<QAction>(r.main(), "TimeMenu")->trigger();
        QVERIFY(r.cross(0).clock.isEmpty());
        QCOMPARE(r.cross(1).clock.size(), 13);
    }

    void failureShowsRedWithHelp()
    {
        AppRig r(setup({kLd}, true));
        r.start();
        ModalDriver driver;
        test::control<QAction>(r.main(), "HourMenu")->trigger();
        SendProgressDialog& progress = r.app->progress();
        QCOMPARE(statusLine(progress)->text(), r.state().messages.AnswerError);
        QVERIFY(statusColour(progress).contains(QStringLiteral("#ff0000")));
        QVERIFY(helpPanel(progress)->isVisible());
        QCOMPARE(progressBar(progress)->value(), 100);
        // Only the English help, followed by the support link.
        QVERIFY(control(progress, "Panel3")->isVisible());
        QVERIFY(!control(progress, "Panel2")->isVisible());
        QVERIFY(
            control<QLabel>(progress, "lblSupport2")->text().contains(QStringLiteral("https://support.example/cross")));
    }

    // When a send ends, the focus is on OK, never on the hidden Stop, and the
    // window says its outcome; the steps are reached with Tab, each read with
    // its cross and outcome; Enter then closes the window.
    void sendEndIsHeardOnOk_data()
    {
        QTest::addColumn<bool>("silent");
        QTest::addColumn<QString>("row");
        QTest::newRow("answered") << false << "Cross LD010-0006, Brightness, confirmed";
        QTest::newRow("silent") << true << "Cross LD010-0006, Brightness, no answer";
    }
    void sendEndIsHeardOnOk()
    {
        QFETCH(bool, silent);
        QFETCH(QString, row);
        AppRig r(setup({kLd}, silent));
        r.start();
        ModalDriver driver;
        test::control<QAction>(r.main(), "BrightMenu")->trigger();
        SendProgressDialog& p = r.app->progress();
        QVERIFY(p.isVisible());
        QCOMPARE(p.focusWidget(), okButton(p));
        QCOMPARE(p.accessibleDescription(), statusLine(p)->text());
        QVERIFY(stepList(p)->focusPolicy() & Qt::TabFocus);
        QAccessibleInterface* steps = QAccessible::queryAccessibleInterface(stepList(p));
        QCOMPARE(steps->tableInterface()->cellAt(1, 0)->text(QAccessible::Name), row);

        QApplication::setActiveWindow(&p);
        stepList(p)->setFocus(Qt::TabFocusReason);
        QTest::keyClick(stepList(p), Qt::Key_Return);
        QVERIFY(!p.isVisible());
    }

    // With neither a support address nor an installed guide, the help does
    // not end on a line announcing one.
    void helpWithoutAnAddressLeavesOutItsLine()
    {
        AppRig::Setup s = setup({kLd}, true);
        s.tiaoping.replace("SupportLink=https://support.example/cross\n", "");
        AppRig r(s);
        r.start();
        ModalDriver driver;
        test::control<QAction>(r.main(), "HourMenu")->trigger();
        SendProgressDialog& progress = r.app->progress();
        QVERIFY(control(progress, "Panel3")->isVisible());
        QVERIFY(control<QLabel>(progress, "lblSupport2")->isHidden());
        int shown = 0;
        for (QLabel* l : control(progress, "Panel3")->findChildren<QLabel*>()) {
            if (!l->isVisible() || l->text().trimmed().isEmpty())
                continue;
            ++shown;
            QVERIFY2(!l->text().trimmed().endsWith(u':'), qPrintable(l->text()));
        }
        QCOMPARE(shown, 2);
    }

    // The report of a failed send, still on screen when the user picks
    // another language, is said again in that language; it does not become
    // the form's "sending" caption.
    void reportFollowsAChangeOfLanguage()
    {
        AppRig r(setup({kLd}, true));
        r.start();
        ModalDriver driver;
        test::control<QAction>(r.main(), "BrightMenu")->trigger();
        SendProgressDialog& p = r.app->progress();
        QVERIFY(p.isVisible());
        QCOMPARE(outcomes(p), QStringList({"Cross LD010-0006", "  Brightness: no answer"}));

        LanguageDialog& language = r.app->languageDialog();
        language.fillLanguages();
        auto* languages = test::control<QComboBox>(language, "languagecombobox");
        languages->setCurrentIndex(languages->findData("FRANCAIS"));
        test::control<QPushButton>(language, "Button1")->click();
        const Messages& m = r.state().messages;
        QCOMPARE(m.StepNoAnswer, QString("pas de réponse"));
        QCOMPARE(statusLine(p)->text(), m.AnswerError);
        QVERIFY(statusColour(p).contains(QStringLiteral("#ff0000")));
        QCOMPARE(outcomes(p), QStringList({"Croix LD010-0006", "  Luminosité: pas de réponse"}));
        QVERIFY(helpPanel(p)->isVisible());
        QVERIFY(control(p, "Panel2")->isVisible());
        QVERIFY(!control(p, "Panel3")->isVisible());
    }

    // A silent cross: the send goes on for minutes. Meanwhile the window
    // waits, says which step and attempt go out, and fills its bar over the
    // whole send; the outcome of each step stays listed at the end.
    void runningSendSaysWhereItStands()
    {
        AppRig r(setup({kLd}, true));
        r.start();
        ModalDriver driver;
        Watch watch(r);
        test::control<QAction>(r.main(), "HourMenu")->trigger();
        const Messages& m = r.state().messages;
        QCOMPARE(watch.status, QStringList{m.Sending});
        QVERIFY(!watch.okUsable);
        QVERIFY(watch.steps.contains("Cross LD010-0006\nOpening hours — attempt 3 of 5"));
        QVERIFY(watch.steps.contains("Cross LD010-0006\nSwitch-on time — attempt 5 of 5"));
        QList<int> bar;
        for (const auto& [step, value] : watch.bar) {
            bar << value;
            if (step.contains("Opening hours"))
                QVERIFY2(value <= 34, qPrintable(QString::number(value)));
        }
        QVERIFY(std::is_sorted(bar.cbegin(), bar.cend()));

        SendProgressDialog& p = r.app->progress();
        QCOMPARE(outcomes(p), QStringList({"Cross LD010-0006", "  Opening hours: no answer",
                                           "  Switch-off time: no answer", "  Switch-on time: no answer"}));
        QCOMPARE(stepList(p)->topLevelItem(0)->foreground(0).color(), QColor(255, 0, 0));
        QCOMPARE(statusLine(p)->text(), m.AnswerError);
        QVERIFY(stepLine(p)->isHidden());
        QVERIFY(okButton(p)->isEnabled());
    }

    // Two crosses, one out of reach: each cross's steps under its name.
    void outcomePerCross()
    {
        AppRig::Setup s = setup({kLd, kLd2});
        s.cross.serials = {kLd};
        AppRig r(s);
        r.start();
        ModalDriver driver(tickEveryCross);
        Watch watch(r);
        test::control<QAction>(r.main(), "TimeMenu")->trigger();
        QVERIFY(watch.steps.contains("Cross LD010-0007 (2/2)\nClock"));
        SendProgressDialog& p = r.app->progress();
        QCOMPARE(outcomes(p),
                 QStringList({"Cross LD010-0006", "  Clock: confirmed", "Cross LD010-0007", "  Clock: no answer"}));
        QCOMPARE(stepList(p)->topLevelItem(0)->foreground(0).color(), QColor(0, 128, 0));
        QCOMPARE(stepList(p)->topLevelItem(1)->foreground(0).color(), QColor(255, 0, 0));
        QCOMPARE(statusLine(p)->text(), r.state().messages.AnswerError);
    }

    // A text whose picture is gone: the outcome names the item and what to do,
    // and a history that cannot be written is said in the user's words.
    void refusedPictureAndUnrecordedHistoryAreSaid()
    {
        AppRig r(setup());
        r.dir.write("history.db", QByteArray(2048, 'x'));
        r.start();
        r.prompts.told.clear();
        r.prompts.answers.prepend(true); // no stored program yet: a new one
        test::control<QPushButton>(r.main(), "btn11")->click();
        ItemEditor* ed = &test::editorOf(r.main());
        test::kindButton(*ed, TLedProgram::mbtext)->click();
        QTest::keyClicks(test::control<QPlainTextEdit>(*ed, "Memo2"), QStringLiteral("Garde"));
        test::control<QPushButton>(*ed, "OK")->click();
        const QString base = r.state().programs.all[0].items[0].dirstr;
        for (PanelType panel : kRenderOrder)
            QFile::remove(bitmapSetPath(base, panel));
        r.prompts.answers = {false, true}; // not saved; sent
        {
            ModalDriver driver;
            test::listButton(test::listsOf(r.main()), ProgramSelector::Normal, test::ListButton::Send)->click();
        }
        SendProgressDialog& p = r.app->progress();
        QVERIFY(outcomes(p).contains("  " + r.state().messages.SendStepItems + ": " +
                                     r.state().messages.StepPictureRefused.arg(1)));
        QVERIFY(r.prompts.told.contains(r.state().messages.HistoryNotRecorded));
    }

    // Only the placeholder serial is enrolled: the history is written, nothing
    // goes out, and the window says so instead of showing success.
    void placeholderSendsNothingAndSaysSo()
    {
        AppRig r(setup({QStringLiteral("88888-8888")}));
        r.start();
        ModalDriver driver;
        test::control<QAction>(r.main(), "TimeMenu")->trigger();
        QCOMPARE(r.port->openCount, 0);
        QCOMPARE(r.app->history().list().size(), 1);
        SendProgressDialog& p = r.app->progress();
        QVERIFY(p.isVisible());
        QCOMPARE(statusLine(p)->text(), r.state().messages.NothingSent);
        QVERIFY(statusLine(p)->text().startsWith("Nothing was sent"));
        QVERIFY(!statusColour(p).contains(QStringLiteral("#008000")));
        QVERIFY(helpPanel(p)->isHidden());
        QVERIFY(stepList(p)->isHidden());
        QVERIFY(okButton(p)->isEnabled());
    }

    // No transmitter: one window, in the user's language, instead of the progress window.
    void unpluggedTransmitterGivesOneWindow()
    {
        AppRig r(inLanguage(setup(), "FRANCAIS"));
        r.port->openResult = link::TransportStatus::NotFound;
        r.start();
        ModalDriver driver;
        test::control<QAction>(r.main(), "HourMenu")->trigger();
        QCOMPARE(r.port->openCount, 0);
        PortErrorDialog& w = r.app->portError();
        QVERIFY(w.isVisible());
        QVERIFY(!r.app->progress().isVisible());
        QCOMPARE(w.windowTitle(), QString("Émetteur introuvable"));
        const QString notFound = control<QLabel>(w, "lblNotFound")->text();
        QVERIFY(notFound.startsWith("L'émetteur est introuvable. Vérifiez qu'il est branché"));
        QVERIFY(!control(w, "pnlFrench")->isHidden() && control(w, "pnlEnglish")->isHidden());
        QCOMPARE(control<QLabel>(w, "lblDevice")->text(), QString("Port essayé : vcross"));
        QVERIFY(r.state().windows.progressClosePermission);
    }

    // Whatever the language and the outcome, the window fits the screen and
    // no text is cut: the long texts wrap.
    void windowsFitTheScreen_data()
    {
        QTest::addColumn<QByteArray>("language");
        QTest::addColumn<bool>("unplugged");
        for (const char* language : {"FRANCAIS", "ENGLISH", "ITALIANO", "NEDERLANDS"}) {
            QTest::addRow("%s, silent cross", language) << QByteArray(language) << false;
            QTest::addRow("%s, no transmitter", language) << QByteArray(language) << true;
        }
    }
    void windowsFitTheScreen()
    {
        QFETCH(QByteArray, language);
        QFETCH(bool, unplugged);
        AppRig r(inLanguage(setup({kLd}, true), language));
        if (unplugged)
            r.port->openResult = link::TransportStatus::NotFound;
        r.start();
        ModalDriver driver;
        test::control<QAction>(r.main(), "TimeMenu")->trigger();
        QDialog& w = unplugged ? static_cast<QDialog&>(r.app->portError()) : r.app->progress();
        QVERIFY(w.isVisible());
        QCoreApplication::processEvents();
        const QRect screen = w.screen()->availableGeometry();
        QVERIFY2(w.frameGeometry().width() <= screen.width(), qPrintable(QString::number(w.frameGeometry().width())));
        QVERIFY(w.frameGeometry().height() <= screen.height());
        for (QLabel* l : w.findChildren<QLabel*>()) {
            if (!l->isVisible() || l->text().isEmpty())
                continue;
            QVERIFY2(l->width() <= w.width() && l->height() >= l->heightForWidth(l->width()),
                     qPrintable(l->objectName() + ": " + l->text()));
        }
    }

    // Stop, clicked while the second attempt's frame is going out: that frame
    // goes out whole and no attempt follows it. The headline stays neutral
    // while the send runs and ends red; the window lists what went and what
    // did not, and the history says stopped for the first cross and not sent
    // for the second.
    void stopEndsTheSendAfterTheAttemptUnderWay()
    {
        AppRig r(setup({kLd, kLd2}, true));
        r.start();
        ModalDriver driver(tickEveryCross);
        SendProgressDialog& p = r.app->progress();
        auto* stop = p.findChild<QPushButton*>(QStringLiteral("btnStop"));
        QVERIFY(stop);
        struct Frames : link::VirtualCross::FrameListener {
            QList<link::VirtualCross::FrameSeen> seen;
            void frameSeen(const link::VirtualCross::FrameSeen& f) override { seen << f; }
        } frames;
        r.port->cross.setFrameListener(&frames);
        QStringList headlines, steps;
        bool stopOffered = false;
        qsizetype secondAttemptAt = -1, clickedAt = -1;
        qint64 clickedTime = 0;
        r.port->filter = [&](std::uint8_t) {
            headlines << statusLine(p)->styleSheet();
            steps << stepLine(p)->text();
            stopOffered = stopOffered || (stop->isVisible() && stop->isEnabled());
            const qsizetype n = r.port->written.size();
            if (secondAttemptAt < 0 && stepLine(p)->text().contains("attempt 2"))
                secondAttemptAt = n;
            if (clickedAt < 0 && secondAttemptAt > 0 && n == secondAttemptAt + 6) {
                clickedAt = n;
                clickedTime = r.clock.now();
                stop->click(); // served by the send's wait, as a click would be
            }
            return true;
        };
        const qint64 started = r.clock.now();
        test::control<QAction>(r.main(), "HourMenu")->trigger();
        QVERIFY(clickedAt > 0);

        // The frame under way went out whole, and nothing after it.
        QVERIFY(!frames.seen.isEmpty());
        const auto& last = frames.seen.last();
        QVERIFY2(last.label.contains("opening hours"), qPrintable(last.label));
        QVERIFY(last.start < clickedAt);
        QCOMPARE(last.start + last.length, qint64(r.port->written.size()));
        QVERIFY(std::none_of(steps.cbegin(), steps.cend(), [](const QString& t) { return t.contains("attempt 3"); }));
        QVERIFY(r.clock.now() - clickedTime <= 10000); // one unanswered wait, not minutes
        QVERIFY(r.clock.now() - started < 30000);

        const Messages& m = r.state().messages;
        QVERIFY(stopOffered);
        QVERIFY(std::none_of(headlines.cbegin(), headlines.cend(),
                             [](const QString& css) { return css.contains("#008000"); }));
        QCOMPARE(statusLine(p)->text(), m.SendStopped);
        QVERIFY(statusColour(p).contains("#ff0000"));
        QVERIFY(stop->isHidden());
        QVERIFY(okButton(p)->isEnabled());
        QCOMPARE(outcomes(p),
                 QStringList({"Cross LD010-0006", "  Opening hours: stopped", "  Switch-off time: not sent",
                              "  Switch-on time: not sent", "Cross LD010-0007", "  Opening hours: not sent",
                              "  Switch-off time: not sent", "  Switch-on time: not sent"}));
        QCOMPARE(r.app->sends().lastSummary().stopped, true);

        const QList<HistoryStore::Row> rows = r.app->history().list();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().outcomes.size(), 2);
        QCOMPARE(rows.first().outcomes[0].outcome, link::CrossOutcome::Stopped);
        QCOMPARE(rows.first().outcomes[1].outcome, link::CrossOutcome::NotSent);
        test::control<QAction>(r.main(), "History1")->trigger();
        QCOMPARE(control<QTableWidget>(r.app->historyWindow(), "DBGrid1")->item(0, 2)->text(),
                 QString("LD010-0006: stopped, LD010-0007: not sent"));
    }

    // A silent cross, Stop pressed while the link waits for its answer: the
    // step under way is stopped, not unanswered, and the steps that never
    // began are not sent; the history says so for each cross, after the
    // failures of the steps that went out before the Stop.
    void stopWhileACrossKeepsSilent_data()
    {
        QTest::addColumn<QString>("send");   // the menu entry or button
        QTest::addColumn<QString>("stopAt"); // the step under way, as the window says it
        QTest::addColumn<QStringList>("window");
        QTest::addColumn<QString>("history");
        QTest::newRow("clock, first cross")
            << "clock"
            << "Cross LD010-0006 (1/2)\nClock"
            << QStringList({"Cross LD010-0006", "  Clock: stopped", "Cross LD010-0007", "  Clock: not sent"})
            << "LD010-0006: stopped, LD010-0007: not sent";
        QTest::newRow("hours, last attempt")
            << "hours"
            << "Cross LD010-0006 (1/2)\nSwitch-on time — attempt 5 of 5"
            << QStringList({"Cross LD010-0006", "  Opening hours: no answer", "  Switch-off time: no answer",
                            "  Switch-on time: stopped", "Cross LD010-0007", "  Opening hours: not sent",
                            "  Switch-off time: not sent", "  Switch-on time: not sent"})
            << "LD010-0006: no answer (then stopped), LD010-0007: not sent";
        QTest::newRow("full program, second cross's clock")
            << "program"
            << "Cross LD010-0007 (2/2)\nClock"
            << QStringList({"Cross LD010-0006", "  Synchronisation: no answer", "  Clock: no answer",
                            "  Brightness: no answer", "  Opening hours: no answer", "  Switch-off time: no answer",
                            "  Switch-on time: no answer", "  Program items: no answer", "Cross LD010-0007",
                            "  Synchronisation: no answer", "  Clock: stopped", "  Brightness: not sent",
                            "  Opening hours: not sent", "  Switch-off time: not sent", "  Switch-on time: not sent",
                            "  Program items: not sent", "Start of the show: not sent"})
            << "LD010-0006: no answer, LD010-0007: no answer (then stopped)";
    }
    void stopWhileACrossKeepsSilent()
    {
        QFETCH(QString, send);
        QFETCH(QString, stopAt);
        QFETCH(QStringList, window);
        QFETCH(QString, history);
        AppRig r(setup({kLd, kLd2}, true));
        r.start();
        composeDateItem(r, ProgramSelector::Normal);
        r.prompts.answers = {false, true}; // not saved, sent
        ModalDriver driver(tickEveryCross);
        SendProgressDialog& p = r.app->progress();
        auto* stop = p.findChild<QPushButton*>(QStringLiteral("btnStop"));
        QVERIFY(stop);
        bool clicked = false;
        r.clock.onWait = [&](qint64) {
            // Once the frame has gone out (it ends in FF 28) and its answer is awaited.
            const auto& w = r.port->written;
            const bool awaiting = w.size() >= 2 && w[w.size() - 2].value == 0xFF && w.last().value == 0x28;
            if (!clicked && awaiting && stepLine(p)->text() == stopAt && stop->isEnabled()) {
                clicked = true;
                QTest::mouseClick(stop, Qt::LeftButton);
            }
        };
        if (send == "clock")
            test::control<QAction>(r.main(), "TimeMenu")->trigger();
        else if (send == "hours")
            test::control<QAction>(r.main(), "HourMenu")->trigger();
        else
            test::listButton(test::listsOf(r.main()), ProgramSelector::Normal, test::ListButton::Send)->click();
        r.clock.onWait = {};
        QVERIFY(clicked);
        QCOMPARE(outcomes(p), window);
        QCOMPARE(statusLine(p)->text(), r.state().messages.SendStopped);

        test::control<QAction>(r.main(), "History1")->trigger();
        QCOMPARE(control<QTableWidget>(r.app->historyWindow(), "DBGrid1")->item(0, 2)->text(), history);
    }

    // Rows come as the steps end, but the window keeps its place once shown,
    // so that Stop stays under the pointer; left low on the screen by the
    // user, it moves up only as much as its growth needs.
    void sendWindowKeepsItsPlace_data()
    {
        QTest::addColumn<bool>("low"); // left by the user near the bottom of the screen
        QTest::newRow("where it opens") << false;
        QTest::newRow("near the bottom") << true;
    }
    void sendWindowKeepsItsPlace()
    {
        QFETCH(bool, low);
        AppRig r(setup({kLd, kLd2, QStringLiteral("LD010-0008")}, true));
        r.start();
        const QRect area = r.main().screen()->availableGeometry();
        SendProgressDialog& p = r.app->progress();
        if (low) {
            p.show();
            p.move(area.left() + 10, area.bottom() - p.frameGeometry().height() - 60);
            p.hide();
        }
        auto* stop = p.findChild<QPushButton*>(QStringLiteral("btnStop"));
        QVERIFY(stop);
        ModalDriver driver(tickEveryCross);
        QList<QRect> frames;
        QList<QPoint> stopAt; // while Stop is offered
        r.port->filter = [&](std::uint8_t) {
            if (frames.isEmpty() || frames.last() != p.frameGeometry())
                frames << p.frameGeometry();
            if (stop->isVisible())
                stopAt << stop->mapToGlobal(QPoint(0, 0));
            return true;
        };
        test::control<QAction>(r.main(), "HourMenu")->trigger();
        QVERIFY(stepList(p)->verticalScrollBar()->maximum() > 0); // rows enough to fill the list
        QVERIFY(frames.size() > 2);                               // the window grew while shown
        QVERIFY(!stopAt.isEmpty());
        for (int i = 1; i < frames.size(); ++i) {
            const QRect& f = frames[i];
            const QString where = text(f) + " after " + text(frames[i - 1]);
            QVERIFY2(area.contains(f), qPrintable(where));
            if (!low)
                QVERIFY2(f.topLeft() == frames.first().topLeft(), qPrintable(where));
            else if (f.topLeft() != frames[i - 1].topLeft())
                QVERIFY2(f.left() == frames[i - 1].left() && f.bottom() == area.bottom(), qPrintable(where));
        }
        if (!low)
            QVERIFY(
                std::all_of(stopAt.cbegin(), stopAt.cend(), [&](const QPoint& at) { return at == stopAt.first(); }));
    }

    // The send window left at the top of the screen by the user: growing
    // with each step, it stays within the screen.
    void sendWindowStaysOnTheScreen()
    {
        AppRig r(setup({kLd, kLd2, QStringLiteral("LD010-0008")}, true));
        r.start();
        const QRect area = r.main().screen()->availableGeometry();
        SendProgressDialog& shown = r.app->progress();
        shown.show();
        shown.move(area.topLeft() + QPoint(10, 0));
        shown.hide();
        ModalDriver driver(tickEveryCross);
        SendProgressDialog& p = r.app->progress();
        QList<QRect> frames;
        r.port->filter = [&](std::uint8_t) {
            frames << p.frameGeometry();
            return true;
        };
        test::control<QAction>(r.main(), "HourMenu")->trigger();
        frames << p.frameGeometry();
        QVERIFY(frames.size() > 10);
        for (const QRect& f : frames)
            QVERIFY2(area.contains(f),
                     qPrintable(QStringLiteral("%1,%2 %3x%4").arg(f.x()).arg(f.y()).arg(f.width()).arg(f.height())));
        QVERIFY(stepList(p)->verticalScrollBar()->maximum() > 0); // the steps scroll
    }

    void progressWindowClosesOnlyWithPermission()
    {
        AppRig r(setup());
        r.start();
        SendProgressDialog& progress = r.app->progress();
        r.state().windows.progressClosePermission = false;
        progress.show();
        QVERIFY(!okButton(progress)->isEnabled());
        QVERIFY(progress.windowFlags() & Qt::WindowStaysOnTopHint);
        progress.close();
        QVERIFY(progress.isVisible());
        r.state().windows.progressClosePermission = true;
        progress.onOkClicked();
        QVERIFY(!progress.isVisible());
        QVERIFY(!r.state().windows.progressClosePermission);
    }
};

QTEST_MAIN(TestSendController)
#include "tst_sendcontroller.moc"
