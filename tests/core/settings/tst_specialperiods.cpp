/*
 * Tests SpecialPeriods, which holds three periods as six points, each with a date, an hour and a
 * minute, plus an off flag for each period. Points come from an ini file through load(), from an
 * 87-character string through applyTimeSection(), or from edits through setDate() and setField().
 * Edits keep the points in time order by moving later ones, whereas the two ways of reading take
 * them as given. The results are compared through points(), timeSection() and timeness().
 */
#include "core/settings/OpeningHours.h"
#include "core/settings/SpecialPeriods.h"

#include <QtTest>

using namespace velcrest;

namespace {
// Passed to load() in place of the real date, so what counts as past does not change with the day
// the tests run.
const QDate kToday(2024, 3, 5);

// Each point as "dd-MM hh:mm", joined by blanks.
QString points(const SpecialPeriods& s)
{
    QStringList out;
    for (int i = 1; i <= SpecialPeriods::kPoints; ++i)
        out << s.point(i).date.toString("dd-MM") + ' ' + s.point(i).hour + ':' + s.point(i).minute;
    return out.join(' ');
}
} // namespace

class TestSpecialPeriods : public QObject {
    Q_OBJECT
private slots:
    void freshInstallation()
    {
        SpecialPeriods s;
        QCOMPARE(s.load(IniFile::fromBytes({}), kToday).error(), SpecialPeriods::Status::Ok);
        QCOMPARE(points(s), QStringList(6, "05-03 00:00").join(' '));
        // Six points of twelve characters, year first, unlike the day-first dates of the section
        // below.
        QCOMPARE(s.timeness(), QString("202403050000").repeated(6));
        const QString section = s.timeSection();
        // Six dates of 10 characters, twelve fields of 2 and three off flags: 60 + 24 + 3 = 87.
        QCOMPARE(section.size(), 87);
        QCOMPARE(section, QString("05-03-2024").repeated(6) + QString("00").repeated(12) + "000");
    }

    // A period is set once it is chosen, off, or read with an end other than its
    // start; one never given (start = end) is not, however the ordering moves it.
    void whichPeriodsAreSet()
    {
        SpecialPeriods s;
        QVERIFY(s.load(IniFile::fromBytes({}), kToday).ok());
        QVERIFY(!s.isSet(1) && !s.isSet(2) && !s.isSet(3));
        QVERIFY(s.setField(1, "19")); // period 1 chosen; its end follows, still 19:00 to 19:00
        QVERIFY(s.isSet(1) && !s.isSet(2));
        // Point 2 becomes 07-03 19:00 and points 3 to 6, now earlier than it, are raised to the
        // same moment. Period 2 has moved but still has no length, so it must not count as set.
        s.setDate(2, kToday.addDays(2)); // the later points follow, period 2 stays unset
        QCOMPARE(points(s), QString("05-03 19:00 07-03 19:00 07-03 19:00 07-03 19:00 07-03 19:00 07-03 19:00"));
        QVERIFY(!s.isSet(2) && !s.isSet(3));
        s.setPeriodOff(3, true);
        QVERIFY(s.isSet(3));

        // Read back: the span of period 1 is set, the zero-length period 2 is not.
        SpecialPeriods again;
        QVERIFY(again.applyTimeSection(s.timeSection()).ok());
        QVERIFY(again.isSet(1) && !again.isSet(2) && again.isSet(3));
    }

    void loadDates_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<SpecialPeriods::Status>("status");
        // Point 2 takes its hour and minute from fields 3 and 4, and the single digit 9 is kept
        // unpadded. The "xx" in field 5 reads as 00. Point 3 stays at 05-03 although point 2 is at
        // 20-03, so load() does not reorder.
        QTest::newRow("past shows today, future kept")
            << QByteArray("[time]\nSpecialTimeYear1=01-01-2013\nSpecialTimeYear2=20-03-2024\nSpecialTime3=9\n"
                          "SpecialTime4=30\nSpecialTime5=xx\nSpecialTimeCheck2=1\n")
            << "05-03 00:00 20-03 9:30 05-03 00:00 05-03 00:00 05-03 00:00 05-03 00:00" << SpecialPeriods::Status::Ok;
        // A bad date does not stop the load: point 1 falls back to today, point 2 is still read,
        // and BadDate is returned at the end.
        QTest::newRow("unreadable date shows today and is reported")
            << QByteArray("[time]\nSpecialTimeYear1=2013-01-01\nSpecialTimeYear2=20-03-2024\n")
            << "05-03 00:00 20-03 00:00 05-03 00:00 05-03 00:00 05-03 00:00 05-03 00:00"
            << SpecialPeriods::Status::BadDate;
    }
    void loadDates()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QString, expected);
        QFETCH(SpecialPeriods::Status, status);
        SpecialPeriods s;
        QCOMPARE(s.load(IniFile::fromBytes(ini), kToday).error(), status);
        QCOMPARE(points(s), expected);
    }

    void ordering_data()
    {
        QTest::addColumn<int>("point");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("field"); // 0: set the date only
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        // Starting from 10-03 08:00, 12-03 18:00, 14-03 08:00, 16-03 18:00, 18-03 08:00, 20-03 18:00.
        QTest::newRow("start time sets the row's end")
            << 1 << QDate() << 1 << "10"
            << "10-03 10:00 12-03 10:00 14-03 08:00 16-03 18:00 18-03 08:00 20-03 18:00";
        QTest::newRow("end before start moves up with later points")
            << 2 << QDate(2024, 3, 9) << 0 << ""
            << "10-03 08:00 10-03 08:00 14-03 08:00 16-03 18:00 18-03 08:00 20-03 18:00";
        // The point takes over date and time together: 11-03 08:00 is before point 2, so it
        // becomes 12-03 18:00.
        QTest::newRow("point 3 earlier than point 2 takes point 2")
            << 3 << QDate(2024, 3, 11) << 0 << ""
            << "10-03 08:00 12-03 18:00 12-03 18:00 16-03 18:00 18-03 08:00 20-03 18:00";
        QTest::newRow("late start pushes every later point")
            << 3 << QDate(2024, 3, 25) << 0 << ""
            << "10-03 08:00 12-03 18:00 25-03 08:00 25-03 08:00 25-03 08:00 25-03 08:00";
        // Field 7 is the hour of point 4. An end may move to an earlier hour as long as it stays
        // after its start, here 14-03 08:00.
        QTest::newRow("same day, earlier end hour")
            << 4 << QDate() << 7 << "05"
            << "10-03 08:00 12-03 18:00 14-03 08:00 16-03 05:00 18-03 08:00 20-03 18:00";
        QTest::newRow("empty value refused")
            << 1 << QDate() << 2 << ""
            << "10-03 08:00 12-03 18:00 14-03 08:00 16-03 18:00 18-03 08:00 20-03 18:00";
    }
    void ordering()
    {
        QFETCH(int, point);
        QFETCH(QDate, date);
        QFETCH(int, field);
        QFETCH(QString, value);
        QFETCH(QString, expected);
        SpecialPeriods s;
        for (int i = 1; i <= 6; ++i) {
            // Gives 10, 12, 14, 16, 18 and 20 March, already in order, so any shift in the result
            // comes from the edit under test.
            s.point(i).date = QDate(2024, 3, 8 + 2 * i);
            s.point(i).hour = i % 2 ? "08" : "18";
        }
        if (date.isValid())
            s.setDate(point, date);
        if (field)
            (void)s.setField(field, value); // what was taken shows in the points
        QCOMPARE(points(s), expected);
    }

    void periodOffRepeatsItsStart()
    {
        SpecialPeriods s;
        QCOMPARE(s.load(IniFile::fromBytes({}), kToday).error(), SpecialPeriods::Status::Ok);
        s.setDate(3, QDate(2024, 4, 1));
        QVERIFY(s.setField(5, "09"));
        s.setDate(4, QDate(2024, 4, 3));
        QVERIFY(s.setField(7, "19"));
        QVERIFY(s.setField(8, "30"));
        s.setPeriodOff(2, true);
        // Skips points 1 and 2, twelve characters each, to reach period 2. Being off, it reports
        // its start twice, while save() below still writes the real end of 03-04 at 19:30, so
        // switching the period on again loses nothing.
        QCOMPARE(s.timeness().mid(24, 24), QString("202404010900202404010900"));
        IniFile ini = IniFile::fromBytes({});
        s.save(ini);
        QCOMPARE(ini.readString("time", "SpecialTimeYear4"), QString("03-04-2024"));
        QCOMPARE(ini.readString("time", "SpecialTime7"), QString("19"));
        QCOMPARE(ini.readString("time", "SpecialTimeCheck2"), QString("1"));
        SpecialPeriods back;
        QCOMPARE(back.load(ini, kToday).error(), SpecialPeriods::Status::Ok);
        QCOMPARE(back.timeSection(), s.timeSection());
    }

    void timeSection_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<SpecialPeriods::Status>("status");
        // All dates are the same, and point 3 at 08:00 lies before point 2 at 19:30. The string
        // must still come back unchanged, so applyTimeSection() does not reorder either. The flags
        // "010" turn off period 2 only.
        const QString good = QString("01-04-2024").repeated(6) + "090019300800080008000800" + "010";
        QTest::newRow("taken") << good << SpecialPeriods::Status::Ok;
        QTest::newRow("opening hours string changes nothing")
            << OpeningHours().timeSection() << SpecialPeriods::Status::NotSpecialPeriods;
        QTest::newRow("too short") << good.left(86) << SpecialPeriods::Status::WrongLength;
        QTest::newRow("unreadable date") << QString(good).replace(0, 2, "32") << SpecialPeriods::Status::BadDate;
        // The fields start at offset 60, so 62 is the minute of point 1; offset 86 in the next row
        // is the last flag.
        QTest::newRow("letters in a field") << QString(good).replace(62, 2, "x1") << SpecialPeriods::Status::BadField;
        QTest::newRow("flag 7") << QString(good).replace(86, 1, "7") << SpecialPeriods::Status::BadFlag;
    }
    void timeSection()
    {
        QFETCH(QString, section);
        QFETCH(SpecialPeriods::Status, status);
        SpecialPeriods s;
        QCOMPARE(s.load(IniFile::fromBytes({}), kToday).error(), SpecialPeriods::Status::Ok);
        const QString before = s.timeSection();
        QCOMPARE(s.applyTimeSection(section).error(), status);
        // A string is taken whole or not at all: after an error in one part, the values before the
        // call must all remain.
        QCOMPARE(s.timeSection(), status == SpecialPeriods::Status::Ok ? section : before);
    }
};

QTEST_GUILESS_MAIN(TestSpecialPeriods)
#include "tst_specialperiods.moc"
