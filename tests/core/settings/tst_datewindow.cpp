/*
 * Checks the clock message and the editing of the date windows that say when an item is shown. A
 * DateWindowEditor is first loaded with begin from one slot of a TheDateAndTime record, then
 * changed by day clicks and setTime, and apply writes the result back into a slot. Setting the
 * non-stop mode is different: it changes the record at once. The caption functions are tested
 * apart from the editor, as plain text handling.
 */
#include "core/settings/DateWindow.h"

#include <QtTest>

using namespace velcrest;

namespace {
// Puts the bytes into readable form, so a failed comparison shows control bytes too.
QByteArray hex(const QByteArray& b)
{
    return b.toHex(' ');
}
} // namespace

class TestDateWindow : public QObject {
    Q_OBJECT
private slots:
    void clockPayload_data()
    {
        QTest::addColumn<QDateTime>("moment");
        QTest::addColumn<QByteArray>("payload");
        // The first byte holds the seconds with one decimal digit per half byte, so 59 is 0x59.
        // Twelve ASCII digits follow: a 0, then year, month, day, weekday, hour and minute. 0 24
        // 03 05 2 14 07 is Tuesday 5 March 2024, 14:07. The literal is split because a hex escape
        // would swallow the digits after it.
        QTest::newRow("tuesday afternoon") << QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9))
                                           << QByteArray("\x09"
                                                         "024030521407");
        // The weekday runs from 1 for Monday to 7 for Sunday, not 0.
        QTest::newRow("sunday last second") << QDateTime(QDate(2024, 3, 10), QTime(23, 59, 59))
                                            << QByteArray("\x59"
                                                          "024031072359");
        QTest::newRow("sunday morning") << QDateTime(QDate(2024, 3, 3), QTime(9, 5, 7))
                                        << QByteArray("\x07"
                                                      "024030370905");
        // The length is given because the payload starts with a zero byte, at which a plain C
        // string would end.
        QTest::newRow("zero seconds") << QDateTime(QDate(2031, 12, 1), QTime(0, 0, 0))
                                      << QByteArray("\x00"
                                                    "031120110000",
                                                    13);
    }
    void clockPayload()
    {
        QFETCH(QDateTime, moment);
        QFETCH(QByteArray, payload);
        // The qualifier is needed: inside the class the plain name means the test slot, which
        // hides the function.
        const QByteArray got = velcrest::clockPayload(moment);
        QCOMPARE(got.size(), 13);
        QCOMPARE(hex(got), hex(payload));
    }

    void windowBytes()
    {
        TheDateAndTime w;
        w.date_time[4][12] = 0x77; // from a program file: kept
        DateWindowEditor e;
        e.begin(w, 4, QDate(2024, 3, 1));
        e.clickFirstDay(QDate(2024, 3, 15));
        e.clickLastDay(QDate(2024, 4, 2));
        // Field 1 is the start hour, 2 the start minute, 3 the end hour and 4 the end minute.
        QVERIFY(e.setTime(1, "08"));
        QVERIFY(e.setTime(2, "30"));
        QVERIFY(e.setTime(3, "19"));
        QVERIFY(e.setTime(4, "00"));
        e.apply(w, 4);
        // Year, month and day of both ends, then both times, each byte written so that its hex
        // digits read as the decimal number.
        QCOMPARE(hex(e.bytes()), QByteArray("24 03 15 24 04 02 08 30 19 00"));
        QCOMPARE(w.flag[4], std::uint8_t(1));
        QCOMPARE(w.dates[4], dateWindowDayText(QDate(2024, 3, 15)));
        QCOMPARE(w.datee[4], dateWindowDayText(QDate(2024, 4, 2)));
        QCOMPARE(w.Tanswer[4].size(), 15);
        // Character 0 repeats the flag and byte i of date_time stands at i + 1: the start hour,
        // byte 6, is at 7, and the kept byte 12 is at 13.
        QCOMPARE(w.Tanswer[4].at(0).unicode(), ushort(1));
        QCOMPARE(w.Tanswer[4].at(7).unicode(), ushort(0x08));
        QCOMPARE(w.Tanswer[4].at(13).unicode(), ushort(0x77));

        // Shown again, the dialog reads the same window back.
        DateWindowEditor again;
        // Another day is passed on purpose; a stored window must win over it.
        again.begin(w, 4, QDate(2025, 1, 1));
        QCOMPARE(again.firstDay(), QDate(2024, 3, 15));
        QCOMPARE(again.lastDay(), QDate(2024, 4, 2));
        QCOMPARE(again.time(1) + again.time(2) + again.time(3) + again.time(4), QString("08301900"));
    }

    void newItemWindow()
    {
        TheDateAndTime w;
        DateWindowEditor e;
        e.begin(w, 0, QDate(2024, 6, 7));
        QCOMPARE(e.firstDay(), QDate(2024, 6, 7));
        QCOMPARE(e.lastDay(), QDate(2024, 6, 7));
        // Skips the six date bytes. An unused slot starts as the whole given day, 00:00 to 23:59.
        QCOMPARE(hex(e.bytes().mid(6)), QByteArray("00 00 23 59"));
    }

    void setTime_data()
    {
        QTest::addColumn<bool>("nonStop");
        QTest::addColumn<int>("days"); // length of the window in days, minus one
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("times");
        // Start 10:30 – 18:00 each time.
        QTest::newRow("non-stop over days: end before start taken") << true << 2 << 3 << "08"
                                                                    << "10300800";
        // A dropped end hour still lifts an end minute below the start minute.
        QTest::newRow("non-stop one day: end before start dropped") << true << 0 << 3 << "08"
                                                                    << "10301830";
        QTest::newRow("daily: end before start dropped") << false << 2 << 3 << "08"
                                                         << "10301830";
        QTest::newRow("daily: start hour moves end hour") << false << 2 << 1 << "12"
                                                          << "12301200";
        // The end minute 00 lies below the new start minute and is lifted to 45, although the end
        // hour is later.
        QTest::newRow("daily: start minute moves end minute") << false << 2 << 2 << "45"
                                                              << "10451845";
        // With equal hours the end minute 00 would lie before the start, so it is pulled up to 30.
        QTest::newRow("daily: end hour equal pulls minute") << false << 2 << 3 << "10"
                                                            << "10301030";
        // Minute 15 is below the start minute 30 but is taken, because 18:15 is still after 10:30.
        QTest::newRow("daily: end minute on a later hour") << false << 0 << 4 << "15"
                                                           << "10301815";
        QTest::newRow("typed empty refused") << false << 2 << 1 << ""
                                             << "10301800";
    }
    void setTime()
    {
        QFETCH(bool, nonStop);
        QFETCH(int, days);
        QFETCH(int, field);
        QFETCH(QString, value);
        QFETCH(QString, times);
        TheDateAndTime w;
        DateWindowEditor e;
        e.begin(w, 0, QDate(2024, 3, 1));
        // Every row starts in non-stop mode and gets its own mode only after the starting times
        // are set.
        e.setNonStop(true, w);
        e.clickLastDay(QDate(2024, 3, 1 + days));
        QVERIFY(e.setTime(1, "10"));
        QVERIFY(e.setTime(2, "30"));
        QVERIFY(e.setTime(3, "18"));
        QVERIFY(e.setTime(4, "00"));
        e.setNonStop(nonStop, w);
        // Leaving non-stop mode moves the end time onto the start time, so 18:00 has to be entered
        // again.
        if (!nonStop) {
            QVERIFY(e.setTime(3, "18"));
            QVERIFY(e.setTime(4, "00"));
        }
        (void)e.setTime(field, value); // what was taken shows in the times
        QCOMPARE(e.time(1) + e.time(2) + e.time(3) + e.time(4), times);
        // The flag is already in the record although apply was never called.
        QCOMPARE(w.Ctimeflag, std::uint8_t(nonStop ? 1 : 0));
    }

    void calendarsStayInStep()
    {
        TheDateAndTime w;
        DateWindowEditor e;
        e.begin(w, 0, QDate(2024, 3, 1));
        e.clickLastDay(QDate(2024, 3, 9));
        QVERIFY(e.setTime(3, "20"));
        // The new first day is still before the last day, yet the last day moves onto it, and the
        // end hour falls from 20 back to the start hour 00.
        e.clickFirstDay(QDate(2024, 3, 5));
        QCOMPARE(e.lastDay(), QDate(2024, 3, 5));
        QCOMPARE(e.time(3), QString("00"));
        e.clickLastDay(QDate(2024, 3, 2)); // before the first day: ignored
        QCOMPARE(e.lastDay(), QDate(2024, 3, 5));
        QCOMPARE(hex(e.bytes().left(6)), QByteArray("24 03 05 24 03 05"));
    }

    void clearingNonStopCollapsesEnd()
    {
        TheDateAndTime w;
        DateWindowEditor e;
        e.begin(w, 0, QDate(2024, 3, 1));
        QVERIFY(e.setTime(1, "07"));
        // The end collapses onto the start, 07:00.
        e.setNonStop(false, w);
        QCOMPARE(e.time(3) + e.time(4), QString("0700"));
        // Moves the end minute along, so the window is now 07:30 to 07:30.
        QVERIFY(e.setTime(2, "30"));
        QVERIFY(!e.setTime(4, "15")); // equal hours: not before the start minute
        QCOMPARE(e.time(1) + e.time(2) + e.time(3) + e.time(4), QString("07300730"));
    }

    void captions_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::addColumn<QString>("expected");
        // Days and months carry no leading zeros, and two blanks separate the dates from the item.
        QTest::newRow("new window") << "12:Bonjour" << QDate(2024, 5, 1) << QDate(2024, 5, 3)
                                    << "1/5 To 3/5  12:Bonjour";
        // An old date prefix has to be replaced; otherwise each edit would add another one.
        QTest::newRow("earlier prefix replaced")
            << "15/3 To 2/4  12:Bonjour" << QDate(2024, 5, 1) << QDate(2024, 5, 3) << "1/5 To 3/5  12:Bonjour";
        // The label holds a colon of its own, so the item part cannot be found by looking for the
        // last colon.
        QTest::newRow("label with a colon")
            << "15/3 To 2/4  7:Ouvert: 9h" << QDate(2024, 12, 24) << QDate(2025, 1, 2) << "24/12 To 2/1  7:Ouvert: 9h";
    }
    void captions()
    {
        QFETCH(QString, caption);
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        QFETCH(QString, expected);
        QCOMPARE(captionWithDateWindow(caption, first, last), expected);
        // The first pair of blanks is the border: the prefix keeps it and the item part starts
        // after it, so the two joined give the caption again.
        QCOMPARE(captionItemPart(expected), expected.mid(expected.indexOf("  ") + 2));
        QCOMPARE(captionDatePrefix(expected), expected.left(expected.indexOf("  ") + 2));
    }

    void clearing()
    {
        TheDateAndTime w;
        DateWindowEditor e;
        e.begin(w, 3, QDate(2024, 3, 1));
        // Fills the slot first, so that there is something to clear.
        e.apply(w, 3);
        clearDateWindow(w, 3);
        QCOMPARE(w.flag[3], std::uint8_t(0));
        // The text keeps its fixed length of 15 as zero characters; it does not become an empty
        // string.
        QCOMPARE(w.Tanswer[3], QString(15, QChar(0)));
        QVERIFY(w.dates[3].isEmpty());
    }
};

// Nothing here draws, so a core application without a display is enough.
QTEST_GUILESS_MAIN(TestDateWindow)
#include "tst_datewindow.moc"
