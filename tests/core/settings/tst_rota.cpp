/*
 * Checks how duty spans are picked from an iCalendar file and put into the special periods.
 * rota::select takes the calendar's bytes, a filter and the current time and gives up to three
 * spans, merged, rounded and in order, or else a status with a message. rota::fill writes such
 * spans into SpecialPeriods, which must then survive being saved and loaded. Calendars are built
 * as text by the helpers or read from test data. Expected times are Paris local time, so the zone
 * is settled before the first test.
 */
#include "TempProgramFolder.h"
#include "core/config/IniFile.h"
#include "core/settings/Rota.h"
#include "core/settings/SpecialPeriods.h"

#include "ParisTime.h"

#include <QtTest>

using namespace velcrest;

namespace {

QDateTime at(int y, int mo, int d, int h, int mi)
{
    // Without a zone QDateTime takes local time, which is what the expected spans are written in.
    return QDateTime(QDate(y, mo, d), QTime(h, mi));
}

// The spans as "yyyy-MM-dd HH:mm - yyyy-MM-dd HH:mm", joined by "; ".
QString spansText(const QVector<rota::Span>& spans)
{
    // No spans give an empty string, so the rows that expect a failure can simply expect "".
    QStringList out;
    for (const rota::Span& s : spans)
        out << rota::text(s.start) + " - " + rota::text(s.end);
    return out.join("; ");
}

// iCalendar lines end in CR LF. The body must end with its own line break, or END:VCALENDAR would
// run on from its last line.
QByteArray calendar(const QByteArray& body)
{
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Velcrest tests//Rota//EN\r\n" + body + "END:VCALENDAR\r\n";
}

// One event from its summary and its time lines ("|" between lines).
QByteArray vevent(const QByteArray& summary, const QByteArray& lines)
{
    // The counter gives each event a UID of its own. Events sharing one would belong to the same
    // series, which is why the row with overrides writes its events by hand.
    static int uid = 0;
    // replace changes the array it is called on, hence the copy of the const lines.
    return "BEGIN:VEVENT\r\nUID:e" + QByteArray::number(++uid) +
           "@velcrest.test\r\nDTSTAMP:20250101T000000Z\r\nSUMMARY:" + summary + "\r\n" +
           QByteArray(lines).replace('|', "\r\n") + "\r\nEND:VEVENT\r\n";
}

const QDateTime kNow = at(2025, 3, 12, 10, 0); // a Wednesday, before the clocks go forward on 30 March
// The weekend of 22 March is missing because it is cancelled in the test calendar. The second span
// crosses the clock change and still ends at 09:00.
const QString kFirstThree =
    "2025-03-15 19:00 - 2025-03-17 09:00; 2025-03-29 19:00 - 2025-03-31 09:00; 2025-04-05 19:00 - 2025-04-07 09:00";

} // namespace

class TestRota : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // A skip in initTestCase skips all the tests of the class. In another zone the UTC rows,
        // for one, would give other local times than those expected.
        if (!test::useParisTime())
            QSKIP("The system's time zone is not Paris time.");
    }

    void select_data()
    {
        QTest::addColumn<QByteArray>("ics");
        QTest::addColumn<QString>("filter");
        // The current time is handed to select rather than read from the clock, so the rows keep
        // their meaning on any day.
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<rota::Status>("status");
        QTest::addColumn<QString>("spans");

        // Every Saturday 19:00 to Monday 09:00 from January, 22 March cancelled,
        // and one "Inventaire" on Wednesday 19 March 10:00 to 12:00.
        const QByteArray weekly = test::readTestData("rota/weekly-paris.ics");
        QTest::newRow("weekly: cancelled one skipped, 09:00 kept across the clock change")
            << weekly << "garde" << kNow << rota::Status::Ok << kFirstThree;
        // The filter is in capitals here and still matches, so case does not count.
        QTest::newRow("weekly: once the first has ended, the next three")
            << weekly << "GARDE" << at(2025, 3, 17, 9, 30) << rota::Status::Ok
            << "2025-03-29 19:00 - 2025-03-31 09:00; 2025-04-05 19:00 - 2025-04-07 09:00; "
               "2025-04-12 19:00 - 2025-04-14 09:00";
        // The end must lie after now: a span ending at 09:00 is already over at 09:00.
        QTest::newRow("weekly: ending right now no longer counts")
            << weekly << "garde" << at(2025, 3, 17, 9, 0) << rota::Status::Ok
            << "2025-03-29 19:00 - 2025-03-31 09:00; 2025-04-05 19:00 - 2025-04-07 09:00; "
               "2025-04-12 19:00 - 2025-04-14 09:00";
        // The duty began on 15 March at 19:00. As that day is past, the start is moved to 00:00 of
        // today, 16 March; the end stays.
        QTest::newRow("weekly: under way, starts today at 00:00")
            << weekly << "garde" << at(2025, 3, 16, 12, 0) << rota::Status::Ok
            << "2025-03-16 00:00 - 2025-03-17 09:00; 2025-03-29 19:00 - 2025-03-31 09:00; "
               "2025-04-05 19:00 - 2025-04-07 09:00";
        // The duty began an hour ago but on today's date, so its start is not moved.
        QTest::newRow("weekly: started today, kept as it is")
            << weekly << "garde" << at(2025, 3, 15, 20, 0) << rota::Status::Ok << kFirstThree;
        // "Inventaire" on 19 March now takes one of the three places, and the duty of 5 April
        // drops out.
        QTest::newRow("weekly: no filter takes every event")
            << weekly << "" << kNow << rota::Status::Ok
            << "2025-03-15 19:00 - 2025-03-17 09:00; 2025-03-19 10:00 - 2025-03-19 12:00; "
               "2025-03-29 19:00 - 2025-03-31 09:00";
        QTest::newRow("weekly: blank filter is no filter")
            << weekly << "  " << kNow << rota::Status::Ok
            << "2025-03-15 19:00 - 2025-03-17 09:00; 2025-03-19 10:00 - 2025-03-19 12:00; "
               "2025-03-29 19:00 - 2025-03-31 09:00";
        // The calendar itself is valid, so finding nothing gives NoFutureDuty and not
        // NotACalendar.
        QTest::newRow("weekly: a filter nothing matches")
            << weekly << "nuit" << kNow << rota::Status::NoFutureDuty << "";

        // DTEND is exclusive for whole days: an end date of 22 March means 22 March at 00:00, so
        // the duty covers the 20th and 21st.
        QTest::newRow("all-day events run from 00:00 to 00:00, one day without end")
            << calendar(vevent("Garde", "DTSTART;VALUE=DATE:20250320|DTEND;VALUE=DATE:20250322") +
                        vevent("Garde", "DTSTART;VALUE=DATE:20250325"))
            << "" << kNow << rota::Status::Ok
            << "2025-03-20 00:00 - 2025-03-22 00:00; 2025-03-25 00:00 - 2025-03-26 00:00";
        // Paris is one hour ahead of UTC in March before the change and two hours in April, so
        // 18:00Z and 17:00Z both become 19:00.
        QTest::newRow("UTC times in local time, winter and summer")
            << calendar(vevent("Garde", "DTSTART:20250320T180000Z|DTEND:20250321T080000Z") +
                        vevent("Garde", "DTSTART:20250401T170000Z|DTEND:20250402T070000Z"))
            << "" << kNow << rota::Status::Ok
            << "2025-03-20 19:00 - 2025-03-21 09:00; 2025-04-01 19:00 - 2025-04-02 09:00";
        // On 20 March New York is already on summer time and Paris is not, so they are five hours
        // apart instead of six: 14:00 there is 19:00 here. Fourteen hours later it is 09:00.
        QTest::newRow("a zone the file does not describe")
            << calendar(vevent("Garde", "DTSTART;TZID=America/New_York:20250320T140000|DURATION:PT14H")) << "" << kNow
            << rota::Status::Ok << "2025-03-20 19:00 - 2025-03-21 09:00";
        // The event of 18 March has neither DTEND nor DURATION. It would come first if it were
        // taken, so its absence shows that it is dropped.
        QTest::newRow("floating times are local; DURATION; a time without end is ignored")
            << calendar(vevent("Garde", "DTSTART:20250320T190000|DURATION:PT14H") +
                        vevent("Garde", "DTSTART:20250318T190000"))
            << "" << kNow << rota::Status::Ok << "2025-03-20 19:00 - 2025-03-21 09:00";
        // The events stand out of order, so they must be sorted before merging. 19:00 to 09:00,
        // 09:00 to 12:00 and 11:00 to 20:00 form one span; the next day's event starts fourteen
        // hours later and stays apart.
        QTest::newRow("touching and overlapping events merge, apart ones do not")
            << calendar(vevent("Garde", "DTSTART:20250321T090000|DTEND:20250321T120000") +
                        vevent("Garde", "DTSTART:20250320T190000|DTEND:20250321T090000") +
                        vevent("Garde", "DTSTART:20250321T110000|DTEND:20250321T200000") +
                        vevent("Garde", "DTSTART:20250322T100000|DTEND:20250322T120000"))
            << "" << kNow << rota::Status::Ok
            << "2025-03-20 19:00 - 2025-03-21 20:00; 2025-03-22 10:00 - 2025-03-22 12:00";
        // 19:02:59 goes down to 19:00 and 23:00:01 up to 23:05, so the span never gets shorter
        // than the event. 23:58 rounds up to 00:00 of the next day, which must change the date
        // too.
        QTest::newRow("starts rounded down and ends up to 5 minutes")
            << calendar(vevent("Garde", "DTSTART:20250320T190259|DTEND:20250320T230001") +
                        vevent("Garde", "DTSTART:20250321T190000|DTEND:20250321T235800"))
            << "" << kNow << rota::Status::Ok
            << "2025-03-20 19:00 - 2025-03-20 23:05; 2025-03-21 19:00 - 2025-03-22 00:00";
        // The events are almost six minutes apart, but 22:58:01 rounds up to 23:00 and 23:04 down
        // to 23:00. They merge only because rounding comes first.
        QTest::newRow("ends that round onto the next start merge")
            << calendar(vevent("Garde", "DTSTART:20250320T190000|DTEND:20250320T225801") +
                        vevent("Garde", "DTSTART:20250320T230400|DTEND:20250321T090000"))
            << "" << kNow << rota::Status::Ok << "2025-03-20 19:00 - 2025-03-21 09:00";
        // The rule gives 15, 22 and 29 March and 5 April. RDATE adds 19 March with the series'
        // fourteen hours, the first override moves the 22nd to the 23rd, and the second removes
        // the 29th. The separate event of 17 March is cancelled as a whole. 5 April is then the
        // fourth span and is left out.
        QTest::newRow("RDATE adds, an override moves, a cancelled override and event take out")
            << calendar("BEGIN:VEVENT\r\nUID:series@velcrest.test\r\nSUMMARY:Garde\r\n"
                        "DTSTART:20250315T190000\r\nDTEND:20250316T090000\r\nRRULE:FREQ=WEEKLY;COUNT=4\r\n"
                        "RDATE:20250319T190000\r\nEND:VEVENT\r\n"
                        "BEGIN:VEVENT\r\nUID:series@velcrest.test\r\nSUMMARY:Garde\r\nRECURRENCE-ID:20250322T190000\r\n"
                        "DTSTART:20250323T100000\r\nDTEND:20250323T120000\r\nEND:VEVENT\r\n"
                        "BEGIN:VEVENT\r\nUID:series@velcrest.test\r\nSUMMARY:Garde\r\nRECURRENCE-ID:20250329T190000\r\n"
                        "STATUS:CANCELLED\r\nDTSTART:20250329T190000\r\nDTEND:20250330T090000\r\nEND:VEVENT\r\n" +
                        vevent("Garde", "STATUS:CANCELLED|DTSTART:20250317T190000|DTEND:20250318T090000"))
            << "" << kNow << rota::Status::Ok
            << "2025-03-15 19:00 - 2025-03-16 09:00; 2025-03-19 19:00 - 2025-03-20 09:00; "
               "2025-03-23 10:00 - 2025-03-23 12:00";
        // Over nine thousand daily occurrences lie between the start and now, so the search must
        // neither stop early nor spend its three places on past ones.
        QTest::newRow("a rule without end from long ago")
            << calendar(vevent("Garde", "DTSTART:20000101T200000|DTEND:20000101T220000|RRULE:FREQ=DAILY")) << "" << kNow
            << rota::Status::Ok
            << "2025-03-12 20:00 - 2025-03-12 22:00; 2025-03-13 20:00 - 2025-03-13 22:00; "
               "2025-03-14 20:00 - 2025-03-14 22:00";
        QTest::newRow("a rule whose UNTIL is past")
            << calendar(vevent("Garde",
                               "DTSTART:20240101T200000|DTEND:20240101T220000|RRULE:FREQ=DAILY;UNTIL=20240301T000000"))
            << "" << kNow << rota::Status::NoFutureDuty << "";
        // 15 April 2026 is 399 days after the date of kNow and still counts; 17 April in the next
        // row is 401 days after it and does not.
        QTest::newRow("within the horizon")
            << calendar(vevent("Garde", "DTSTART:20260415T090000|DTEND:20260415T100000")) << "" << kNow
            << rota::Status::Ok << "2026-04-15 09:00 - 2026-04-15 10:00";
        QTest::newRow("beyond the horizon")
            << calendar(vevent("Garde", "DTSTART:20260417T090000|DTEND:20260417T100000")) << "" << kNow
            << rota::Status::NoFutureDuty << "";
        QTest::newRow("only past events") << calendar(vevent("Garde", "DTSTART:20250301T190000|DTEND:20250302T090000"))
                                          << "" << kNow << rota::Status::NoFutureDuty << "";
        // A calendar without events is still a calendar, so the status is the same as for one with
        // no duty ahead.
        QTest::newRow("a calendar of tasks only")
            << calendar("BEGIN:VTODO\r\nUID:t@velcrest.test\r\nSUMMARY:Garde\r\nDUE:20250320T190000\r\nEND:VTODO\r\n")
            << "" << kNow << rota::Status::NoFutureDuty << "";
        // 20 March to 25 April is 36 days, above the 31 days accepted in the "exactly the longest
        // span" row.
        QTest::newRow("a span too long") << calendar(vevent("Garde",
                                                            "DTSTART;VALUE=DATE:20250320|DTEND;VALUE=DATE:20250425"))
                                         << "" << kNow << rota::Status::SpanTooLong << "";
        // The parts last 16 and 20 days, each short enough alone. They touch on 5 April and make
        // 36 days, so the length has to be judged after merging.
        QTest::newRow("too long once merged")
            << calendar(vevent("Garde", "DTSTART;VALUE=DATE:20250320|DTEND;VALUE=DATE:20250405") +
                        vevent("Garde", "DTSTART;VALUE=DATE:20250405|DTEND;VALUE=DATE:20250425"))
            << "" << kNow << rota::Status::SpanTooLong << "";
        QTest::newRow("exactly the longest span")
            << calendar(vevent("Garde", "DTSTART;VALUE=DATE:20250320|DTEND;VALUE=DATE:20250420")) << "" << kNow
            << rota::Status::Ok << "2025-03-20 00:00 - 2025-04-20 00:00";

        QTest::newRow("two calendars in one file, with a byte order mark")
            << "\xEF\xBB\xBF" + calendar(vevent("Garde", "DTSTART:20250320T190000|DTEND:20250321T090000")) +
                   calendar(vevent("Garde", "DTSTART:20250322T190000|DTEND:20250323T090000"))
            << "" << kNow << rota::Status::Ok
            << "2025-03-20 19:00 - 2025-03-21 09:00; 2025-03-22 19:00 - 2025-03-23 09:00";
        QTest::newRow("plain text") << test::readTestData("rota/not-a-calendar.ics") << "" << kNow
                                    << rota::Status::NotACalendar << "";
        // The length is given because the data holds a zero byte, at which a plain C string would
        // end: 15 letters and signs, CR LF and four bytes make 21.
        QTest::newRow("binary") << QByteArray("BEGIN:VCALENDAR\r\n\0\x01\x02\xff", 21) << "" << kNow
                                << rota::Status::NotACalendar << "";
        QTest::newRow("empty") << QByteArray() << "" << kNow << rota::Status::NotACalendar << "";
        QTest::newRow("an event without calendar") << vevent("Garde", "DTSTART:20250320T190000|DTEND:20250321T090000")
                                                   << "" << kNow << rota::Status::NotACalendar << "";
        // The END lines are missing, so even a correct beginning is refused as a whole.
        QTest::newRow("cut short") << QByteArray("BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nSUMMARY:Garde\r\n") << "" << kNow
                                   << rota::Status::NotACalendar << "";
        // Faults cost only what they touch: the unreadable start and the end before its start each
        // drop their event, while the unknown FREQ drops just the repetition and the event counts
        // once.
        QTest::newRow("broken values are skipped")
            << calendar(vevent("Garde", "DTSTART:garbage|DTEND:20250321T090000") +
                        vevent("Garde", "DTSTART:20250320T190000|DTEND:20250321T090000|RRULE:FREQ=SOMETIMES") +
                        vevent("Garde", "DTSTART:20250322T190000|DTEND:20250321T090000"))
            << "" << kNow << rota::Status::Ok << "2025-03-20 19:00 - 2025-03-21 09:00";
    }
    void select()
    {
        QFETCH(QByteArray, ics);
        QFETCH(QString, filter);
        QFETCH(QDateTime, now);
        QFETCH(rota::Status, status);
        QFETCH(QString, spans);
        const rota::Selection s = rota::select(ics, filter, now);
        // The message is printed on a mismatch, since the status number alone says little.
        QVERIFY2(s.error() == status, qPrintable(QString("status %1: %2").arg(int(s.error())).arg(s.message())));
        // In failing rows this also checks that no spans come along with the error.
        QCOMPARE(spansText(s.value()), spans);
        if (status != rota::Status::Ok)
            QVERIFY(!s.message().isEmpty());
    }

    // The message must name the event and both its ends, so that the user can find it in the
    // calendar. The accented summary also checks that UTF-8 text gets through unharmed.
    void tooLongSaysWhich()
    {
        const rota::Selection s = rota::select(
            calendar(vevent("Garde d'été", "DTSTART;VALUE=DATE:20250320|DTEND;VALUE=DATE:20250425")), "", kNow);
        QCOMPARE(s.error(), rota::Status::SpanTooLong);
        QVERIFY2(s.message().contains(QString::fromUtf8("Garde d'été")), qPrintable(s.message()));
        QVERIFY2(s.message().contains("2025-03-20 00:00") && s.message().contains("2025-04-25 00:00"),
                 qPrintable(s.message()));
    }

    void selectFile_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<rota::Status>("status");
        QTest::newRow("calendar") << test::testData("rota/weekly-paris.ics") << rota::Status::Ok;
        // A missing file and a folder both count as Unreadable; NotACalendar is for files that
        // could be read but hold something else.
        QTest::newRow("missing") << test::testData("rota/no-such-file.ics") << rota::Status::Unreadable;
        QTest::newRow("a folder") << test::testData("rota") << rota::Status::Unreadable;
        QTest::newRow("not a calendar") << test::testData("rota/not-a-calendar.ics") << rota::Status::NotACalendar;
    }
    void selectFile()
    {
        QFETCH(QString, path);
        QFETCH(rota::Status, status);
        const rota::Selection s = rota::selectFile(path, "garde", kNow);
        QVERIFY2(s.error() == status, qPrintable(s.message()));
        QCOMPARE(spansText(s.value()), status == rota::Status::Ok ? kFirstThree : QString());
    }

    void fill_data()
    {
        QTest::addColumn<QVector<rota::Span>>("spans");
        QTest::addColumn<QString>("timeness");
        // The end is given after the start; the third member of Span is left empty.
        const rota::Span a{at(2025, 3, 15, 19, 0), at(2025, 3, 17, 9, 0), {}};
        const rota::Span b{at(2025, 3, 29, 19, 5), at(2025, 3, 31, 9, 55), {}};
        const rota::Span c{at(2025, 4, 5, 0, 0), at(2025, 4, 7, 23, 30), {}};
        // Each period is its start and its end as yyyyMMddHHmm, 24 characters, so three periods
        // make 72.
        QTest::newRow("three") << QVector<rota::Span>{a, b, c}
                               << "202503151900202503170900202503291905202503310955202504050000202504072330";
        // An unused period starts and ends at the last span's end, here 31 March 09:55. Its length
        // of zero is what makes it off.
        QTest::newRow("two: the third is off at the second's end")
            << QVector<rota::Span>{a, b} << "202503151900202503170900202503291905202503310955202503310955202503310955";
        QTest::newRow("one: the others are off at its end")
            << QVector<rota::Span>{a} << "202503151900202503170900202503170900202503170900202503170900202503170900";
    }
    void fill()
    {
        QFETCH(QVector<rota::Span>, spans);
        QFETCH(QString, timeness);
        // Periods as they may stand before: every one on, at other times.
        SpecialPeriods periods;
        QVERIFY(
            periods
                .load(IniFile::fromBytes("[time]\nSpecialTimeYear6=01-06-2025\nSpecialTime11=22\n"), QDate(2025, 3, 12))
                .ok());
        // fill has to overwrite what load left behind, including the periods that get no span.
        rota::fill(periods, spans);
        QCOMPARE(periods.timeness(), timeness);
        // Periods count from 1: with two spans, 1 and 2 are on and 3 is off.
        for (int r = 1; r <= SpecialPeriods::kPeriods; ++r)
            QCOMPARE(periods.periodOff(r), r > spans.size());
    }

    // What is stored must come back the same on the day it is sent, also for
    // a span under way (whose start would otherwise be in the past).
    void filledPeriodsSurviveSaveAndLoad_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::newRow("before the first") << kNow;
        QTest::newRow("during the first") << at(2025, 3, 16, 12, 0);
    }
    void filledPeriodsSurviveSaveAndLoad()
    {
        QFETCH(QDateTime, now);
        const rota::Selection s = rota::select(test::readTestData("rota/weekly-paris.ics"), "garde", now);
        QCOMPARE(s.error(), rota::Status::Ok);
        SpecialPeriods periods;
        rota::fill(periods, s.value());
        IniFile ini = IniFile::fromBytes({});
        periods.save(ini);
        SpecialPeriods back;
        // Loading is given the date of now. In the second row the first start is 16 March 00:00,
        // not the 15th, so it is not in the past on that date.
        QVERIFY(back.load(ini, now.date()).ok());
        QCOMPARE(back.timeness(), periods.timeness());
        // The first twelve characters are the first period's start, compared with the span itself
        // in case saving and loading both changed it alike.
        QCOMPARE(back.timeness().left(12), s->first().start.toString("yyyyMMddHHmm"));
    }

    void filterSetting()
    {
        // No setting gives an empty filter, which select takes as every event.
        QCOMPARE(rota::filter(IniFile::fromBytes({})), QString());
        // Section and key are found whatever their case: [ROTA] and filter here, rota and Filter
        // below.
        QCOMPARE(rota::filter(IniFile::fromBytes("[ROTA]\r\nfilter=Garde de nuit\r\n")), QString("Garde de nuit"));
        IniFile ini = IniFile::fromBytes("[time]\r\nSpecialTime1=19\r\n");
        rota::setFilter(ini, QString::fromUtf8("Pharmacie Sainte-Thérèse"));
        QCOMPARE(ini.readString("rota", "Filter"), QString::fromUtf8("Pharmacie Sainte-Thérèse"));
        // Storing the filter must leave the other sections of the same settings alone.
        QCOMPARE(ini.readString("time", "SpecialTime1"), QString("19"));
    }
};

// The tests need no GUI application. The .moc file below supplies the meta-object code through
// which the slots are found and called.
QTEST_GUILESS_MAIN(TestRota)
#include "tst_rota.moc"
