// The schedule windows (opening hours, special periods, brightness, item
// dates) and the master/slave window, reached through the program.
#include "AppRig.h"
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
#include <QTextDocumentFragment>
#include <QtTest>

using namespace velcrest;

using velcrest::test::AppRig;
using velcrest::test::ModalDriver;

namespace {

void press(QWidget* w)
{
    QTest::mousePress(w, Qt::LeftButton, {}, w->rect().center());
}

// Keys as a user types them: each goes where the focus is by then.
void typeKeys(QWidget& window, const QString& keys)
{
    for (QChar c : keys)
        QTest::keyClick(window.focusWidget(), c.toLatin1());
}

// A key as the user presses it: it goes to the open list, else to the focused control.
void userKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* target = QApplication::activePopupWidget();
    QTest::keyClick(target ? target : QApplication::focusWidget(), key, modifiers);
}

void userKeys(const QString& keys)
{
    for (QChar c : keys) {
        QWidget* target = QApplication::activePopupWidget();
        QTest::keyClick(target ? target : QApplication::focusWidget(), c.toLatin1());
    }
}

// A day's eight fields as the window shows them.
QString shownDay(const OpeningHoursDialog& form, int day)
{
    QString out;
    for (int period = 1; period <= 2; ++period)
        for (int v = 0; v < 4; ++v)
            out += form.timeFields[size_t(OpeningHours::fieldNumber(day, period, v) - 1)]->text();
    return out;
}

// tiaoping.ini with the given days' eight values (first period, then second).
QByteArray hoursSettings(const QMap<int, QByteArray>& days)
{
    QByteArray ini = "[system]\ncheck=1\nPortPath=vcross\n[Language]\nLanguage=ENGLISH\n[time]\n";
    const char* const keys[] = {"starth", "startm", "endh", "endm"};
    for (auto it = days.begin(); it != days.end(); ++it)
        for (int period = 1; period <= 2; ++period)
            for (int v = 0; v < 4; ++v)
                ini += QByteArray(keys[v]) + QByteArray::number(it.key()) + '.' + QByteArray::number(period) + '=' +
                       it.value().mid(((period - 1) * 4 + v) * 2, 2) + '\n';
    return ini;
}

} // namespace

class TestScheduleWindows : public QObject {
    Q_OBJECT
private slots:
    void openingHoursFieldOffersListAndValiderFillsSend()
    {
        AppRig r;
        r.start();
        AppState& state = r.state();
        OpeningHoursDialog& form = r.app->openingHours();
        state.send.kind = SendKind::OpeningHours;
        form.show();
        QCOMPARE(form.timeFields[0]->text(), QString("09"));
        // Delete and Backspace never empty a field.
        form.timeFields[0]->setFocus();
        QTest::keyClick(form.timeFields[0], Qt::Key_Delete);
        QTest::keyClick(form.timeFields[0], Qt::Key_Backspace);
        QCOMPARE(form.timeFields[0]->text(), QString("09"));

        press(form.timeFields[0]);
        QVERIFY(form.pickList->isVisible());
        QCOMPARE(form.pickList->currentRow(), 9); // opens on the field's value
        QCOMPARE(form.pickList->count(), 24);
        QCOMPARE(form.pickList->item(23)->text(), QString("23"));
        form.pickList->choose(8);
        QVERIFY(!form.pickList->isVisible());
        // Only the opening moves: the later times were already after it.
        QCOMPARE(form.timeFields[0]->text(), QString("08"));
        for (int n : {3, 29, 31})
            QCOMPARE(form.timeFields[size_t(n - 1)]->text(), QString(n == 29 ? "09" : "17"));

        press(form.timeFields[3]); // a minute field
        QCOMPARE(form.pickList->count(), 12);
        QCOMPARE(form.pickList->item(11)->text(), QString("55"));
        form.pickList->choose(6);
        QCOMPARE(form.timeFields[3]->text(), QString("30"));

        // The keyboard opens a list too.
        for (auto [key, modifier] : {std::pair{Qt::Key_Space, Qt::NoModifier}, std::pair{Qt::Key_F4, Qt::NoModifier},
                                     std::pair{Qt::Key_Down, Qt::AltModifier}}) {
            form.timeFields[4]->setFocus();
            QTest::keyClick(form.timeFields[4], key, modifier);
            QVERIFY(form.pickList->isVisible());
            form.pickList->hide();
        }

        QTest::mouseClick(form.validateButton, Qt::LeftButton);
        QVERIFY(!form.isVisible());
        // 17:30 for the first closing moves the afternoon, which came before it, up to it.
        QCOMPARE(state.send.database.Timeness, QString("0800173017301730") + QString("0900170009001700").repeated(6));
        QCOMPARE(state.send.database.TimeStop, QString("2400"));
        QCOMPARE(state.send.database.TimeStart, QString("2400"));
        QCOMPARE(state.programs.timeSection.size(), 128);
        QCOMPARE(state.send.history.lastOpeningHours, state.programs.timeSection);
        QVERIFY(!state.send.cancelled);
        // OK of the hours entry sends them at once.
        QCOMPARE(r.cross().openingHours.size(), 112);
        QCOMPARE(state.send.kind, SendKind::FullProgram);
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
        form.timeFields[0]->setFocus();
        for (int n = 1; n <= 3; ++n) {
            QTest::keyPress(QApplication::focusWidget(), Qt::Key_Tab);
            QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), form.timeFields[size_t(n)]);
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
        QCOMPARE(form.focusWidget(), form.timeFields[0]); // typing starts on Monday's opening
        typeKeys(form, "0900123014001900");               // "0" then "9" is 09
        QCOMPARE(shownDay(form, 1), QString("0900123014001900"));
        QCOMPARE(form.focusWidget(), form.timeFields[4]); // on to Tuesday's opening
        QTest::mouseClick(form.btnCopy[0], Qt::LeftButton);
        QTest::mouseClick(form.chkClosed[6], Qt::LeftButton);
        QCOMPARE(shownDay(form, 7), QString("0000000000000000"));
        QVERIFY(!form.timeFields[24]->isEnabled());

        // A lone "8" is 08 on Friday. Saturday's list waits after "0" (00 … 09),
        // takes 08 at "8" and the digits after it go on into the next field.
        form.timeFields[16]->setFocus();
        typeKeys(form, "8");
        QCOMPARE(form.timeFields[16]->text(), QString("08"));
        QCOMPARE(form.focusWidget(), form.timeFields[17]);
        press(form.timeFields[20]);
        QVERIFY(form.pickList->isVisible());
        QTest::keyClicks(form.pickList, "0");
        QVERIFY(form.pickList->isVisible());
        QCOMPARE(form.pickList->currentRow(), 0);
        QTest::keyClicks(form.pickList, "8");
        QVERIFY(!form.pickList->isVisible());
        QCOMPARE(form.timeFields[20]->text(), QString("08"));
        QCOMPARE(form.focusWidget(), form.timeFields[21]);
        typeKeys(form, "30");
        QCOMPARE(form.focusWidget(), form.timeFields[22]);

        QTest::mouseClick(form.validateButton, Qt::LeftButton);
        QCOMPARE(r.cross().openingHours, QByteArray("0900123014001900").repeated(4) + QByteArray("0800123014001900") +
                                             QByteArray("0830123014001900") + QByteArray(16, '0'));
        QCOMPARE(IniFile(r.dir.file("tiaoping.ini")).readString("time", "starth7.2"), QString("00"));
    }

    // Changing one time moves another only to keep the day in order; a time
    // before the one before it, or one the lists do not hold, is refused
    // with the reason and the field keeps its value.
    void typedTimesKeepTheDayInOrder()
    {
        AppRig r(hoursSettings({{1, "0830123014001900"}}), {"LD010-0006"});
        r.start();
        r.state().send.kind = SendKind::OpeningHours;
        OpeningHoursDialog& form = r.app->openingHours();
        form.show();
        QApplication::setActiveWindow(&form);
        typeKeys(form, "10"); // Monday opens at 10 now
        QCOMPARE(shownDay(form, 1), QString("1030123014001900"));
        QVERIFY(!form.lblError->isVisible());

        form.timeFields[2]->setFocus();
        typeKeys(form, "08"); // closing before the opening
        QCOMPARE(shownDay(form, 1), QString("1030123014001900"));
        QVERIFY(form.lblError->isVisible());
        QCOMPARE(form.lblError->text(), form.lblErrOrder->text());
        QCOMPARE(form.focusWidget(), form.timeFields[2]);

        form.timeFields[3]->setFocus();
        typeKeys(form, "7"); // no minute 07 in the lists
        QCOMPARE(form.timeFields[3]->text(), QString("30"));
        QCOMPARE(form.lblError->text(), form.lblErrTyped->text());

        // A closing after the afternoon opening moves that up, nothing else.
        form.timeFields[2]->setFocus();
        typeKeys(form, "1445");
        QCOMPARE(shownDay(form, 1), QString("1030144514451900"));
        QVERIFY(!form.lblError->isVisible());
        QTest::mouseClick(form.validateButton, Qt::LeftButton);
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
        QLineEdit* field = form.timeFields[size_t(box - 1)];
        field->setFocus();
        if (open == "click")
            press(field);
        else if (open == "Alt+Down")
            userKey(Qt::Key_Down, Qt::AltModifier);
        else if (open == "F4")
            userKey(Qt::Key_F4);
        QCOMPARE(form.pickList->isVisible(), !open.isEmpty());
        userKeys(digits);
        if (box == OpeningHours::kFields)
            QCOMPARE(QApplication::focusWidget(), form.validateButton);
        userKey(Qt::Key_Return);
        QVERIFY(!form.pickList->isVisible());
        QVERIFY(form.isVisible());
        QCOMPARE(field->text(), value);
        QVERIFY(r.cross().openingHours.isEmpty());
        QCOMPARE(r.state().send.kind, SendKind::OpeningHours);

        userKey(Qt::Key_Return); // nothing typed since: Confirm
        QVERIFY(!form.isVisible());
        const int day = OpeningHours::dayOf(box);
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
        userKey(Qt::Key_F4);
        userKeys("1"); // 1 or 10 … 19: the list waits
        QVERIFY(form.pickList->isVisible());
        userKey(Qt::Key_Tab);
        QVERIFY(!form.pickList->isVisible());
        QCOMPARE(form.timeFields[0]->text(), QString("01"));
        QCOMPARE(QApplication::focusWidget(), form.timeFields[1]);

        userKey(Qt::Key_F4);
        userKey(Qt::Key_Tab);
        QVERIFY(!form.pickList->isVisible());
        QCOMPARE(form.timeFields[1]->text(), QString("00"));
        QCOMPARE(QApplication::focusWidget(), form.timeFields[2]);

        userKey(Qt::Key_F4);
        userKeys("10"); // taken: on to the closing minute
        QCOMPARE(form.timeFields[2]->text(), QString("10"));
        QCOMPARE(QApplication::focusWidget(), form.timeFields[3]);
        userKey(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), form.timeFields[28]); // the afternoon's opening
        QVERIFY(form.isVisible());
    }

    // A closed day is a choice: all-zero days load as closed, closing keeps
    // the day's times to give them back, Non-Stop sends every day whole.
    void closedDays()
    {
        AppRig r(hoursSettings({{3, "0900123014001900"}, {7, "0000000000000000"}}), {"LD010-0006"});
        r.start();
        r.state().windows.nonStopNotice = false;
        OpeningHoursDialog& form = r.app->openingHours();
        form.show();
        QVERIFY(form.chkClosed[6]->isChecked());
        QVERIFY(!form.timeFields[24]->isEnabled() && !form.timeFields[52]->isEnabled());
        QVERIFY(!form.chkClosed[2]->isChecked());
        QCOMPARE(form.chkClosed[6]->text(), QString("Closed"));

        QTest::mouseClick(form.chkClosed[2], Qt::LeftButton);
        QCOMPARE(shownDay(form, 3), QString("0000000000000000"));
        QVERIFY(!form.btnCopy[2]->isEnabled());
        QTest::mouseClick(form.chkClosed[2], Qt::LeftButton);
        QCOMPARE(shownDay(form, 3), QString("0900123014001900"));
        QVERIFY(form.timeFields[8]->isEnabled());
        QTest::mouseClick(form.chkClosed[6], Qt::LeftButton); // reopened: the fresh-installation hours
        QCOMPARE(shownDay(form, 7), QString("0900170009001700"));
        QTest::mouseClick(form.chkClosed[6], Qt::LeftButton);

        form.chk_Main_Non_Stop->setChecked(true);
        QVERIFY(!form.chkClosed[6]->isEnabled());
        form.validateButton->click();
        QCOMPARE(r.state().send.database.Timeness, QString("0000235923590000").repeated(7));
        form.show();
        form.chk_Main_Non_Stop->setChecked(false);
        QVERIFY(form.chkClosed[6]->isEnabled() && form.chkClosed[6]->isChecked());
        form.validateButton->click();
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
        QCOMPARE(form.chkClosed[0]->text(), closed);
        form.btnAsk->click();
        QCOMPARE(r.prompts.told.size(), 1);
        const QString help = r.prompts.told.first();
        QVERIFY2(help.contains(closed) && help.contains("00:00") && help.contains("23:59") && help.contains("Non-Stop"),
                 qPrintable(help));
    }

    void openingHoursClosedWithoutValiderCancels()
    {
        AppRig r;
        r.start();
        AppState& state = r.state();
        OpeningHoursDialog& form = r.app->openingHours();
        state.send.kind = SendKind::OpeningHours;
        form.show();
        form.close();
        QVERIFY(state.send.cancelled);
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
            d.reject();
            QFAIL(qPrintable("no button " + caption));
        });
        form.chk_Main_Non_Stop->setChecked(true);
        form.chk_Main_Non_Stop->setChecked(false);
        QCOMPARE(shown, 2);
        QVERIFY(!r.state().windows.nonStopNotice);
        form.chk_Main_Non_Stop->setChecked(true);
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
        bool panel1 = false;
        QTimer::singleShot(0, &notice, [&] {
            panel1 = notice.nonStopPanel->isVisible() && !notice.hoursPanel->isVisible();
            notice.btnOK->click();
        });
        form.chk_Main_Non_Stop->setChecked(true);
        QVERIFY(panel1);
        QVERIFY(!state.windows.nonStopNotice);
        QVERIFY(!form.timeFields[20]->isEnabled());
        form.chk_Main_Non_Stop->setChecked(false); // notice off now: no dialog
        form.chk_Main_Non_Stop->setChecked(true);
        form.validateButton->click();
        QCOMPARE(state.send.database.Timeness, QString("0000235923590000").repeated(7));
    }

    void restoreTimeSectionRefusesUnreadableSection()
    {
        AppRig r;
        r.start();
        OpeningHoursDialog& form = r.app->openingHours();
        form.loadHours();
        QVERIFY(!form.restoreTimeSection("0900"));
        QCOMPARE(r.prompts.told, QStringList({form.lblErrLength->text()}));
        QVERIFY(!r.dir.read("tiaoping.ini").contains("starth"));
        QString section = form.hours().timeSection();
        section.replace(0, 2, "07");
        section[119] = '1';
        QVERIFY(form.restoreTimeSection(section));
        QCOMPARE(form.timeFields[0]->text(), QString("07"));
        QVERIFY(form.switchOffBox->isChecked());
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
        QCOMPARE(form.datePickers[0]->date(), QDate(2024, 3, 5));
        QCOMPARE(state.programs.timeSection.size(), 87);
        press(form.timeFields[0]);
        QVERIFY(form.pickList->isVisible());
        QCOMPARE(form.pickList->item(0)->text(), QString("00"));
        form.pickList->choose(10);
        QCOMPARE(form.timeFields[2]->text(), QString("10"));
        form.datePickers[1]->setDate(QDate(2024, 3, 9));
        QCOMPARE(form.datePickers[2]->date(), QDate(2024, 3, 5)); // not while typing
        emit form.datePickers[1]->editingFinished();
        QCOMPARE(form.datePickers[2]->date(), QDate(2024, 3, 9));
        form.periodOffBoxes[2]->setChecked(true);
        QVERIFY(!form.timeFields[10]->isEnabled());
        form.validateButton->click();
        QCOMPARE(state.send.database.Timeness.size(), 72);
        QCOMPARE(state.send.database.Timeness.left(24), QString("202403051000202403091000"));
        QVERIFY(!state.send.cancelled);
        QCOMPARE(state.send.history.lastSpecialPeriods, state.programs.timeSection);
        QCOMPARE(IniFile(r.dir.file("tiaoping.ini")).readString("time", "SpecialTimeYear2"), QString("09-03-2024"));

        form.show();
        form.reject();
        QVERIFY(state.send.cancelled);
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
        QCOMPARE(test::control<QAction>(r.main(), "SpecialMenu")->text(), QString("Special periods"));

        QStringList shown;
        auto look = [&shown](QDialog& d) {
            auto& form = static_cast<SpecialPeriodsDialog&>(d);
            shown.clear();
            for (int i = 0; i < SpecialPeriods::kPoints; ++i)
                shown << form.datePickers[size_t(i)]->text() + ' ' + form.timeFields[size_t(2 * i)]->text() + ':' +
                             form.timeFields[size_t(2 * i + 1)]->text();
        };
        {
            ModalDriver driver([&](QDialog& d) {
                look(d);
                auto& form = static_cast<SpecialPeriodsDialog&>(d);
                QVERIFY(!form.lblHint->text().contains("OPTION"));
                QVERIFY(!form.lblHint->text().trimmed().endsWith(':'));
                // Period 1 from 8 March 19:00 to 9 March.
                form.datePickers[0]->setDate(QDate(2024, 3, 8));
                emit form.datePickers[0]->editingFinished();
                press(form.timeFields[0]);
                form.pickList->choose(19);
                form.datePickers[1]->setDate(QDate(2024, 3, 9));
                emit form.datePickers[1]->editingFinished();
                form.validateButton->click();
            });
            test::control<QAction>(r.main(), "SpecialMenu")->trigger();
            QCOMPARE(driver.shown, QStringList{"newTime"});
        }
        const QString notSet = "not set --:--";
        QCOMPARE(shown, QStringList(6, notSet));
        QVERIFY(!r.state().send.cancelled);
        const IniFile stored(r.dir.file("tiaoping.ini"));
        QCOMPARE(stored.readString("time", "SpecialTimeYear1"), QString("08-03-2024"));
        QCOMPARE(stored.readString("time", "SpecialTime1"), QString("19"));

        ModalDriver again([&](QDialog& d) {
            look(d);
            d.reject();
        });
        test::control<QAction>(r.main(), "SpecialMenu")->trigger();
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
        form.show();
        QCOMPARE(form.noticePages->currentIndex(), 2);
        QCOMPARE(form.chosenCode(), 3);
        QVERIFY(form.levelButtons[3]->property("highlighted").toBool());
        form.levelButtons[0]->click();
        QVERIFY(form.levelButtons[0]->property("highlighted").toBool());
        form.okButton->click();
        QCOMPARE(state.send.database.Brightness, QString::fromLatin1("\xDC"
                                                                     "0\xFF\x27"));
        QCOMPARE(IniFile(r.dir.file("tiaoping.ini")).readInteger("bright", "bright", 0), 3);
        QVERIFY(!state.send.cancelled);

        state.programs.selector = ProgramSelector::Standby;
        form.show();
        form.levelButtons[2]->click();
        form.close(); // not confirmed: nothing stored, the send stops
        QVERIFY(state.send.cancelled);
        QCOMPARE(IniFile(r.dir.file("tiaoping.ini")).readInteger("bright", "Sbrightauto", 0), 0);
        state.send.cancelled = false;
        form.show();
        form.levelButtons[2]->click();
        form.okButton->click();
        QCOMPARE(state.send.database.Brightness, QString::fromLatin1("\xDE"
                                                                     "2"));
        QCOMPARE(state.send.history.brightLevel, 2);
        QCOMPARE(state.send.history.brightMode, 2);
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
        const QString shipped = IniFile(qEnvironmentVariable("VELCREST_DATA") + "/language/" + language + ".ini")
                                    .readString("Translations", key);
        QVERIFY(!shipped.isEmpty());
        AppRig r("[system]\ncheck=1\nPortPath=vcross\n[Language]\nLanguage=" + language.toLatin1() + "\n",
                 {"LD010-0006"});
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
        QCOMPARE(form.noticePages->currentIndex(), page - 1);
        QCOMPARE(lines(form.lblNotice[size_t(page - 1)]->text()), lines(shipped));
    }

    void dateWindowDialog()
    {
        AppRig r;
        r.time.setLocalStart(QDateTime(QDate(2024, 4, 20), QTime(9, 0)));
        r.start();
        AppState& state = r.state();
        state.programs.all[0].count = 12;
        state.programs.all[0].items[11].caption = "15/3 To 2/4  12:Bonjour";
        state.programs.dateWindows.flag[11] = 1;
        ItemDatesDialog& dlg = r.app->itemDates();
        QSignalSpy changed(&dlg, &ItemDatesDialog::captionsChanged);
        dlg.setItem(11);
        dlg.show();
        emit dlg.fromCalendar->clicked(QDate(2024, 5, 1));
        emit dlg.toCalendar->clicked(QDate(2024, 5, 3));
        QCOMPARE(dlg.toEdit->text(), dateWindowDayText(QDate(2024, 5, 3)));
        press(dlg.timeFields[0]);
        QCOMPARE(dlg.pickList->count(), 24);
        dlg.pickList->choose(8);
        dlg.timeFields[2]->setText("19");
        emit dlg.timeFields[2]->editingFinished();
        dlg.timeFields[3]->clear(); // an emptied field keeps its value
        emit dlg.timeFields[3]->editingFinished();
        QCOMPARE(dlg.timeFields[3]->text(), QString("00"));
        dlg.okButton->click();
        QCOMPARE(state.programs.all[0].items[11].caption, QString("1/5 To 3/5  12:Bonjour"));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.first().first().toInt(), 11);
        QCOMPARE(
            QByteArray(reinterpret_cast<const char*>(state.programs.dateWindows.date_time[11].data()), 10).toHex(' '),
            QByteArray("24 05 01 24 05 03 08 00 19 00"));

        // The program list's pop-up menu opens the dialog on the item.
        DateWindowMenu& menu = *r.main().findChild<DateWindowMenu*>();
        menu.popup(QPoint(0, 0), 0, 0);
        QVERIFY(!menu.dateAction->isEnabled() && !menu.cancelAction->isEnabled());
        menu.popup(QPoint(0, 0), 12, 11);
        QVERIFY(menu.dateAction->isEnabled());
        dlg.setItem(0);
        ModalDriver driver([](QDialog& d) { d.reject(); });
        menu.dateAction->trigger();
        QCOMPARE(driver.shown, QStringList{"FDTsel"});
        QCOMPARE(dlg.item(), 11);
        menu.menu->hide();
        menu.cancelAction->trigger();
        QCOMPARE(state.programs.all[0].items[11].caption, QString("12:Bonjour"));
        QCOMPARE(state.programs.dateWindows.flag[11], std::uint8_t(0));
    }

    void masterSlaveWindow()
    {
        // Two crosses answer; the HD cross is out of reach.
        AppRig::Setup setup;
        setup.tiaoping = "[system]\ncheck=1\nPortPath=vcross\n[Language]\nLanguage=ENGLISH\n[mainled]\nisenable=1\n";
        setup.enrolled = {"LD010-0006", "LD010-0007", "HD110-0001"};
        setup.cross.serials = {"LD010-0006", "LD010-0007"};
        AppRig r(setup);
        r.start();
        ModalDriver driver([](QDialog& d) { d.reject(); });
        r.main().findChild<QAction*>("SetMain1")->trigger();
        QCOMPARE(driver.shown, QStringList{"FormSetMain"});
        MasterCrossDialog& form = r.app->masterCross();
        form.show();
        QCOMPARE(form.radios.size(), 3);
        QVERIFY(form.radios[0]->isChecked());
        const int master = int(form.crosses().indexOf("LD010-0007"));
        form.radios[master]->setChecked(true);
        form.setButton->click();
        for (int i = 0; i < 3; ++i) {
            const QString cross = form.crosses()[i];
            QCOMPARE(form.results[i]->text(),
                     cross.startsWith("HD") ? r.state().messages.AnswerError : r.state().messages.SendingOk);
        }
        for (int i = 0; i < 2; ++i)
            QCOMPARE(r.cross(i).master.mid(0, 10), QByteArray("LD010-0007"));
        form.unsetButton->click();
        QVERIFY(!form.radios[0]->isEnabled());
        form.close();
        form.show();
        QVERIFY(!form.radios[0]->isEnabled());
        form.resetButton->click();
        QVERIFY(form.radios[0]->isEnabled());
        QVERIFY(form.results[0]->text().isEmpty());
    }
};

QTEST_MAIN(TestScheduleWindows)
#include "tst_schedulewindows.moc"
