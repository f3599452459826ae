// The program by keyboard, through its composition root as a user meets it.
#include "AppRig.h"
#include "ComposerControls.h"
#include "app/widgets/Caption.h"
#include "app/animations/AnimationChooserDialog.h"
#include "app/compose/ProgramKindQuestion.h"
#include "app/mainwindow/AboutDialog.h"
#include "app/mainwindow/AppearanceDialog.h"
#include "app/mainwindow/LanguageDialog.h"
#include "app/widgets/RadioGroup.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QListWidget>
#include <QMap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>
#include <algorithm>
#include <functional>

using namespace velcrest;
using velcrest::test::AppRig;
using velcrest::test::control;
using velcrest::test::ModalDriver;

namespace {

// A control as a tab stop is told apart: a radio button by its group.
QString stopName(const QWidget* w)
{
    if (!w)
        return QStringLiteral("(none)");
    if (w->objectName().isEmpty() && qobject_cast<const RadioGroup*>(w->parentWidget()))
        return w->parentWidget()->objectName();
    return w->objectName();
}

// The controls Tab (or Shift+Tab) reaches from the focused one, in order, until
// it is back; a press that leaves the focus where it was ends the round there.
QStringList tabRound(bool back)
{
    QWidget* start = QApplication::focusWidget();
    QStringList stops;
    for (int i = 0; i < 80; ++i) {
        QWidget* before = QApplication::focusWidget();
        QTest::keyClick(before, Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
        QWidget* now = QApplication::focusWidget();
        if (now == before) {
            stops << QStringLiteral("stuck on ") + stopName(now);
            break;
        }
        if (now == start)
            break;
        stops << stopName(now);
    }
    return stops;
}

// The program with a new normal program whose first item, a text, is being typed.
struct Composing {
    AppRig r;
    ItemEditor& editor;
    Composing() : editor(start(r)) {}
    static ItemEditor& start(AppRig& r)
    {
        r.prompts.otherwise = true; // yes, a new program
        r.start();
        QApplication::setActiveWindow(&r.main());
        control<QPushButton>(r.main(), "btn11")->click();
        return test::editorOf(r.main());
    }
};

} // namespace

class TestKeyboard : public QObject {
    Q_OBJECT
private slots:
    // The main window has no default button: Enter presses the focused one,
    // as Space does; a modifier or a disabled button leaves it alone.
    void enterPressesTheMainWindowsFocusedButton_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("pressed");
        QTest::newRow("Enter") << int(Qt::Key_Return) << int(Qt::NoModifier) << true << true;
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << true << true;
        QTest::newRow("Space") << int(Qt::Key_Space) << int(Qt::NoModifier) << true << true;
        QTest::newRow("Ctrl+Enter") << int(Qt::Key_Return) << int(Qt::ControlModifier) << true << false;
        QTest::newRow("disabled") << int(Qt::Key_Return) << int(Qt::NoModifier) << false << false;
    }
    void enterPressesTheMainWindowsFocusedButton()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, enabled);
        QFETCH(bool, pressed);
        AppRig r;
        r.dir.write("FAQ/FAQ_en.pdf", "%PDF");
        r.start();
        QApplication::setActiveWindow(&r.main());
        auto* faq = control<QPushButton>(r.main(), "btn14");
        faq->setEnabled(enabled);
        faq->setFocus(Qt::TabFocusReason);
        QTest::keyClick(faq, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(r.launcher.opened, pressed ? QStringList{r.dir.file("FAQ/FAQ_en.pdf")} : QStringList());
    }

    // Typing a text, Alt with OK's letter presses OK: the letter does not go into the text.
    void altLetterFromTheTextBoxPressesTheButton()
    {
        AppRig r("[system]\ncheck=1\nPortPath=vcross\n[Language]\nLanguage=FRANCAIS\n", {"LD010-0006"});
        r.start();
        QApplication::setActiveWindow(&r.main());
        r.state().programs.select(ProgramSelector::Normal);
        ItemEditor& editor = test::editorOf(r.main());
        editor.enableKindButtons(true, true);
        test::kindButton(editor, TLedProgram::mbtext)->click();
        auto* text = control<QPlainTextEdit>(editor, "Memo2");
        text->setFocus();
        QTest::keyClicks(text, "Ouvert");
        const QChar ok = mnemonics::mnemonicOf(control<QPushButton>(editor, "OK")->text());
        QVERIFY(!ok.isNull());
        QVERIFY(control<QPushButton>(editor, "OK")->isEnabled());
        QTest::keyClick(text, ok.toLatin1(), Qt::AltModifier);
        QCOMPARE(text->toPlainText(), QString("Ouvert"));
        QCOMPARE(test::programList(test::listsOf(r.main()), ProgramSelector::Normal)->count(), 1);
        // Then the send button's letter, wherever the focus went: the send begins.
        QWidget* at = QApplication::focusWidget() ? QApplication::focusWidget() : &r.main();
        const QChar send = mnemonics::mnemonicOf(
            test::listButton(test::listsOf(r.main()), ProgramSelector::Normal, test::ListButton::Send)->text());
        QVERIFY(!send.isNull());
        test::ModalDriver driver([](QDialog& d) { d.reject(); });
        QTest::keyClick(at, send.toLatin1(), Qt::AltModifier);
        QCOMPARE(driver.shown, QStringList{"frmNewBright"});
    }

    // Alt and a menu's letter opens that menu and nothing in it, even where
    // an entry of the menu has the same letter.
    void altLetterOpensTheMenuOnly()
    {
        AppRig r("[system]\ncheck=1\nPortPath=vcross\n[Language]\nLanguage=FRANCAIS\n", {"LD010-0006"});
        r.start();
        QApplication::setActiveWindow(&r.main());
        auto* tools = control<QAction>(r.main(), "N1");
        const QChar letter = mnemonics::mnemonicOf(tools->text());
        QVERIFY(!letter.isNull());
        QVERIFY(std::any_of(tools->menu()->actions().cbegin(), tools->menu()->actions().cend(),
                            [&](QAction* a) { return a->isVisible() && mnemonics::mnemonicOf(a->text()) == letter; }));
        control<QPushButton>(r.main(), "btn11")->setFocus();
        test::ModalDriver driver([](QDialog& d) { d.reject(); });
        QTest::keyClick(QApplication::focusWidget(), letter.toLatin1(), Qt::AltModifier);
        QCOMPARE(driver.shown, QStringList());
        QCOMPARE(QApplication::activePopupWidget(), tools->menu());
        tools->menu()->close();
    }

    // Tab goes through the main window as it reads: the start page, the editor
    // from top to bottom, then the program list and its buttons; Shift+Tab the
    // other way round.
    void tabFollowsTheScreen()
    {
        Composing c;
        QTest::keyClicks(QApplication::focusWidget(), "OPEN");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        control<QPushButton>(c.r.main(), "btn11")->setFocus(Qt::TabFocusReason);
        const QStringList forth{"btn12",   "btn13",   "btn14",    "btn1",    "btn2",     "btn3",
                                "btn4",    "btn5",    "cbb1",     "Button4", "Button10", "Button11",
                                "Memo2",   "rg2",     "cxrdgrp1", "lst2",    "inTb",     "listview2",
                                "Button3", "BitBtn1", "BitBtn2",  "BitBtn3", "button16", "button6"};
        QCOMPARE(tabRound(false), forth);
        QStringList back(forth.rbegin(), forth.rend());
        QCOMPARE(tabRound(true), back);
    }

    // In every layout of the editor, Tab and Shift+Tab go round the whole
    // window: no field keeps them (a two-line text refuses other keys).
    void tabNeverStaysInTheEditor_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("field");
        QTest::newRow("animation") << int(TLedProgram::mbAnimation) << "lst1";
        QTest::newRow("time") << int(TLedProgram::mbtime) << "lst2";
        QTest::newRow("date") << int(TLedProgram::mbdate) << "Button8";
        QTest::newRow("temperature") << int(TLedProgram::mbtemp) << "inTb";
        QTest::newRow("text") << int(TLedProgram::mbtext) << "cbb1";
        QTest::newRow("two-line text, line 1") << int(TLedProgram::mbtext2) << "edt5";
        QTest::newRow("two-line text, line 2") << int(TLedProgram::mbtext2) << "edt6";
    }
    void tabNeverStaysInTheEditor()
    {
        QFETCH(int, kind);
        QFETCH(QString, field);
        Composing c;
        c.editor.enableKindButtons(true, true);
        test::kindButton(c.editor, TLedProgram(kind))->click();
        control<QWidget>(c.editor, field)->setFocus(Qt::TabFocusReason);
        for (bool back : {false, true}) {
            const QStringList stops = tabRound(back);
            QVERIFY2(!stops.isEmpty() && !stops.last().startsWith("stuck"), qPrintable(stops.join(' ')));
            QVERIFY2(stops.contains("btn11"), qPrintable(stops.join(' ')));
        }
    }

    // Enter takes what a window asks (its OK), Escape closes it with nothing
    // changed; in the About box Enter closes it rather than sending the test
    // signal from the button above OK.
    void dialogsAnswerEnterAndEscape_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("result");
        for (const char* w : {"languageForm", "sknForm", "marlow", "frmAnimationFlash"}) {
            QTest::addRow("%s Enter", w) << w << int(Qt::Key_Return) << int(QDialog::Accepted);
            QTest::addRow("%s Escape", w) << w << int(Qt::Key_Escape) << int(QDialog::Rejected);
        }
        QTest::addRow("frmAskOpen Escape") << "frmAskOpen" << int(Qt::Key_Escape) << int(QDialog::Rejected);
    }
    void dialogsAnswerEnterAndEscape()
    {
        QFETCH(QString, window);
        QFETCH(int, key);
        QFETCH(int, result);
        AppRig r;
        r.start();
        const QMap<QString, std::function<int()>> open{
            {"languageForm", [&] { return r.app->languageDialog().exec(); }},
            {"sknForm", [&] { return r.app->appearance().exec(); }},
            {"marlow", [&] { return r.app->about().exec(); }},
            {"frmAnimationFlash", [&] { return r.app->animationChooser().exec(); }},
            {"frmAskOpen", [&] { return r.app->programKindQuestion().exec(); }},
        };
        QStringList service;
        bool stayedOpen = false;
        ModalDriver driver([&](QDialog& d) {
            if (auto* b = d.findChild<QPushButton*>("btnService"))
                QObject::connect(b, &QPushButton::clicked, [&] { service << "sent"; });
            QApplication::setActiveWindow(&d);
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &d, Qt::Key(key));
            if ((stayedOpen = d.isVisible()))
                d.done(-1);
        });
        const int answer = open[window]();
        QVERIFY2(!stayedOpen, "the key left the window open");
        QCOMPARE(answer, result);
        QCOMPARE(service, QStringList());
    }
};

QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
