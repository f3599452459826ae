// The program by keyboard, through its composition root as a user meets it.
#include "AppRig.h"
#include "ComposerControls.h"
#include "app/widgets/Caption.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>
#include <algorithm>

using namespace velcrest;
using velcrest::test::AppRig;
using velcrest::test::control;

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
};

QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
