// The on-duty rota taken from a calendar file in the special periods window,
// reached through the program.
#include "AppRig.h"
#include "ParisTime.h"
#include "app/schedule/RotaImportDialog.h"
#include "app/schedule/SpecialPeriodsDialog.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

using namespace velcrest;
using namespace velcrest::test;

namespace {

// What the rota window showed, and the button pressed.
struct Seen {
    // The text of each row of the list, read after the filter was typed, so it holds what the user
    // would take.
    QStringList periods;
    QString status;
    QString filterSays; // what a screen reader gives of the filter box beside its name
    // Whether btnUse was enabled; the same value decides which button is pressed. It stays false
    // when the window never opens, which the refusal tests rely on.
    bool usable = false;
};

// Acts on the rota window: types `filter` when given, then takes the
// periods when it can, else cancels.
ModalDriver::Act rotaWindow(Seen& seen, const QString& filter = {})
{
    // The returned function keeps a reference to `seen` but its own copy of `filter`. The Seen
    // must therefore outlive the driver, which is why the tests declare it first, outside the
    // driver's block.
    return [&seen, filter](QDialog& d) {
        auto* filterEdit = control<QLineEdit>(d, "edtFilter");
        auto* periods = control<QListWidget>(d, "lstPeriods");
        auto* status = control<QLabel>(d, "lblStatus");
        auto* use = control<QPushButton>(d, "btnUse");
        if (!filter.isEmpty()) {
            // Selecting first makes the typed text replace a filter that the window already
            // offers, instead of being added to it.
            filterEdit->selectAll();
            QTest::keyClicks(filterEdit, filter);
        }
        // Read only after the typing, so that the rows, the status and the button all belong to
        // the filter just entered.
        for (int i = 0; i < periods->count(); ++i)
            seen.periods << periods->item(i)->text();
        // A hidden status label counts as no message, whatever text it still holds.
        seen.status = status->isVisibleTo(&d) ? status->text() : QString();
        seen.filterSays = filterEdit->accessibleDescription();
        seen.usable = use->isEnabled();
        (seen.usable ? use : control<QPushButton>(d, "btnCancel"))->click();
    };
}

// The six points as one string, each as "dd/MM hh:mm". Point i has date box i + 1 and time boxes
// 2i + 1 and 2i + 2: the third point (i = 2) reads DateTimePicker3, Edit5 and Edit6. Points 1 and
// 2 bound the first period, 3 and 4 the second, 5 and 6 the third.
QString points(const SpecialPeriodsDialog& form)
{
    QStringList out;
    for (int i = 0; i < SpecialPeriods::kPoints; ++i)
        out << control<QDateEdit>(form, QStringLiteral("DateTimePicker%1").arg(i + 1))->date().toString("dd/MM") + ' ' +
                   control<QLineEdit>(form, QStringLiteral("Edit%1").arg(2 * i + 1))->text() + ':' +
                   control<QLineEdit>(form, QStringLiteral("Edit%1").arg(2 * i + 2))->text();
    return out.join(' ');
}

} // namespace

// The window takes its periods from a clock set by each test to 12 March 2025, 10:00, so "to come"
// means the same on whatever day the tests run.
class TestRotaImport : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The expected times are Paris wall-clock times. A skip in initTestCase skips the tests of
        // the whole class, rather than letting them fail elsewhere.
        if (!test::useParisTime())
            QSKIP("The system's time zone is not Paris time.");
    }

    // The periods are seen, then shown in the window; only CONFIRM stores them.
    void theNextDutiesFillThePeriods()
    {
        AppRig r;
        r.time.setLocalStart(QDateTime(QDate(2025, 3, 12), QTime(10, 0)));
        r.start();
        SpecialPeriodsDialog& form = r.app->specialPeriods();
        form.show();
        // Kept to show later that taking the periods into the window leaves the stored dates as
        // they were.
        const QByteArray before = r.dir.read("tiaoping.ini");

        // Every event first: the stock-taking on Wednesday counts too.
        Seen all;
        {
            // The driver must exist before the click, because the click returns only once the rota
            // window has been answered. The block ends this driver before the next one is made.
            ModalDriver driver(rotaWindow(all));
            r.prompts.files = {testData("rota/weekly-paris.ics")};
            control<QPushButton>(form, "btnRota")->click();
            QCOMPARE(driver.shown, QStringList{"RotaImport"});
        }
        QCOMPARE(all.periods.size(), 3);
        QVERIFY2(all.periods[1].contains("19/03/2025 10:00") && all.periods[1].contains("19/03/2025 12:00") &&
                     all.periods[1].endsWith("(Inventaire)"),
                 qPrintable(all.periods[1]));
        // Three periods give six points, start then end. With no filter the stock-taking takes the
        // second place and pushes the duty of 29 March to the third.
        QCOMPARE(points(form), QString("15/03 19:00 17/03 09:00 19/03 10:00 19/03 12:00 29/03 19:00 31/03 09:00"));

        // The filter, set once, keeps the duties only; 22 March was cancelled.
        Seen duties;
        {
            ModalDriver driver(rotaWindow(duties, "garde"));
            r.prompts.files = {testData("rota/weekly-paris.ics")};
            control<QPushButton>(form, "btnRota")->click();
        }
        QCOMPARE(duties.periods.size(), 3);
        QVERIFY(duties.status.isEmpty());
        // With the stock-taking filtered out, the third place goes to the duty of 5 April. Paris
        // changes to summer time on 30 March 2025, inside the second duty, yet it still ends at
        // 09:00 local time.
        QCOMPARE(points(form), QString("15/03 19:00 17/03 09:00 29/03 19:00 31/03 09:00 05/04 19:00 07/04 09:00"));
        // The filter is stored as soon as the periods are taken, while the dates wait for the
        // confirmation. That is why the next check compares one date key and not the whole file.
        QCOMPARE(IniFile(r.dir.file("tiaoping.ini")).readString("rota", "Filter"), QString("garde"));
        QCOMPARE(IniFile(r.dir.file("tiaoping.ini")).readString("time", "SpecialTimeYear1"),
                 IniFile::fromBytes(before).readString("time", "SpecialTimeYear1"));

        control<QPushButton>(form, "Button1")->click();
        const IniFile stored(r.dir.file("tiaoping.ini"));
        // Point 5 is the start of the third period, stored as day-month-year.
        QCOMPARE(stored.readString("time", "SpecialTimeYear5"), QString("05-04-2025"));
        // The send holds twelve digits a point, year first: 202503151900 then 202503170900 make up
        // the first period.
        QCOMPARE(r.state().send.database.Timeness.left(24), QString("202503151900202503170900"));

        // The next time, the stored filter is offered again.
        Seen again;
        {
            // No filter is typed this time, so the same three periods can only come from a filter
            // box already holding "garde".
            ModalDriver driver(rotaWindow(again));
            r.prompts.files = {testData("rota/weekly-paris.ics")};
            form.show();
            control<QPushButton>(form, "btnRota")->click();
        }
        QCOMPARE(again.periods, duties.periods);
    }

    // Files that give no periods are refused with a message; nothing changes.
    void badCalendarsChangeNothing_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QByteArray>("filter");
        // True when the calendar can be read and the refusal stands in the rota window's status;
        // false when the file is refused before that window opens and the message comes as a
        // prompt.
        QTest::addColumn<bool>("windowShown");
        QTest::addColumn<QString>("says"); // the message's first words
        QTest::newRow("not a calendar") << "not-a-calendar.ics" << readTestData("rota/not-a-calendar.ics")
                                        << QByteArray() << false << "not-a-calendar.ics is not a calendar";
        // An empty name with empty contents makes the test write no file and choose gone.ics,
        // which does not exist.
        QTest::newRow("missing") << "" << QByteArray() << QByteArray() << false << "cannot be read";
        // The calendar itself is good. The stored filter "inventory" matches no title in it, not
        // even "Inventaire", so nothing is left to take.
        QTest::newRow("no duty to come") << "rota.ics" << readTestData("rota/weekly-paris.ics")
                                         << QByteArray("inventory") << true << "holds no on-duty period to come";
        // In iCalendar the end date of an all-day event is not part of it: 15 March up to 1 May is
        // 17 days of March and 30 of April, 47 in all.
        QTest::newRow("a span too long")
            << "rota.ics"
            << QByteArray("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\nBEGIN:VEVENT\r\nUID:1\r\n"
                          "DTSTAMP:20250101T000000Z\r\nSUMMARY:Garde\r\nDTSTART;VALUE=DATE:20250315\r\n"
                          "DTEND;VALUE=DATE:20250501\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n")
            << QByteArray() << true << "lasts more than 31 days";
    }
    void badCalendarsChangeNothing()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, contents);
        QFETCH(QByteArray, filter);
        QFETCH(bool, windowShown);
        QFETCH(QString, says);
        AppRig::Setup s;
        // Put into the settings before the program starts, so the filter is in force when the rota
        // window opens, with nothing typed.
        if (!filter.isEmpty())
            s.tiaoping += "[rota]\nFilter=" + filter + "\n";
        AppRig r(s);
        r.time.setLocalStart(QDateTime(QDate(2025, 3, 12), QTime(10, 0)));
        r.start();
        SpecialPeriodsDialog& form = r.app->specialPeriods();
        form.show();
        const QString shownBefore = points(form);
        const QByteArray before = r.dir.read("tiaoping.ini");
        if (!contents.isEmpty())
            r.dir.write(file, contents);

        Seen seen;
        ModalDriver driver(rotaWindow(seen));
        r.prompts.files = {r.dir.file(file.isEmpty() ? QString("gone.ics") : file)};
        control<QPushButton>(form, "btnRota")->click();
        QCOMPARE(driver.shown, windowShown ? QStringList{"RotaImport"} : QStringList{});
        // value(0) gives an empty text when nothing was told, so a missing message fails the check
        // below instead of reading past the end of the list.
        const QString message = windowShown ? seen.status : r.prompts.told.value(0);
        // Typed into the filter, the refusal is heard there too.
        QCOMPARE(seen.filterSays, windowShown ? seen.status : QString());
        QVERIFY2(message.contains(says), qPrintable(message));
        QVERIFY(message.endsWith("Nothing was changed."));
        QVERIFY(!seen.usable);
        QCOMPARE(points(form), shownBefore);
        // Compared byte for byte: a refused calendar leaves the stored filter untouched too, not
        // just the dates.
        QCOMPARE(r.dir.read("tiaoping.ini"), before);
    }
};

QTEST_MAIN(TestRotaImport)
#include "tst_rotaimport.moc"
