/*
 * Checks the item-editing functions directly on a TheAnimationData value, with no application
 * state and no files. Each table-driven test pairs a _data method, which declares columns and
 * rows, with the method of the same name that Qt Test runs once per row. Several edits write into
 * fields that other settings also use, so the tests look both at the value that changes and at the
 * bits beside it that have to survive.
 */
#include "core/program/ItemEditing.h"
#include "core/program/ItemModel.h"

#include <QtTest>

using namespace velcrest;

class TestItemEditing : public QObject {
    Q_OBJECT
private slots:
    void effectEntryStoresItsCode_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("code");
        QTest::newRow("first") << 0 << 1;
        QTest::newRow("scroll") << 2 << 3;
        // Index plus one would give 17 here; the expected code is 18, and index 17 ends on the
        // same code.
        QTest::newRow("16 gives 18") << 16 << 18;
        QTest::newRow("17 gives 18") << 17 << 18;
    }
    void effectEntryStoresItsCode()
    {
        QFETCH(int, index);
        QFETCH(int, code);
        TheAnimationData d;
        d.nameint = kTypeTime;
        // One call has to write both the in mode and the out mode, which is why both are compared
        // below.
        editing::setEffectIndex(d, index);
        QCOMPARE(int(d.inmodeint), code);
        QCOMPARE(int(d.outmodeint), code);
    }

    void staticBox_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("inmode");
        QTest::addColumn<int>("sizeClass");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<bool>("checkBB");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("newSizeClass");
        QTest::addColumn<bool>("speed");
        QTest::addColumn<bool>("pause");
        // type inmode size checked -> Check_BB code size speed pause
        QTest::newRow("large date static goes medium") << 238 << 3 << 64 << true << true << 1 << 48 << false << true;
        // A date set moving goes from mode 1 to 3 but keeps the pause disabled, unlike the time
        // row below, which ends with the pause enabled.
        QTest::newRow("date moving again") << 238 << 1 << 48 << false << false << 3 << 48 << true << false;
        // A static animation gets mode 0, where static dates and times get 1, and its size class
        // is left alone.
        QTest::newRow("animation still") << 5 << 0 << 0 << true << true << 0 << 0 << false << true;
        QTest::newRow("time static") << 239 << 3 << 48 << true << true << 1 << 48 << false << true;
        QTest::newRow("time moving") << 239 << 3 << 48 << false << false << 3 << 48 << true << true;
        // Even with the box unchecked, a two-line item stays at mode 1, and both controls remain
        // enabled.
        QTest::newRow("two-line never static") << 246 << 1 << 0 << false << false << 1 << 0 << true << true;
    }
    void staticBox()
    {
        QFETCH(int, type);
        QFETCH(int, inmode);
        QFETCH(int, sizeClass);
        QFETCH(bool, checked);
        TheAnimationData d;
        d.nameint = std::uint8_t(type);
        d.inmodeint = d.outmodeint = std::uint8_t(inmode);
        d.showlab_1 = std::uint8_t(sizeClass);
        // The high digit 4 is the large size (0x40 is 64) and the low 1 is the cross option, so a
        // change to medium must give 0x31, not 0x30.
        d.showlab = 0x41;
        const editing::StaticOutcome o = editing::applyStatic(d, checked);
        QTEST(d.Check_BB, "checkBB");
        QTEST(int(d.inmodeint), "code");
        QTEST(int(d.showlab_1), "newSizeClass");
        QTEST(o.speedEnabled, "speed");
        QTEST(o.pauseEnabled, "pause");
        // Only the large date row gets here: class 64 drops to 48, the font size becomes 12 and
        // the outcome asks for the medium button to be pressed.
        if (sizeClass == 64) {
            QVERIFY(o.pressMedium);
            QCOMPARE(int(d.showlab), 0x31);
            QCOMPARE(d.fontsize, 12);
        }
    }

    void inverserKeepsTheBoldBit()
    {
        TheAnimationData d;
        d.fontbold = 1;
        editing::setInverser(d, true);
        // Bold is the low digit and inverse the high one: 0x01 becomes 0x11, and switching inverse
        // off returns to 1.
        QCOMPARE(d.fontbold, 0x11);
        QVERIFY(editing::isBold(d) && editing::isInverted(d));
        editing::setInverser(d, false);
        QCOMPARE(d.fontbold, 1);
    }

    void crossOptionAndSizesShareShowlab()
    {
        TheAnimationData d;
        d.showlab = 0x31;
        editing::setCrossOption(d, false);
        QCOMPARE(int(d.showlab), 0x30);
        // Starting from 0x30, the large size replaces the high digit and leaves the cleared cross
        // bit at 0, giving 0x40.
        editing::setClockSize(d, 2);
        QCOMPARE(int(d.showlab), 0x40);
        QCOMPARE(int(d.showlab_1), 64);
        QCOMPARE(d.fontsize, 16);
        QCOMPARE(editing::clockSizeButton(d), 2);
        editing::setTextSize(d, 3);
        QCOMPARE(d.fontsize, 17);
        // The stored font size 17 is presented as 16, so the shown number can't be used to recover
        // the stored one.
        QCOMPARE(editing::shownFontSize(d.fontsize), 16);
    }

    void twoLineTexts_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("fitted");
        QTest::newRow("short") << "ABC"
                               << "ABC";
        // A line holds eight characters, and the break is added as soon as the first line is full,
        // before a ninth is typed.
        QTest::newRow("full first line breaks") << "ABCDEFGH"
                                                << "ABCDEFGH\r\n";
        QTest::newRow("ninth continues") << "ABCDEFGHI"
                                         << "ABCDEFGH\r\nI";
        // Nineteen characters are cut to sixteen, and the full second line gets no break after it.
        QTest::newRow("cut to two lines") << "ABCDEFGHIJKLMNOPQRS"
                                          << "ABCDEFGH\r\nIJKLMNOP";
        QTest::newRow("broken") << "AB\r\nCD"
                                << "AB\r\nCD";
        QTest::newRow("third line dropped") << "A\r\nB\r\nC"
                                            << "A\r\nB";
    }
    void twoLineTexts()
    {
        QFETCH(QString, typed);
        QTEST(editing::fitTwoLineMemo(typed), "fitted");
    }

    void twoLineKeys()
    {
        for (QChar c : QStringLiteral("aZ09 "))
            QVERIFY(editing::twoLineKeyAllowed(c));
        for (QChar c : QStringLiteral("é.-:/"))
            QVERIFY(!editing::twoLineKeyAllowed(c));
        // Backspace (8) and Enter (13) are control characters, not text, but must pass so that the
        // memo can still be edited.
        QVERIFY(editing::twoLineKeyAllowed(QChar(8)));
        QVERIFY(editing::twoLineKeyAllowed(QChar(13)));
    }
};

QTEST_GUILESS_MAIN(TestItemEditing)
#include "tst_itemediting.moc"
