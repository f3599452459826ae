// The schedule windows (opening hours, special periods, brightness, item
// dates) and the master/slave window, reached through the program.
#include "AppRig.h"
#include "app/widgets/Caption.h"
#include "app/compose/ProgramLists.h"
#include "core/settings/DateWindow.h"
#include "app/widgets/PickList.h"
#include "app/widgets/RadioGroup.h"
#include "app/schedule/ItemDatesDialog.h"
#include "app/crosses/MasterCrossDialog.h"
#include "app/schedule/BrightnessDialog.h"
#include "app/notices/NonStopNotice.h"
#include "app/schedule/SpecialPeriodsDialog.h"
#include "app/schedule/OpeningHoursDialog.h"
#include "app/schedule/WeekViewDialog.h"
#include "app/widgets/Caption.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QApplication>
#include <QMap>
#include <QMenu>
#include <QAction>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTimer>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTextDocumentFragment>
#include <QtTest>
#include <functional>

using namespace velcrest;

using velcrest::test::AppRig;
using velcrest::test::control;
using velcrest::test::ModalDriver;

namespace {

// Sends the press without a release, because the tests expect a time box to have its list open as
// soon as the button goes down.
void press(QWidget* w)
{
    QTest::mousePress(w, Qt::LeftButton, {}, w->rect().center());
}

// Keys as a user types them: each goes where the focus is by then.
void typeKeys(QWidget& window, const QString& keys)
{
    // The focus is asked for again at each character, since a completed value moves it: in "0900"
    // the first two digits go to the hour box and the last two to the minute box.
    for (QChar c : keys)
        QTest::keyClick(window.focusWidget(), c.toLatin1());
}

// A key as the user presses it: it goes to the open list, else to the focused control.
void userKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // An open pick list is a popup and takes the keys before the focused box does. Sending them
    // straight to the box would pass by the list that a real user would be typing into.
    QWidget* target = QApplication::activePopupWidget();
    QTest::keyClick(target ? target : QApplication::focusWidget(), key, modifiers);
}

void userKeys(const QString& keys)
{
    // The target is looked up for each digit: the first may leave the list open, the second may
    // close it and move the focus to the next box.
    for (QChar c : keys) {
        QWidget* target = QApplication::activePopupWidget();
        QTest::keyClick(target ? target : QApplication::focusWidget(), c.toLatin1());
    }
}

// Time box Edit<n> of a window.
QLineEdit* edit(const QWidget& window, int n)
{
    // The opening hours number their boxes 1 to 56, the first periods of the week in 1 to 28 and
    // the second ones in 29 to 56. Tuesday, for example, has 5 to 8 and 33 to 36.
    return control<QLineEdit>(window, QStringLiteral("Edit%1").arg(n));
}

// Date picker DateTimePicker<n> of the special periods.
QDateEdit* datePicker(const QWidget& window, int n)
{
    return control<QDateEdit>(window, QStringLiteral("DateTimePicker%1").arg(n));
}

// The list a window's time boxes open (one a window).
PickList* pickList(const QWidget& window)
{
    // One list serves the boxes of a window in turn, so its rows must be read after the box in
    // question has opened it.
    auto* list = window.findChild<PickList*>();
    if (!list)
        qFatal("no pick list in %s", qPrintable(window.objectName()));
    return list;
}

// A day's eight fields as the window shows them.
QString shownDay(const OpeningHoursDialog& form, int day)
{
    // Sixteen digits: opening hour and minute, closing hour and minute, for the first period and
    // then for the second. "0900123014001900" is 09:00 to 12:30 and 14:00 to 19:00; Monday's come
    // from Edit1 to Edit4, then Edit29 to Edit32.
    QString out;
    for (int period = 1; period <= 2; ++period)
        for (int v = 0; v < 4; ++v)
            out += edit(form, OpeningHours::fieldNumber(day, period, v))->text();
    return out;
}

// A schedule window of the program, shown and active, by its object name;
// "newTime, period 1 set" is the special periods with a date chosen in period 1.
QWidget& openWindow(AppRig& r, const QString& name)
{
    // The prefix test lets both spellings of the special periods reach the same window. A name
    // that matches nothing ends the test program through qFatal, before the pointer is used.
    QWidget* w = nullptr;
    if (name == "timeForm")
        w = &r.app->openingHours();
    else if (name.startsWith("newTime"))
        w = &r.app->specialPeriods();
    else if (name == "FDTsel")
        w = &r.app->itemDates();
    else if (name == "frmNewBright")
        w = &r.app->brightness();
    else if (name == "WeekView")
        w = &r.app->weekView();
    if (!w)
        qFatal("no window %s", qPrintable(name));
    w->show();
    // Without an active window QApplication::focusWidget() may be null, and the keys sent to it
    // would have no target.
    QApplication::setActiveWindow(w);
    if (name == "newTime, period 1 set") {
        // setDate() alone counts as typing still under way; the window takes the date on
        // editingFinished, which must therefore be emitted by hand.
        datePicker(*w, 1)->setDate(datePicker(*w, 1)->date().addDays(3));
        emit datePicker(*w, 1)->editingFinished();
    }
    return *w;
}

// The control of `window` that has the keyboard: a calendar or a radio
// group rather than the parts they are made of.
QString focusedControl(const QWidget& window)
{
    // Climbs from the widget with the focus to the first parent with a name of its own. A radio
    // button inside rg1 is thus reported as "rg1", and the inner view of a calendar as "cal1", so
    // the tab order can be written in whole controls.
    QWidget* w = QApplication::focusWidget();
    while (w && w != &window &&
           (w->objectName().isEmpty() || w->objectName().startsWith("qt_") || qobject_cast<QRadioButton*>(w)))
        w = w->parentWidget();
    return w ? w->objectName() : QString("(none)");
}

// tiaoping.ini with the given days' eight values (first period, then second).
QByteArray hoursSettings(const QMap<int, QByteArray>& days)
{
    // A day left out of `days` gets no keys at all and so loads with the hours of a fresh
    // installation, 0900170009001700.
    QByteArray ini = "[system]\ncheck=1\nPortPath=vcross\n[Language]\nLanguage=ENGLISH\n[time]\n";
    const char* const keys[] = {"starth", "startm", "endh", "endm"};
    // The value at place v of a period starts at digit ((period - 1) * 4 + v) * 2. For day 3 with
    // "0900123014001900", period 1 and v = 2 give digit 4, so the line is "endh3.1=12". Each day's
    // text must have its 16 digits, or the last keys come out short or empty.
    for (auto it = days.begin(); it != days.end(); ++it)
        for (int period = 1; period <= 2; ++period)
            for (int v = 0; v < 4; ++v)
                ini += QByteArray(keys[v]) + QByteArray::number(it.key()) + '.' + QByteArray::number(period) + '=' +
                       it.value().mid(((period - 1) * 4 + v) * 2, 2) + '\n';
    return ini;
}

} // namespace

// Each test starts a program of its own through AppRig, so settings, window state and what the
// cross received do not carry over from one test to the next. Most follow one pattern: set the
// state, show or ask a window, act on its controls, then compare the send, the stored settings or
// the cross.
class TestScheduleWindows : public QObject {
    Q_OBJECT
private slots:
    void openingHoursFieldOffersListAndValiderFillsSend()
    {
        AppRig r;
        r.start();
        AppState& state = r.state();
        OpeningHoursDialog& form = r.app->openingHours();
        // With this kind of send, confirming the hours sends them straight away. The kind is back
        // to FullProgram afterwards, which is checked at the end.
        state.send.kind = SendKind::OpeningHours;
        form.show();
        QCOMPARE(edit(form, 1)->text(), QString("09"));
        // Delete and Backspace never empty a field.
        edit(form, 1)->setFocus();
        QTest::keyClick(edit(form, 1), Qt::Key_Delete);
        QTest::keyClick(edit(form, 1), Qt::Key_Backspace);
        QCOMPARE(edit(form, 1)->text(), QString("09"));

        press(edit(form, 1));
        QVERIFY(pickList(form)->isVisible());
        QCOMPARE(pickList(form)->currentRow(), 9); // opens on the field's value
        QCOMPARE(pickList(form)->count(), 24);
        QCOMPARE(pickList(form)->item(23)->text(), QString("23"));
        // choose() takes a row. The hour list starts at 00, so row 8 is "08"; in the minute list,
        // which goes in steps of five, row 6 is "30".
        pickList(form)->choose(8);
        QVERIFY(!pickList(form)->isVisible());
        // Only the opening moves: the later times were already after it.
        QCOMPARE(edit(form, 1)->text(), QString("08"));
        // Boxes 3, 29 and 31 are Monday's first closing hour, second opening hour and second
        // closing hour. They keep 17, 09 and 17, since an earlier opening does not put them out of
        // order.
        for (int n : {3, 29, 31})
            QCOMPARE(edit(form, n)->text(), QString(n == 29 ? "09" : "17"));

        press(edit(form, 4)); // a minute field
        // Twelve rows from 00 to 55 in steps of five, against the 24 rows of an hour box.
        QCOMPARE(pickList(form)->count(), 12);
        QCOMPARE(pickList(form)->item(11)->text(), QString("55"));
        pickList(form)->choose(6);
        QCOMPARE(edit(form, 4)->text(), QString("30"));

        // The keyboard opens a list too.
        for (auto [key, modifier] : {std::pair{Qt::Key_Space, Qt::NoModifier}, std::pair{Qt::Key_F4, Qt::NoModifier},
                                     std::pair{Qt::Key_Down, Qt::AltModifier}}) {
            // The focus is set again on each round, so that each key is tried on the same box with
            // its list closed.
            edit(form, 5)->setFocus();
            QTest::keyClick(edit(form, 5), key, modifier);
            QVERIFY(pickList(form)->isVisible());
            pickList(form)->hide();
        }

        QTest::mouseClick(control<QPushButton>(form, "Button9"), Qt::LeftButton);
        QVERIFY(!form.isVisible());
        // 17:30 for the first closing moves the afternoon, which came before it, up to it.
        QCOMPARE(state.send.database.Timeness, QString("0800173017301730") + QString("0900170009001700").repeated(6));
        QCOMPARE(state.send.database.TimeStop, QString("2400"));
        QCOMPARE(state.send.database.TimeStart, QString("2400"));
        QCOMPARE(state.programs.timeSection.size(), 128);
        QCOMPARE(state.send.history.lastOpeningHours, state.programs.timeSection);
        QVERIFY(form.confirmed());
        // OK of the hours entry sends them at once.
        QCOMPARE(r.cross().openingHours.size(), 112);
        QCOMPARE(state.send.kind, SendKind::FullProgram);
        // The key reads day 1, period 2: the minute that was only moved to keep the order is
        // stored as well, not just the one chosen by hand.
        QCOMPARE(IniFile(r.dir.file("tiaoping.ini")).readString("time", "startm1.2"), QString("30"));
    }

    // Tab goes to the next field: its release, which reaches that field, does
    // not move the focus on again.
    void tabMovesOneFieldAtATime()
    {
        AppRig r;
        r.start();
        OpeningHoursDialog& form = r.app->openingHours();
        form.show();
        QApplication::setActiveWindow(&form);
        edit(form, 1)->setFocus();
        for (int n = 1; n <= 3; ++n) {
            // The press and the release are sent apart, each to the widget focused at that moment:
            // the press reaches box n, the release box n + 1. A single keyClick would send both to
            // box n and miss a second move.
            QTest::keyPress(QApplication::focusWidget(), Qt::Key_Tab);
            QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), edit(form, n + 1));
        }
    }

    // The week of the first-use path, typed: every complete time moves on to
    // the next field, Monday's hours go to the following days in one click,
    // Sunday is closed with one more. The cross receives what the window shows.
    void typedWeekReachesTheCross()
    {
        AppRig r;
        r.start();
        r.state().send.kind = SendKind::OpeningHours;
        OpeningHoursDialog& form = r.app->openingHours();
        form.show();
        QApplication::setActiveWindow(&form);
        QCOMPARE(form.focusWidget(), edit(form, 1)); // typing starts on Monday's opening
        // Eight two-digit values fill Monday's eight boxes without a Tab. After Edit4 the focus
        // has to jump to Edit29, and after Edit32 back to Edit5.
        typeKeys(form, "0900123014001900");          // "0" then "9" is 09
        QCOMPARE(shownDay(form, 1), QString("0900123014001900"));
        QCOMPARE(form.focusWidget(), edit(form, 5)); // on to Tuesday's opening
        // The copy gives Monday's hours to Sunday as well, so Sunday is closed after it; in the
        // other order the copy would come on top of the closed day.
        QTest::mouseClick(control<QPushButton>(form, "btnCopy1"), Qt::LeftButton);
        QTest::mouseClick(control<QCheckBox>(form, "chkClosed7"), Qt::LeftButton);
        QCOMPARE(shownDay(form, 7), QString("0000000000000000"));
        QVERIFY(!edit(form, 25)->isEnabled());

        // A lone "8" is 08 on Friday. Saturday's list waits after "0" (00 … 09),
        // takes 08 at "8" and the digits after it go on into the next field.
        edit(form, 17)->setFocus();
        // No hour starts with 8, so the single digit is complete and is taken at once, whereas
        // "0", "1" or "2" could still get a second digit.
        typeKeys(form, "8");
        QCOMPARE(edit(form, 17)->text(), QString("08"));
        QCOMPARE(form.focusWidget(), edit(form, 18));
        press(edit(form, 21));
        QVERIFY(pickList(form)->isVisible());
        QTest::keyClicks(pickList(form), "0");
        QVERIFY(pickList(form)->isVisible());
        // After "0" the list stands on row 0 and stays open, because any hour from 00 to 09 may
        // still follow.
        QCOMPARE(pickList(form)->currentRow(), 0);
        QTest::keyClicks(pickList(form), "8");
        QVERIFY(!pickList(form)->isVisible());
        QCOMPARE(edit(form, 21)->text(), QString("08"));
        QCOMPARE(form.focusWidget(), edit(form, 22));
        typeKeys(form, "30");
        QCOMPARE(form.focusWidget(), edit(form, 23));

        QTest::mouseClick(control<QPushButton>(form, "Button9"), Qt::LeftButton);
        // Monday to Thursday carry the copied day, Friday opens at 08:00, Saturday at 08:30, and
        // Sunday is 16 zeros: 4 + 1 + 1 + 1 days, 112 digits.
        QCOMPARE(r.cross().openingHours, QByteArray("0900123014001900").repeated(4) + QByteArray("0800123014001900") +
                                             QByteArray("0830123014001900") + QByteArray(16, '0'));
        QCOMPARE(IniFile(r.dir.file("tiaoping.ini")).readString("time", "starth7.2"), QString("00"));
    }

    // Changing one time moves another only to keep the day in order; a time
    // before the one before it, or one the lists do not hold, is refused
    // with the reason and the field keeps its value.
    void typedTimesKeepTheDayInOrder()
    {
        // Only Monday is given; Tuesday keeps the hours of a fresh installation, which the last
        // check of this test reads in digits 16 to 31.
        AppRig r(hoursSettings({{1, "0830123014001900"}}), {"LD010-0006"});
        r.start();
        r.state().send.kind = SendKind::OpeningHours;
        OpeningHoursDialog& form = r.app->openingHours();
        form.show();
        QApplication::setActiveWindow(&form);
        auto* error = control<QLabel>(form, "lblError");
        // Only the hour changes: 08:30 becomes 10:30, still before the closing at 12:30, so no
        // other time moves.
        typeKeys(form, "10"); // Monday opens at 10 now
        QCOMPARE(shownDay(form, 1), QString("1030123014001900"));
        QVERIFY(!error->isVisible());

        edit(form, 3)->setFocus();
        // 08:30 would close the period before it opens at 10:30. The box goes back to 12 and keeps
        // the focus, so the user can type again on the spot.
        typeKeys(form, "08"); // closing before the opening
        QCOMPARE(shownDay(form, 1), QString("1030123014001900"));
        QVERIFY(error->isVisible());
        QCOMPARE(error->text(), control<QLabel>(form, "lblErrOrder")->text());
        QCOMPARE(form.focusWidget(), edit(form, 3));

        edit(form, 4)->setFocus();
        // No minute starts with 7, so the digit is taken at once as 07, which is not a multiple of
        // five. The reason shown is a different one from the order error.
        typeKeys(form, "7"); // no minute 07 in the lists
        QCOMPARE(edit(form, 4)->text(), QString("30"));
        QCOMPARE(error->text(), control<QLabel>(form, "lblErrTyped")->text());

        // A closing after the afternoon opening moves that up, nothing else.
        edit(form, 3)->setFocus();
        // The closing becomes 14:45 and the second opening, at 14:00, is raised to 14:45. The
        // second closing at 19:00 is still later and stays; the earlier error message goes away
        // with the accepted value.
        typeKeys(form, "1445");
        QCOMPARE(shownDay(form, 1), QString("1030144514451900"));
        QVERIFY(!error->isVisible());
        QTest::mouseClick(control<QPushButton>(form, "Button9"), Qt::LeftButton);
        QCOMPARE(r.cross().openingHours.left(32), QByteArray("1030144514451900"
                                                             "0900170009001700"));
    }

    // The guide's way to enter a time: open the list, type the number, press
    // Enter. The list takes 08 at its second digit, so that Enter only takes
    // the value: the window stays and nothing is sent. The next Enter confirms.
    void enterAfterATypedValueOnlyTakesIt_data()
    {
        QTest::addColumn<int>("box");      // Edit1 … Edit56
        QTest::addColumn<QString>("open"); // how the list is opened; empty: typed into the box
        QTest::addColumn<QString>("digits");
        QTest::addColumn<QString>("value");
        QTest::newRow("click, 08") << 1 << "click"
                                   << "08"
                                   << "08";
        QTest::newRow("Alt+Down, 08") << 1 << "Alt+Down"
                                      << "08"
                                      << "08";
        QTest::newRow("F4, 08") << 1 << "F4"
                                << "08"
                                << "08";
        // "1" alone may still become 10 to 19, so the list waits. Enter ends the wait and takes
        // 01, and this same Enter must not confirm the window as well.
        QTest::newRow("F4, 1 then Enter in the list") << 1 << "F4"
                                                      << "1"
                                                      << "01";
        QTest::newRow("typed into the box, 08") << 1 << ""
                                                << "08"
                                                << "08";
        QTest::newRow("typed into the box, 1") << 1 << ""
                                               << "1"
                                               << "01";
        // The week's last box moves the focus on to Confirm itself.
        QTest::newRow("Sunday's last box, 30") << 56 << ""
                                               << "30"
                                               << "30";
        QTest::newRow("Sunday's last box in the list, 30") << 56 << "F4"
                                                           << "30"
                                                           << "30";
    }
    void enterAfterATypedValueOnlyTakesIt()
    {
        // The first Enter is checked to leave window and send alone, the second to confirm. In the
        // rows where the list takes 08 by itself, the first Enter already lands on the next box,
        // with the list closed.
        QFETCH(int, box);
        QFETCH(QString, open);
        QFETCH(QString, digits);
        QFETCH(QString, value);
        AppRig r;
        r.start();
        r.state().send.kind = SendKind::OpeningHours;
        OpeningHoursDialog& form = r.app->openingHours();
        form.show();
        QApplication::setActiveWindow(&form);
        QLineEdit* field = edit(form, box);
        field->setFocus();
        if (open == "click")
            press(field);
        else if (open == "Alt+Down")
            userKey(Qt::Key_Down, Qt::AltModifier);
        else if (open == "F4")
            userKey(Qt::Key_F4);
        // A row that names no way to open the list types straight into the box, and the list must
        // then stay closed.
        QCOMPARE(pickList(form)->isVisible(), !open.isEmpty());
        userKeys(digits);
        // The last box has no box after it, so its value moves the focus to Confirm. The next
        // Enter is then pressed on that very button and must still count only as the end of the
        // typing.
        if (box == OpeningHours::kFields)
            QCOMPARE(QApplication::focusWidget(), control<QPushButton>(form, "Button9"));
        userKey(Qt::Key_Return);
        QVERIFY(!pickList(form)->isVisible());
        QVERIFY(form.isVisible());
        QCOMPARE(field->text(), value);
        QVERIFY(r.cross().openingHours.isEmpty());
        QCOMPARE(r.state().send.kind, SendKind::OpeningHours);

        userKey(Qt::Key_Return); // nothing typed since: Confirm
        QVERIFY(!form.isVisible());
        const int day = OpeningHours::dayOf(box);
        // The place of the box's two digits among the 112 sent. Edit56 is day 7, period 2, value
        // 3: 6 * 16 + 1 * 8 + 3 * 2 = 110, the last two digits. Edit1 gives 0.
        const int at = (day - 1) * 16 + (OpeningHours::periodOf(box) - 1) * 8 + OpeningHours::valueOf(box) * 2;
        QCOMPARE(r.cross().openingHours.mid(at, 2), value.toLatin1());
    }

    // Tab leaves an open list for the next box, with the digits typed so far
    // or the value as it was; after a value the list took, it goes on from
    // the box the list moved to.
    void tabLeavesTheListForTheNextBox()
    {
        AppRig r;
        r.start();
        OpeningHoursDialog& form = r.app->openingHours();
        form.show();
        QApplication::setActiveWindow(&form);
        // No focus is set beforehand: the window opens with the keyboard on Monday's opening hour.
        userKey(Qt::Key_F4);
        userKeys("1"); // 1 or 10 … 19: the list waits
        QVERIFY(pickList(form)->isVisible());
        userKey(Qt::Key_Tab);
        QVERIFY(!pickList(form)->isVisible());
        QCOMPARE(edit(form, 1)->text(), QString("01"));
        QCOMPARE(QApplication::focusWidget(), edit(form, 2));

        // Nothing is typed into this list, so Tab must leave the 00 of the box as it was and not
        // take a row by chance.
        userKey(Qt::Key_F4);
        userKey(Qt::Key_Tab);
        QVERIFY(!pickList(form)->isVisible());
        QCOMPARE(edit(form, 2)->text(), QString("00"));
        QCOMPARE(QApplication::focusWidget(), edit(form, 3));

        userKey(Qt::Key_F4);
        // The second digit completes the value: the list closes and moves on to Edit4 by itself.
        // The Tab that follows must start from there and reach Edit29; starting from Edit3 it
        // would stop at Edit4.
        userKeys("10"); // taken: on to the closing minute
        QCOMPARE(edit(form, 3)->text(), QString("10"));
        QCOMPARE(QApplication::focusWidget(), edit(form, 4));
        userKey(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), edit(form, 29)); // the afternoon's opening
        QVERIFY(form.isVisible());
    }

    // A closed day is a choice: all-zero days load as closed, closing keeps
    // the day's times to give them back, Non-Stop sends every day whole.
    void closedDays()
    {
        // Wednesday has hours of its own and Sunday is all zeros, so the two ways of reopening a
        // day can be told apart: with times to give back, and without.
        AppRig r(hoursSettings({{3, "0900123014001900"}, {7, "0000000000000000"}}), {"LD010-0006"});
        r.start();
        // Switched off because the notice is modal: ticking Non-Stop below would otherwise open it
        // and wait for an answer that this test does not give.
        r.state().windows.nonStopNotice = false;
        OpeningHoursDialog& form = r.app->openingHours();
        form.show();
        auto* wednesdayClosed = control<QCheckBox>(form, "chkClosed3");
        auto* sundayClosed = control<QCheckBox>(form, "chkClosed7");
        auto* nonStop = control<QCheckBox>(form, "chk_Main_Non_Stop");
        auto* confirm = control<QPushButton>(form, "Button9");
        QVERIFY(sundayClosed->isChecked());
        // Box 25 is in Sunday's first period and box 53 in its second: closing a day shuts both.
        QVERIFY(!edit(form, 25)->isEnabled() && !edit(form, 53)->isEnabled());
        QVERIFY(!wednesdayClosed->isChecked());
        QCOMPARE(sundayClosed->text(), QString("Closed"));

        QTest::mouseClick(wednesdayClosed, Qt::LeftButton);
        QCOMPARE(shownDay(form, 3), QString("0000000000000000"));
        // A closed day shows only zeros, and its hours cannot be copied to other days while it is
        // closed.
        QVERIFY(!control<QPushButton>(form, "btnCopy3")->isEnabled());
        QTest::mouseClick(wednesdayClosed, Qt::LeftButton);
        QCOMPARE(shownDay(form, 3), QString("0900123014001900"));
        QVERIFY(edit(form, 9)->isEnabled());
        // Sunday was loaded closed, so there are no earlier times to give back and it gets the
        // hours of a fresh installation instead.
        QTest::mouseClick(sundayClosed, Qt::LeftButton); // reopened: the fresh-installation hours
        QCOMPARE(shownDay(form, 7), QString("0900170009001700"));
        QTest::mouseClick(sundayClosed, Qt::LeftButton);

        nonStop->setChecked(true);
        QVERIFY(!sundayClosed->isEnabled());
        confirm->click();
        // Each day is sent as 00:00 to 23:59, then 23:59 to 00:00, Sunday included: Non-Stop
        // outweighs the closed day without forgetting it, as the rest of the test shows.
        QCOMPARE(r.state().send.database.Timeness, QString("0000235923590000").repeated(7));
        form.show();
        nonStop->setChecked(false);
        QVERIFY(sundayClosed->isEnabled() && sundayClosed->isChecked());
        confirm->click();
        // Sunday starts at digit 96, after six days of 16 digits, and is sent closed again once
        // Non-Stop is off.
        QCOMPARE(r.state().send.database.Timeness.mid(96), QString("0000000000000000"));
    }

    // The "?" says what a closed day and Non-Stop send, in every language.
    void helpSaysWhatClosedAndNonStopSend_data()
    {
        QTest::addColumn<QByteArray>("language");
        QTest::addColumn<QString>("closed");
        for (auto [language, closed] : {std::pair{"FRANCAIS", "Fermé"}, std::pair{"ENGLISH", "Closed"},
                                        std::pair{"ITALIANO", "Chiuso"}, std::pair{"NEDERLANDS", "Gesloten"}})
            QTest::newRow(language) << QByteArray(language) << QString::fromUtf8(closed);
    }
    void helpSaysWhatClosedAndNonStopSend()
    {
        QFETCH(QByteArray, language);
        QFETCH(QString, closed);
        AppRig r("[system]\ncheck=1\nPortPath=vcross\n[Language]\nLanguage=" + language + "\n", {"LD010-0006"});
        r.start();
        OpeningHoursDialog& form = r.app->openingHours();
        form.show();
        QCOMPARE(mnemonics::plainCaption(control<QCheckBox>(form, "chkClosed1")->text()), closed);
        control<QPushButton>(form, "btnAsk")->click();
        QCOMPARE(r.prompts.told.size(), 1);
        const QString help = r.prompts.told.first();
        // The help must use the very word of the tick box in that language, so a caption changed
        // in a language file needs the same change in the help text.
        QVERIFY2(help.contains(closed) && help.contains("00:00") && help.contains("23:59") && help.contains("Non-Stop"),
                 qPrintable(help));
    }

    // A screen reader names every box of the grids by its day or period and
    // what it holds, in the language in force when the window shows.
    void timeBoxesSayWhereTheyStand_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QByteArray>("language");
        QTest::addColumn<bool>("switched"); // shown first in English, then in `language`
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("name");
        QTest::newRow("hours, first box") << "timeForm" << QByteArray("ENGLISH") << false << "Edit1"
                                          << "Monday, morning, opening hour";
        // Edit32 is the fourth box of Monday's second period (28 + 4). In the same way Edit55 is
        // 28 + 24 + 3, Sunday's second closing hour, and Edit9 is 8 + 1, Wednesday's first opening
        // hour.
        QTest::newRow("hours, Monday's last") << "timeForm" << QByteArray("ENGLISH") << false << "Edit32"
                                              << "Monday, afternoon, closing minute";
        QTest::newRow("hours, French") << "timeForm" << QByteArray("FRANCAIS") << false << "Edit55"
                                       << "Dimanche, après-midi, heure de fermeture";
        QTest::newRow("hours, closed box") << "timeForm" << QByteArray("NEDERLANDS") << false << "chkClosed2"
                                           << "Dinsdag, Gesloten";
        QTest::newRow("hours, copy") << "timeForm" << QByteArray("ENGLISH") << false << "btnCopy6"
                                     << "Saturday, Copy ↓";
        QTest::newRow("hours, language changed") << "timeForm" << QByteArray("ITALIANO") << true << "Edit9"
                                                 << "Mercoledì, mattina, ora di apertura";
        // Odd date boxes start a period and even ones end it, so box 3 starts period 2. Each point
        // has two time boxes: Edit12 is the minute of point 6, the end of period 3.
        QTest::newRow("periods, date") << "newTime" << QByteArray("ENGLISH") << false << "DateTimePicker3"
                                       << "Period 2, start date";
        QTest::newRow("periods, French") << "newTime" << QByteArray("FRANCAIS") << false << "Edit12"
                                         << "Période 3, minute de fin";
        QTest::newRow("periods, off box") << "newTime" << QByteArray("NEDERLANDS") << false << "chk1"
                                          << "Periode 1, geen periode";
        QTest::newRow("periods, language changed") << "newTime" << QByteArray("ITALIANO") << true << "DateTimePicker2"
                                                   << "Periodo 1, data fine";
    }
    void timeBoxesSayWhereTheyStand()
    {
        QFETCH(QString, window);
        QFETCH(QByteArray, language);
        QFETCH(bool, switched);
        QFETCH(QString, box);
        QFETCH(QString, name);
        AppRig r("[system]\ncheck=1\nPortPath=vcross\n[Language]\nLanguage=" + (switched ? "ENGLISH" : language) + "\n",
                 {"LD010-0006"});
        r.start();
        if (switched) {
            // Shown once in English, so that its names have been set, then hidden. The names must
            // be renewed at the next show, not only the first time.
            openWindow(r, window).hide();
            r.app->changeLanguage(QString::fromLatin1(language));
        }
        QWidget& w = openWindow(r, window);
        QCOMPARE(control(w, box)->accessibleName(), name);
    }

    // Tab walks a window as it reads, and leaves a date box in one press
    // whether it shows a date or says "not set".
    void tabWalksTheWindowAsItReads_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QStringList>("stops"); // from the first, Tab after Tab
        // The boxes of a day are visited together although their numbers are 28 apart: Edit4 is
        // followed by Edit29. The walk ends on Edit5, one step into Tuesday.
        QTest::newRow("opening hours, day by day")
            << "timeForm" << QStringList{"Edit1",  "Edit2",  "Edit3",      "Edit4",    "Edit29", "Edit30",
                                         "Edit31", "Edit32", "chkClosed1", "btnCopy1", "Edit5"};
        // Each period has its two points and then its own off box. The first stop comes again at
        // the end, to show that Tab goes round; the same list serves both rows, since a date set
        // or not set must not change the number of stops.
        const QStringList periods{
            "DateTimePicker1", "Edit1",   "Edit2",          "DateTimePicker2", "Edit3",  "Edit4",  "chk1",
            "DateTimePicker3", "Edit5",   "Edit6",          "DateTimePicker4", "Edit7",  "Edit8",  "chk2",
            "DateTimePicker5", "Edit9",   "Edit10",         "DateTimePicker6", "Edit11", "Edit12", "chk3",
            "btnRota",         "Button1", "DateTimePicker1"};
        QTest::newRow("special periods, not set") << "newTime" << periods;
        QTest::newRow("special periods, a date set") << "newTime, period 1 set" << periods;
        QTest::newRow("item dates, each day's box then its calendar")
            << "FDTsel" << QStringList{"edt1",  "cal1",  "edt2", "cal2",    "Edit1",   "Edit2",
                                       "Edit3", "Edit4", "rg1",  "Button1", "Button2", "edt1"};
        QTest::newRow("week") << "WeekView" << QStringList{"btnPrevious", "btnThisWeek", "btnNext",  "chart",
                                                           "btnPrint",    "btnPdf",      "btnClose", "btnPrevious"};
    }
    void tabWalksTheWindowAsItReads()
    {
        QFETCH(QString, window);
        QFETCH(QStringList, stops);
        AppRig r;
        r.start();
        QWidget& w = openWindow(r, window);
        control(w, stops.first())->setFocus(Qt::TabFocusReason);
        QStringList forth{focusedControl(w)};
        for (qsizetype i = 1; i < stops.size(); ++i) {
            // The key goes to the widget that really has the focus, which may be an inner part of
            // the control; focusedControl() then gives the control's own name.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            forth << focusedControl(w);
        }
        QCOMPARE(forth, stops);
        // The way back starts from the stop where the way forth ended. Each stop is put in front,
        // so both walks can be compared with the same list.
        QStringList back{focusedControl(w)};
        for (qsizetype i = 1; i < stops.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
            back.prepend(focusedControl(w));
        }
        QCOMPARE(back, stops);
    }

    // Enter presses the button that has the keyboard, not the window's default.
    void enterPressesTheFocusedButton_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("defaultButton");
        const struct {
            const char* row;
            const char* window;
            const char* button;
            const char* defaultButton;
        } cases[] = {{"copy to the following days", "timeForm", "btnCopy1", "Button9"},
                     {"help on the hours", "timeForm", "btnAsk", "Button9"},
                     {"import the rota", "newTime", "btnRota", "Button1"},
                     {"next week", "WeekView", "btnNext", "btnClose"}};
        for (const auto& c : cases)
            QTest::newRow(c.row) << QString(c.window) << QString(c.button) << QString(c.defaultButton);
    }
    void enterPressesTheFocusedButton()
    {
        QFETCH(QString, window);
        QFETCH(QString, button);
        QFETCH(QString, defaultButton);
        AppRig r;
        r.start();
        QWidget& w = openWindow(r, window);
        auto* focused = control<QPushButton>(w, button);
        // Checked first, because the test shows something only if another button would answer
        // Enter by default.
        QVERIFY(control<QPushButton>(w, defaultButton)->isDefault());
        QSignalSpy pressed(focused, &QPushButton::clicked);
        QSignalSpy confirmed(control<QPushButton>(w, defaultButton), &QPushButton::clicked);
        focused->setFocus(Qt::TabFocusReason);
        QTest::keyClick(focused, Qt::Key_Return);
        QCOMPARE(pressed.size(), 1);
        // One click on the focused button is not enough: the default button must stay silent, or
        // the hours would be confirmed by a request for help.
        QCOMPARE(confirmed.size(), 0);
    }

    void openingHoursClosedWithoutValiderCancels()
    {
        AppRig r;
        r.start();
        AppState& state = r.state();
        OpeningHoursDialog& form = r.app->openingHours();
        state.send.kind = SendKind::OpeningHours;
        // The driver must be there before ask(), which returns only after the window has been
        // closed.
        ModalDriver driver([](QDialog& d) { d.close(); });
        QVERIFY(!form.ask());
        // Cancelling puts the kind of send back too. Left at OpeningHours, it would make a later
        // confirmation in this window send the hours again.
        QCOMPARE(state.send.kind, SendKind::FullProgram);
        QVERIFY(!r.dir.read("tiaoping.ini").contains("starth"));
        QCOMPARE(r.port->openCount, 0);
    }

    // The notice's buttons say what they do, in each language, and do it.
    void nonStopNoticeButtonsSayWhatTheyDo_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("keep");
        QTest::addColumn<QString>("drop");
        QTest::newRow("english") << "ENGLISH"
                                 << "Show next time"
                                 << "Do not show again";
        QTest::newRow("french") << "FRANCAIS"
                                << "Afficher la prochaine fois"
                                << "Ne plus afficher";
        QTest::newRow("italian") << "ITALIANO"
                                 << "Mostra la prossima volta" << QString::fromUtf8("Non mostrare più");
        QTest::newRow("dutch") << "NEDERLANDS"
                               << "Volgende keer tonen"
                               << "Niet meer tonen";
    }
    void nonStopNoticeButtonsSayWhatTheyDo()
    {
        QFETCH(QString, language);
        QFETCH(QString, keep);
        QFETCH(QString, drop);
        AppRig r("[system]\ncheck=1\nPortPath=vcross\n[Language]\nLanguage=" + language.toLatin1() + "\n",
                 {"LD010-0006"});
        r.start();
        OpeningHoursDialog& form = r.app->openingHours();
        form.show();
        auto* nonStop = control<QCheckBox>(form, "chk_Main_Non_Stop");
        // Each answer clicks the button that carries its caption.
        QStringList answers{keep, drop};
        int shown = 0;
        ModalDriver driver([&](QDialog& d) {
            ++shown;
            const QString caption = answers.takeFirst();
            for (QPushButton* b : d.findChildren<QPushButton*>())
                if (b->isVisible() && b->text().remove('&') == caption) {
                    b->click();
                    return;
                }
            // Closed before the failure is reported: QFAIL returns from this function at once, and
            // a dialog left open would keep setChecked() from returning.
            d.reject();
            QFAIL(qPrintable("no button " + caption));
        });
        // The notice comes on each change of the box, on as well as off, which makes the two
        // showings counted below.
        nonStop->setChecked(true);
        nonStop->setChecked(false);
        QCOMPARE(shown, 2);
        QVERIFY(!r.state().windows.nonStopNotice);
        nonStop->setChecked(true);
        QCOMPARE(shown, 2);
    }

    void nonStopShowsNoticeOnce()
    {
        AppRig r;
        r.start();
        AppState& state = r.state();
        OpeningHoursDialog& form = r.app->openingHours();
        NonStopNotice& notice = r.app->nonStopNotice();
        form.show();
        auto* nonStop = control<QCheckBox>(form, "chk_Main_Non_Stop");
        bool panel1 = false;
        // setChecked() does not return while the notice is open. The zero timer is queued
        // beforehand and fires in the notice's own event loop, where it can press the button.
        QTimer::singleShot(0, &notice, [&] {
            // The result is stored and checked later: a failed QVERIFY here would return before
            // the click and leave the notice open.
            panel1 = control(notice, "Panel1")->isVisible() && !control(notice, "Panel2")->isVisible();
            control<QPushButton>(notice, "btnOK")->click();
        });
        nonStop->setChecked(true);
        QVERIFY(panel1);
        QVERIFY(!state.windows.nonStopNotice);
        // With Non-Stop on, the time boxes are shut on a day that is not closed, here Saturday.
        QVERIFY(!edit(form, 21)->isEnabled());
        nonStop->setChecked(false); // notice off now: no dialog
        nonStop->setChecked(true);
        control<QPushButton>(form, "Button9")->click();
        QCOMPARE(state.send.database.Timeness, QString("0000235923590000").repeated(7));
    }

    void restoreTimeSectionRefusesUnreadableSection()
    {
        AppRig r;
        r.start();
        OpeningHoursDialog& form = r.app->openingHours();
        form.loadHours();
        // Four digits are far fewer than a full section. The refusal is told to the user and
        // happens before anything is written to the settings.
        QVERIFY(!form.restoreTimeSection("0900"));
        QCOMPARE(r.prompts.told, QStringList({control<QLabel>(form, "lblErrLength")->text()}));
        QVERIFY(!r.dir.read("tiaoping.ini").contains("starth"));
        QString section = form.hours().timeSection();
        section.replace(0, 2, "07");
        // Place 119 lies after the 112 digits of the seven days; a "1" there ticks chk1.
        section[119] = '1';
        // Restoring stores the hours at once, without a confirmation, unlike a change made by hand
        // in the window.
        QVERIFY(form.restoreTimeSection(section));
        QCOMPARE(edit(form, 1)->text(), QString("07"));
        QVERIFY(control<QCheckBox>(form, "chk1")->isChecked());
        QCOMPARE(IniFile(r.dir.file("tiaoping.ini")).readString("time", "starth1.1"), QString("07"));
    }

    void specialPeriodsWindow()
    {
        AppRig r;
        r.time.setLocalStart(QDateTime(QDate(2024, 3, 5), QTime(12, 0)));
        r.start();
        AppState& state = r.state();
        SpecialPeriodsDialog& form = r.app->specialPeriods();
        form.show();
        QCOMPARE(datePicker(form, 1)->date(), QDate(2024, 3, 5));
        QCOMPARE(state.programs.timeSection.size(), 87);
        press(edit(form, 1));
        QVERIFY(pickList(form)->isVisible());
        QCOMPARE(pickList(form)->item(0)->text(), QString("00"));
        pickList(form)->choose(10);
        // The end of period 1 was on the same day at 00:00, before the new start at 10:00, so its
        // hour is raised to 10.
        QCOMPARE(edit(form, 3)->text(), QString("10"));
        datePicker(form, 2)->setDate(QDate(2024, 3, 9));
        QCOMPARE(datePicker(form, 3)->date(), QDate(2024, 3, 5)); // not while typing
        // Only a finished entry moves the later points. Reacting to each step of the typing would
        // push them to dates the user was merely passing through.
        emit datePicker(form, 2)->editingFinished();
        QCOMPARE(datePicker(form, 3)->date(), QDate(2024, 3, 9));
        control<QCheckBox>(form, "chk3")->setChecked(true);
        // Box 11 is the hour of point 6, the end of period 3, which chk3 switches off.
        QVERIFY(!edit(form, 11)->isEnabled());
        control<QPushButton>(form, "Button1")->click();
        // Six points of twelve digits: a period that is switched off still takes up its place in
        // the send.
        QCOMPARE(state.send.database.Timeness.size(), 72);
        QCOMPARE(state.send.database.Timeness.left(24), QString("202403051000202403091000"));
        QVERIFY(form.confirmed());
        QCOMPARE(state.send.history.lastSpecialPeriods, state.programs.timeSection);
        QCOMPARE(IniFile(r.dir.file("tiaoping.ini")).readString("time", "SpecialTimeYear2"), QString("09-03-2024"));

        ModalDriver driver([&form](QDialog& d) {
            // Changes the window after it has opened and then gives up, so the unchanged send
            // below shows that ticking the box alone has no effect on it.
            control<QCheckBox>(form, "chk1")->setChecked(true);
            d.reject(); // not confirmed: the send keeps the periods it had
        });
        QVERIFY(!form.ask());
        QCOMPARE(state.send.database.Timeness.left(24), QString("202403051000202403091000"));
    }

    // Tools offers the special periods beside the opening hours. A period never
    // set says so instead of showing today 00:00 to today 00:00; one chosen is kept.
    void specialPeriodsFromTheMenu()
    {
        AppRig r;
        r.time.setLocalStart(QDateTime(QDate(2024, 3, 5), QTime(12, 0)));
        r.start();
        const QList<QAction*> tools = test::control<QAction>(r.main(), "N1")->menu()->actions();
        QCOMPARE(tools.indexOf(test::control<QAction>(r.main(), "SpecialMenu")),
                 tools.indexOf(test::control<QAction>(r.main(), "HourMenu")) + 1);
        QCOMPARE(mnemonics::plainCaption(test::control<QAction>(r.main(), "SpecialMenu")->text()),
                 QString("Special periods"));

        QStringList shown;
        auto look = [&shown](QDialog& d) {
            auto& form = static_cast<SpecialPeriodsDialog&>(d);
            // Emptied at each call, so that the list holds the last look only. The text of the
            // date box is read, not its date, because "not set" exists only as text.
            shown.clear();
            for (int i = 0; i < SpecialPeriods::kPoints; ++i)
                shown << datePicker(form, i + 1)->text() + ' ' + edit(form, 2 * i + 1)->text() + ':' +
                             edit(form, 2 * i + 2)->text();
        };
        {
            ModalDriver driver([&](QDialog& d) {
                look(d);
                auto& form = static_cast<SpecialPeriodsDialog&>(d);
                const QString hint = control<QLabel>(form, "lblHint")->text();
                QVERIFY(!hint.contains("OPTION"));
                QVERIFY(!hint.trimmed().endsWith(':'));
                // Period 1 from 8 March 19:00 to 9 March.
                datePicker(form, 1)->setDate(QDate(2024, 3, 8));
                emit datePicker(form, 1)->editingFinished();
                press(edit(form, 1));
                pickList(form)->choose(19);
                datePicker(form, 2)->setDate(QDate(2024, 3, 9));
                // The end takes the 9th but keeps the hour it already had: choosing 19 while the
                // end still stood on the 8th raised its hour to 19, hence "09-03-2024 19:00"
                // below.
                emit datePicker(form, 2)->editingFinished();
                control<QPushButton>(form, "Button1")->click();
            });
            test::control<QAction>(r.main(), "SpecialMenu")->trigger();
            QCOMPARE(driver.shown, QStringList{"newTime"});
        }
        const QString notSet = "not set --:--";
        // This look was taken when the window opened, before the dates were chosen: all six points
        // say "not set", not the clock's day.
        QCOMPARE(shown, QStringList(6, notSet));
        QVERIFY(r.app->specialPeriods().confirmed());
        const IniFile stored(r.dir.file("tiaoping.ini"));
        QCOMPARE(stored.readString("time", "SpecialTimeYear1"), QString("08-03-2024"));
        QCOMPARE(stored.readString("time", "SpecialTime1"), QString("19"));

        ModalDriver again([&](QDialog& d) {
            look(d);
            d.reject();
        });
        test::control<QAction>(r.main(), "SpecialMenu")->trigger();
        // Periods 2 and 3 still say "not set", although the dates chosen in period 1 lie after the
        // clock's day.
        QCOMPARE(shown, QStringList({"08-03-2024 19:00", "09-03-2024 19:00", notSet, notSet, notSet, notSet}));
    }

    void brightnessWindow()
    {
        AppRig r(
            "[system]\ncheck=1\nPortPath=vcross\n[Language]\nLanguage=ITALIANO\n[bright]\nbrightauto=2\nbright=3\n",
            {"LD010-0006"});
        r.start();
        AppState& state = r.state();
        state.programs.selector = ProgramSelector::Normal;
        BrightnessDialog& form = r.app->brightness();
        auto* automatic = control<QPushButton>(form, "btn7");
        auto* normal = control<QPushButton>(form, "btn9");
        auto* ok = control<QPushButton>(form, "Button1");
        form.show();
        // The notice has one page a language; index 2 is the Italian one.
        QCOMPARE(control<QStackedWidget>(form, "PageControl1")->currentIndex(), 2);
        // The code follows the buttons from btn7: 0 is automatic, 1 to 3 are the levels, so the
        // stored level 3 is btn10.
        QCOMPARE(form.chosenCode(), 3);
        QVERIFY(control<QPushButton>(form, "btn10")->property("highlighted").toBool());
        automatic->click();
        QVERIFY(automatic->property("highlighted").toBool());
        ok->click();
        // The literal is split on purpose: a C++ hex escape takes every hex digit that follows, so
        // "\xDC0" would be read as one number too large for a char.
        QCOMPARE(state.send.database.Brightness, QString::fromLatin1("\xDC"
                                                                     "0\xFF\x27"));
        // Choosing automatic leaves the stored level at 3, so it is still there when the user goes
        // back to a fixed one.
        QCOMPARE(IniFile(r.dir.file("tiaoping.ini")).readInteger("bright", "bright", 0), 3);
        QVERIFY(form.confirmed());

        // Standby has settings of its own, under keys starting with "S", so the choices made for
        // the normal programs are not touched from here on.
        state.programs.selector = ProgramSelector::Standby;
        {
            ModalDriver driver([&](QDialog&) {
                normal->click();
                form.close(); // not confirmed: nothing stored, the send stops
            });
            QVERIFY(!form.ask());
        }
        // The default of 0 comes back because the key does not exist: the choice given up was not
        // written. The send also still holds the earlier brightness.
        QCOMPARE(IniFile(r.dir.file("tiaoping.ini")).readInteger("bright", "Sbrightauto", 0), 0);
        QCOMPARE(state.send.database.Brightness, QString::fromLatin1("\xDC"
                                                                     "0\xFF\x27"));
        form.show();
        normal->click();
        ok->click();
        // Split for the same reason as above. The digit is the level chosen with btn9, and the
        // history below records the same 2.
        QCOMPARE(state.send.database.Brightness, QString::fromLatin1("\xDE"
                                                                     "2"));
        QCOMPARE(state.send.history.brightLevel, 2);
        QCOMPARE(state.send.history.brightMode, 2);
    }

    // The four settings are one choice, as radio buttons are: the one in
    // force is checked and has the keyboard, the arrows move the choice,
    // Enter is OK wherever the keyboard is and Escape gives up.
    void brightnessByKeyboard_data()
    {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("confirmed");
        // The window opens on code 3, so each row counts from there: one Left gives 2.
        QTest::newRow("Enter keeps the setting") << QList<int>{Qt::Key_Return} << 3 << true;
        QTest::newRow("Left, the level before") << QList<int>{Qt::Key_Left, Qt::Key_Return} << 2 << true;
        // Three Lefts reach automatic and the fourth must stay there; a choice that went round
        // would end on 3.
        QTest::newRow("Left to the first") << QList<int>(4, Qt::Key_Left) + QList<int>{Qt::Key_Enter} << 0 << true;
        // One stop for the four: Tab goes on to OK, whose Space confirms.
        QTest::newRow("Left, Tab, Space") << QList<int>{Qt::Key_Left, Qt::Key_Tab, Qt::Key_Space} << 2 << true;
        // Right on the last setting stays on it, and Shift+Tab reaches OK because the four
        // settings are a single stop.
        QTest::newRow("Right, Shift+Tab, Space")
            << QList<int>{Qt::Key_Right, Qt::Key_Backtab, Qt::Key_Space} << 3 << true;
        // The choice has moved to 2 in the window, but nothing is confirmed, so the file must
        // still say level 3.
        QTest::newRow("Escape") << QList<int>{Qt::Key_Left, Qt::Key_Escape} << 2 << false;
    }
    void brightnessByKeyboard()
    {
        QFETCH(QList<int>, keys);
        QFETCH(int, code);
        QFETCH(bool, confirmed);
        AppRig r("[system]\ncheck=1\nPortPath=vcross\n[Language]\nLanguage=ENGLISH\n[bright]\nbrightauto=2\nbright=3\n",
                 {"LD010-0006"});
        r.start();
        r.state().programs.selector = ProgramSelector::Normal;
        BrightnessDialog& form = r.app->brightness();
        QString focusAtShow;
        ModalDriver driver([&](QDialog& d) {
            QApplication::setActiveWindow(&d);
            focusAtShow = QApplication::focusWidget()->objectName();
            // The focus is asked for at each key, since arrows and Tab move it. The last key of
            // each row closes the window, which lets ask() return.
            for (int key : keys)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key(key),
                                key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        });
        QCOMPARE(form.ask(), confirmed);
        QCOMPARE(focusAtShow, QString("btn10"));
        QCOMPARE(form.chosenCode(), code);
        for (int i = 0; i < 4; ++i) {
            auto* b = control<QPushButton>(form, QString("btn%1").arg(7 + i));
            QVERIFY(b->isCheckable());
            // Exactly one of the four may be checked, the one whose place is the code.
            QCOMPARE(b->isChecked(), i == code);
        }
        const IniFile ini(r.dir.file("tiaoping.ini"));
        // Mode 1 is automatic and 2 a fixed level. Four Lefts and Enter store mode 1 and keep
        // level 3; one Left and Enter keep mode 2 and store level 2.
        QCOMPARE(ini.readInteger("bright", "brightauto", 0), confirmed && code == 0 ? 1 : 2);
        QCOMPARE(ini.readInteger("bright", "bright", 0), confirmed && code > 0 ? code : 3);
    }

    // The calibration notice of the language in use reads as that language's file
    // has it; a file without the notice (an older one) gets the same words.
    void brightnessNoticeInTheLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("fileHasNotice");
        for (const auto& [language, page] :
             {std::pair{"FRANCAIS", 1}, {"ENGLISH", 2}, {"ITALIANO", 3}, {"NEDERLANDS", 4}})
            QTest::addRow("%s", language) << QString(language) << page << true;
        QTest::newRow("italian file without it") << "ITALIANO" << 3 << false;
        QTest::newRow("dutch file without it") << "NEDERLANDS" << 4 << false;
    }
    void brightnessNoticeInTheLanguage()
    {
        QFETCH(QString, language);
        QFETCH(int, page);
        QFETCH(bool, fileHasNotice);
        // Both texts are compared as read: without markup, empty lines or outer spaces, so a
        // difference in HTML alone does not matter.
        const auto lines = [](QString text) {
            if (Qt::mightBeRichText(text))
                text = QTextDocumentFragment::fromHtml(text).toPlainText();
            QStringList out;
            for (const QString& l : text.split(QRegularExpression("[\\n\\x{2028}\\x{2029}]")))
                if (!l.trimmed().isEmpty())
                    out << l.trimmed();
            return out;
        };
        const QString key = QString("frmNewBright.lblNotice%1.Caption").arg(page);
        // Taken from the shipped data, not from the program's own copy, which the rows without a
        // notice cut down below.
        const QString shipped = IniFile(qEnvironmentVariable("VELCREST_DATA") + "/language/" + language + ".ini")
                                    .readString("Translations", key);
        // Without this check a missing entry would compare one empty text with another and pass.
        QVERIFY(!shipped.isEmpty());
        AppRig r("[system]\ncheck=1\nPortPath=vcross\n[Language]\nLanguage=" + language.toLatin1() + "\n",
                 {"LD010-0006"});
        // Drops every notice line from the program's copy, not just the one of this page. It is
        // done before start(), so the program only ever sees the file without them.
        if (!fileHasNotice) {
            QFile f(r.dir.file("language/" + language + ".ini"));
            QVERIFY(f.open(QIODevice::ReadOnly));
            QByteArray older;
            for (const QByteArray& line : f.readAll().split('\n'))
                if (!line.startsWith("frmNewBright.lblNotice"))
                    older += line + '\n';
            f.close();
            r.dir.write("language/" + language + ".ini", older);
        }
        r.start();
        BrightnessDialog& form = r.app->brightness();
        form.show();
        QCOMPARE(control<QStackedWidget>(form, "PageControl1")->currentIndex(), page - 1);
        QCOMPARE(lines(control<QLabel>(form, QString("lblNotice%1").arg(page))->text()), lines(shipped));
    }

    void dateWindowDialog()
    {
        AppRig r;
        r.time.setLocalStart(QDateTime(QDate(2024, 4, 20), QTime(9, 0)));
        r.start();
        AppState& state = r.state();
        state.programs.all[0].count = 12;
        // Items count from 0 and their captions from 1: item 11 is the twelfth and starts with
        // "12:". The dates stand in front of that number.
        state.programs.all[0].items[11].caption = "15/3 To 2/4  12:Bonjour";
        state.programs.dateWindows.flag[11] = 1;
        ItemDatesDialog& dlg = r.app->itemDates();
        QSignalSpy changed(&dlg, &ItemDatesDialog::captionsChanged);
        dlg.setItem(11);
        dlg.show();
        emit control<QCalendarWidget>(dlg, "cal1")->clicked(QDate(2024, 5, 1));
        emit control<QCalendarWidget>(dlg, "cal2")->clicked(QDate(2024, 5, 3));
        QCOMPARE(control<QLineEdit>(dlg, "edt2")->text(), dateWindowDayText(QDate(2024, 5, 3)));
        press(edit(dlg, 1));
        QCOMPARE(pickList(dlg)->count(), 24);
        pickList(dlg)->choose(8);
        // setText() does not finish an entry as a user does by leaving the box, so editingFinished
        // is emitted after it.
        edit(dlg, 3)->setText("19");
        emit edit(dlg, 3)->editingFinished();
        edit(dlg, 4)->clear(); // an emptied field keeps its value
        emit edit(dlg, 4)->editingFinished();
        QCOMPARE(edit(dlg, 4)->text(), QString("00"));
        control<QPushButton>(dlg, "Button1")->click();
        // Only the dates in front are replaced; the item's number and text stay.
        QCOMPARE(state.programs.all[0].items[11].caption, QString("1/5 To 3/5  12:Bonjour"));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.first().first().toInt(), 11);
        // Each byte holds two decimal digits, so it reads correctly in hex: start day 24 05 01,
        // end day 24 05 03, then 08:00 and 19:00. The hour 19 is the byte 0x19, not 0x13.
        QCOMPARE(
            QByteArray(reinterpret_cast<const char*>(state.programs.dateWindows.date_time[11].data()), 10).toHex(' '),
            QByteArray("24 05 01 24 05 03 08 00 19 00"));

        // The program list's pop-up menu opens the dialog on the item.
        DateWindowMenu& menu = *r.main().findChild<DateWindowMenu*>();
        auto* popup = control<QMenu>(r.main(), "PopupMenu1");
        QAction* dateEntry = control<QAction>(*popup, "Date1");
        QAction* cancelEntry = control<QAction>(*popup, "Cancle1");
        // Opened with an empty list first, where there is no item to give dates to, so both
        // entries must be off; then with 12 items and the last one chosen.
        menu.popup(QPoint(0, 0), 0, 0);
        QVERIFY(!dateEntry->isEnabled() && !cancelEntry->isEnabled());
        menu.popup(QPoint(0, 0), 12, 11);
        QVERIFY(dateEntry->isEnabled());
        // Puts the dialog on another item, so that finding it on 11 afterwards shows that the menu
        // entry set it.
        dlg.setItem(0);
        ModalDriver driver([](QDialog& d) { d.reject(); });
        dateEntry->trigger();
        QCOMPARE(driver.shown, QStringList{"FDTsel"});
        QCOMPARE(dlg.item(), 11);
        popup->hide();
        cancelEntry->trigger();
        // Cancelling the dates removes them from the caption and clears the flag, leaving the
        // plain item.
        QCOMPARE(state.programs.all[0].items[11].caption, QString("12:Bonjour"));
        QCOMPARE(state.programs.dateWindows.flag[11], std::uint8_t(0));
    }

    void masterSlaveWindow()
    {
        // Two crosses answer; the HD cross is out of reach.
        AppRig::Setup setup;
        setup.tiaoping = "[system]\ncheck=1\nPortPath=vcross\n[Language]\nLanguage=ENGLISH\n[mainled]\nisenable=1\n";
        setup.enrolled = {"LD010-0006", "LD010-0007", "HD110-0001"};
        // Three crosses are enrolled but only two serials answer, so the HD one gives the failing
        // row without any further setup.
        setup.cross.serials = {"LD010-0006", "LD010-0007"};
        AppRig r(setup);
        r.start();
        ModalDriver driver([](QDialog& d) { d.reject(); });
        r.main().findChild<QAction*>("SetMain1")->trigger();
        QCOMPARE(driver.shown, QStringList{"FormSetMain"});
        MasterCrossDialog& form = r.app->masterCross();
        // A row per cross in the scroll box: its choice, then the outcome of the last send to it.
        const auto rows = [&]() -> QWidget& { return *control<QScrollArea>(form, "ScrollBox1")->widget(); };
        const auto radios = [&] { return rows().findChildren<QRadioButton*>(); };
        const auto results = [&] { return rows().findChildren<QLabel*>(); };
        form.show();
        QCOMPARE(radios().size(), 3);
        QVERIFY(radios()[0]->isChecked());
        // The rows follow the order of crosses(), so the master's row is looked up there and not
        // assumed from the order of enrolment.
        const int master = int(form.crosses().indexOf("LD010-0007"));
        radios()[master]->setChecked(true);
        control<QPushButton>(form, "btn1")->click();
        for (int i = 0; i < 3; ++i) {
            const QString cross = form.crosses()[i];
            // The error of the cross that does not answer stays in its own row; the others must
            // still report success.
            QCOMPARE(results()[i]->text(),
                     cross.startsWith("HD") ? r.state().messages.AnswerError : r.state().messages.SendingOk);
            QCOMPARE(radios()[i]->accessibleDescription(), results()[i]->text()); // read with its cross
        }
        // Both crosses get the serial of the master, the master itself included. That serial has
        // ten characters, hence the length compared.
        for (int i = 0; i < 2; ++i)
            QCOMPARE(r.cross(i).master.mid(0, 10), QByteArray("LD010-0007"));
        // btn2 shuts the choice of a master, and this must outlast closing and showing the window
        // again; btn3 opens it and clears the results of the last send.
        control<QPushButton>(form, "btn2")->click();
        QVERIFY(!radios()[0]->isEnabled());
        form.close();
        form.show();
        QVERIFY(!radios()[0]->isEnabled());
        control<QPushButton>(form, "btn3")->click();
        QVERIFY(radios()[0]->isEnabled());
        QVERIFY(results()[0]->text().isEmpty());
    }
};

// Builds the QApplication that the windows need and runs the private slots in the order they are
// declared, each test with its _data rows.
QTEST_MAIN(TestScheduleWindows)
#include "tst_schedulewindows.moc"
