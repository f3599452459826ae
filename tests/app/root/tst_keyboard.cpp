// The program by keyboard, through its composition root as a user meets it.
#include "AppRig.h"

#include <QApplication>
#include <QPushButton>
#include <QtTest>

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
};

QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
