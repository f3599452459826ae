/*
 * Checks weekly opening times from ini text through editing to the digit strings built for
 * sending. A day is handled as sixteen digits, two periods of four two-digit fields, so one
 * comparison covers the whole day. Test days are written raw through setField, while setTime and
 * the choose calls apply the rules on order, and results are read back from the fields or the
 * built strings. Qt Test runs a slot once per row of the slot with the same name plus _data, and
 * an OpeningHours used in a run is local to it, so no case depends on another.
 */
#include "core/settings/OpeningHours.h"
#include "core/settings/TimeText.h"

#include <QtTest>

using namespace velcrest;

namespace {

// The eight fields of a day as one string: first period, then second period.
QString dayFields(const OpeningHours& h, int day)
{
    QString s;
    // fieldNumber counts days and periods from 1 but the four values from 0: opening hour, opening
    // minute, closing hour, closing minute.
    for (int period = 1; period <= 2; ++period)
        for (int v = 0; v < 4; ++v)
            s += h.field(OpeningHours::fieldNumber(day, period, v));
    return s;
}

// Writes through setField, which stores a day as given even when its times overlap; the setTime
// rows rely on this to start from a disordered day. The text must hold sixteen digits. A field
// starts at ((period - 1) * 4 + v) * 2, so the afternoon opening minute (period 2, v 1) is read
// from position 10.
void setDay(OpeningHours& h, int day, const QString& eight)
{
    for (int period = 1; period <= 2; ++period)
        for (int v = 0; v < 4; ++v)
            h.setField(OpeningHours::fieldNumber(day, period, v), eight.mid(((period - 1) * 4 + v) * 2, 2));
}

} // namespace

class TestOpeningHours : public QObject {
    Q_OBJECT
private slots:
    void freshInstallation()
    {
        OpeningHours h;
        h.load(IniFile::fromBytes({}));
        // Seven days of sixteen digits make 112, and both periods start out with the same hours,
        // 09:00 to 17:00.
        QCOMPARE(h.timeness(), QString("0900170009001700").repeated(7));
        // 2400 stands for no switching while switchOff is false; the 18:00 and 09:00 checked below
        // are kept all the same.
        QCOMPARE(h.timeStop(), QString("2400"));
        QCOMPARE(h.timeStart(), QString("2400"));
        QVERIFY(!h.switchOff);
        QCOMPARE(h.offHour + h.offMinute + h.onHour + h.onMinute, QString("18000900"));
        const QString section = h.timeSection();
        // The 128 characters are 112 digits of opening times, seven non-stop flags, one switch-off
        // flag and eight digits of switch-off and switch-on time. The flags therefore start at 112
        // and the switch times at 120.
        QCOMPARE(section.size(), 128);
        QCOMPARE(section.mid(112), QString("0000000018000900"));
    }

    // Non-stop changes what is sent, not what is stored. Every day goes out as 00:00-23:59 and
    // 23:59-00:00, yet Wednesday's own closing hour 19 still reaches the ini file, so its hours
    // are not lost while the flag is set.
    void nonStopDaysSendWholeDays()
    {
        OpeningHours h;
        setDay(h, 3, "0800120014001900");
        h.setAllNonStop(true);
        QCOMPARE(h.timeness(), QString("0000235923590000").repeated(7));
        IniFile ini = IniFile::fromBytes({});
        h.save(ini);
        // The ini keys end in the day number, and for times also in the period: endh3.2 is the
        // closing hour of day 3, period 2.
        QCOMPARE(ini.readBool("time", "non-stop3", false), true);
        QCOMPARE(ini.readString("time", "endh3.2"), QString("19"));
        QCOMPARE(h.timeSection().mid(112, 7), QString("1111111"));
    }

    void mainNonStopFollowsMonday()
    {
        OpeningHours h;
        h.setNonStop(1, true);
        // The argument is the state the main box had before. Monday is now non-stop and the box
        // was not, so the call copies Monday's flag to the whole week and returns true to report
        // the change.
        QCOMPARE(h.applyMainNonStop(false), true);
        for (int d = 1; d <= 7; ++d)
            QVERIFY(h.nonStop(d));
        // Box already in Monday's state: the other days keep their own flags.
        OpeningHours mixed;
        mixed.setNonStop(4, true);
        QCOMPARE(mixed.applyMainNonStop(false), false);
        QVERIFY(mixed.nonStop(4));
    }

    void iniValues_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QString>("monday");
        QTest::addColumn<QString>("mondaySent");
        // The stored text stays as typed, so the day reads back as fifteen characters, "9" and not
        // "09". Padding happens only when the strings to send are built, where each field must
        // take two places.
        QTest::newRow("single digit shown, padded when sent")
            << QByteArray("[time]\nstarth1.1=9\nendh1.1=12\n") << "900120009001700"
            << "0900120009001700";
        // Each bad field falls back alone to its own default: abc to 09, minute 75 to 00, hour 24
        // to 17 and the empty minute to 00. Hours end at 23, although 2400 is used for no
        // switching.
        QTest::newRow("not numbers and out of range take defaults")
            << QByteArray("[time]\nstarth1.1=abc\nstartm1.1=75\nendh1.2=24\nendm1.2=\n") << "0900170009001700"
            << "0900170009001700";
    }
    void iniValues()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QString, monday);
        QFETCH(QString, mondaySent);
        OpeningHours h;
        h.load(IniFile::fromBytes(ini));
        QCOMPARE(dayFields(h, 1), monday);
        QCOMPARE(h.timeness().left(16), mondaySent);
        QCOMPARE(h.timeSection().left(8), mondaySent.left(8));
    }

    // The day's four times stay in order: a later time that would fall before
    // the chosen one moves up to it, an earlier one never moves, and a choice
    // before an earlier time is refused.
    void setTime_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("slot"); // 0..7 within the day
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("taken");
        const QString day = "0900123014001900";
        QTest::newRow("earlier opening keeps the rest of the day") << day << 0 << "08"
                                                                   << "0800123014001900" << true;
        // Only the hour is replaced and the minute stays, so 08:30 becomes 10:30, still before the
        // closing at 12:30.
        QTest::newRow("opening 10 keeps the day open") << "0830123014001900" << 0 << "10"
                                                       << "1030123014001900" << true;
        // 13:00 passes the closing at 12:30, which moves up to 13:00. The afternoon opening at
        // 14:00 is still later, so the push stops there.
        QTest::newRow("opening after the morning closing moves it up") << day << 0 << "13"
                                                                       << "1300130014001900" << true;
        QTest::newRow("opening after the whole day moves every time up") << day << 0 << "20"
                                                                         << "2000200020002000" << true;
        QTest::newRow("opening minute alone") << day << 1 << "15"
                                              << "0915123014001900" << true;
        QTest::newRow("closing hour before opening refused") << day << 2 << "08" << day << false;
        // Hour 09 with the old minute would give 09:30, before the opening at 09:45. As a later
        // minute in that hour is possible, the choice is taken and the minute raised to 45; hour
        // 08 in the row above has no such way out.
        QTest::newRow("closing hour on the opening hour takes at least its minute") << "0945123014001900" << 2 << "09"
                                                                                    << "0945094514001900" << true;
        // A minute choice cannot change the hour, so 09:30 stays before 09:45 and the day is left
        // as it was.
        QTest::newRow("closing minute before opening on the same hour refused") << "0945094514001900" << 3 << "30"
                                                                                << "0945094514001900" << false;
        QTest::newRow("closing minute after opening on the same hour") << "0945094514001900" << 3 << "50"
                                                                       << "0945095014001900" << true;
        // Closing at 15:30 passes the afternoon opening at 14:00, which moves to 15:30 and keeps
        // its order with the closing at 19:00.
        QTest::newRow("morning closing after afternoon opening moves it up") << day << 2 << "15"
                                                                             << "0900153015301900" << true;
        // The default periods overlap. Closing the morning at 12:00 leaves the afternoon opening
        // at 09:00 too early, so it moves to 12:00 and the 17:00 closing stays.
        QTest::newRow("fresh day orders itself") << "0900170009001700" << 2 << "12"
                                                 << "0900120012001700" << true;
        QTest::newRow("afternoon opening before morning closing refused") << day << 4 << "11" << day << false;
        QTest::newRow("afternoon opening hour") << day << 4 << "13"
                                                << "0900123013001900" << true;
        QTest::newRow("afternoon opening minute") << day << 5 << "30"
                                                  << "0900123014301900" << true;
        QTest::newRow("afternoon closing before its opening refused") << day << 6 << "13" << day << false;
        QTest::newRow("afternoon closing hour keeps its minute") << "0900123014301900" << 6 << "18"
                                                                 << "0900123014301800" << true;
        QTest::newRow("afternoon closing minute") << day << 7 << "30"
                                                  << "0900123014001930" << true;
        QTest::newRow("empty value refused") << day << 0 << "" << day << false;
        QTest::newRow("hour out of range refused") << day << 0 << "24" << day << false;
        QTest::newRow("minute out of range refused") << day << 7 << "60" << day << false;
    }
    void setTime()
    {
        QFETCH(QString, before);
        QFETCH(int, slot);
        QFETCH(QString, value);
        QFETCH(QString, after);
        QFETCH(bool, taken);
        OpeningHours h;
        setDay(h, 3, before);
        // Splits the slot into period and value: slot 6 gives period 2 and value 2, the afternoon
        // closing hour.
        const int field = OpeningHours::fieldNumber(3, slot / 4 + 1, slot % 4);
        QCOMPARE(h.setTime(field, value), taken);
        QCOMPARE(dayFields(h, 3), after);
        // The day before must keep its default hours, which would show a field number that lands
        // in the wrong day.
        QCOMPARE(dayFields(h, 2), QString("0900170009001700"));
    }

    void typedDigits_data()
    {
        QTest::addColumn<QString>("digits");
        QTest::addColumn<bool>("hour");
        // Incomplete means that another digit could still make an offered value; the value is then
        // what the digits mean so far. A value of -1 marks digits that match nothing offered.
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("value");
        using T = timetext::Typed;
        // No hour from 00 to 23 starts with 8, so a single digit is already final, whereas 0, 1
        // and 2 can each begin a two-digit hour.
        QTest::newRow("lone 8 is 08") << "8" << true << int(T::Complete) << 8;
        QTest::newRow("0 waits") << "0" << true << int(T::Incomplete) << 0;
        QTest::newRow("0 then 8 is 08") << "08" << true << int(T::Complete) << 8;
        QTest::newRow("1 waits") << "1" << true << int(T::Incomplete) << 1;
        QTest::newRow("2 waits") << "2" << true << int(T::Incomplete) << 2;
        QTest::newRow("3 is 03") << "3" << true << int(T::Complete) << 3;
        QTest::newRow("19") << "19" << true << int(T::Complete) << 19;
        QTest::newRow("hour 24") << "24" << true << int(T::Invalid) << -1;
        // 5 can still become 55, so it waits, although 05 is itself on offer.
        QTest::newRow("minute 5 waits") << "5" << false << int(T::Incomplete) << 5;
        QTest::newRow("minute 55") << "55" << false << int(T::Complete) << 55;
        QTest::newRow("minute 00") << "00" << false << int(T::Complete) << 0;
        QTest::newRow("minute 07 is not offered") << "07" << false << int(T::Invalid) << -1;
        // Unlike a lone 8 in an hour field, 7 is invalid here, because neither 07 nor a minute
        // starting with 7 is offered.
        QTest::newRow("minute 7") << "7" << false << int(T::Invalid) << -1;
    }
    void typedDigits()
    {
        QFETCH(QString, digits);
        QFETCH(bool, hour);
        QFETCH(int, state);
        QFETCH(int, value);
        const timetext::Typed t = timetext::typed(digits, hour ? timetext::hourValues() : timetext::minuteValues());
        QCOMPARE(int(t.state), state);
        if (t.state != timetext::Typed::Invalid)
            QCOMPARE(t.value, value);
        // Moving on after one digit takes it as it stands when the field offers it.
        const timetext::Typed soFar =
            timetext::typedSoFar(digits, hour ? timetext::hourValues() : timetext::minuteValues());
        // typedSoFar no longer waits for a second digit: an hour of "1" is Incomplete above but
        // Complete here, as 01. Only digits outside the offered values still fail.
        QCOMPARE(soFar.state == timetext::Typed::Complete, value >= 0);
    }

    void fieldValues_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isNumber");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("padded");
        QTest::addColumn<bool>("minute"); // a value a minute field takes
        QTest::newRow("empty") << "" << false << 0 << "00" << false;
        QTest::newRow("letter") << "x" << false << 0 << "00" << false;
        QTest::newRow("digit and letter") << "5x" << false << 0 << "00" << false;
        QTest::newRow("three digits") << "123" << false << 0 << "00" << false;
        QTest::newRow("leading space") << " 5" << false << 0 << "00" << false;
        QTest::newRow("minus one") << "-1" << false << 0 << "00" << false;
        QTest::newRow("plus sign") << "+5" << false << 0 << "00" << false;
        // This character is a decimal digit in Unicode, and QChar::isDigit accepts it, so the row
        // holds number() to the digits 0 to 9.
        QTest::newRow("other script's digit") << QString(QChar(0x0663)) << false << 0 << "00" << false;
        QTest::newRow("one digit") << "7" << true << 7 << "07" << true;
        QTest::newRow("two digits") << "07" << true << 7 << "07" << true;
        QTest::newRow("59") << "59" << true << 59 << "59" << true;
        // Two digits are enough to be a number, but 99 is above the limit of 59, so being a number
        // and being a minute are checked apart.
        QTest::newRow("99") << "99" << true << 99 << "99" << false;
    }
    void fieldValues()
    {
        QFETCH(QString, text);
        QFETCH(bool, isNumber);
        QFETCH(int, value);
        QFETCH(QString, padded);
        QFETCH(bool, minute);
        const std::optional<int> n = timetext::number(text);
        QCOMPARE(n.has_value(), isNumber);
        if (n)
            QCOMPARE(*n, value);
        // Text that is not a number is padded to 00 rather than passed on, so the result is two
        // digits for each row.
        QCOMPARE(timetext::pad2(text), padded);
        QCOMPARE(timetext::isValue(text, 59), minute);
        OpeningHours h;
        // On a default day every minute from 09:00 to 09:59 lies before the 17:00 closing, so
        // order cannot refuse the choice and the value alone decides. 7 is taken here although it
        // is not in the list offered for typing.
        QCOMPARE(h.setTime(OpeningHours::fieldNumber(1, 1, 1), text), minute);
    }

    // Switch-off and switch-on fields that are not numbers come before every number.
    void switchTimesWithoutNumber_data()
    {
        // Lists are used instead of one digit string because "x" has a single character and would
        // shift fixed positions.
        QTest::addColumn<QStringList>("before"); // off hour, off minute, on hour, on minute
        QTest::addColumn<QString>("choice");
        QTest::addColumn<int>("value");
        QTest::addColumn<QStringList>("after");
        // The missing off hour counts as earlier than 10, so the choice is held at the switch-off
        // time and the missing hour is written as 00.
        QTest::newRow("on hour under no off hour")
            << QStringList{"x", "00", "09", "00"} << "onHour" << 10 << QStringList{"x", "00", "00", "00"};
        QTest::newRow("on minute, no on hour")
            << QStringList{"18", "00", "x", "00"} << "onMinute" << 30 << QStringList{"18", "00", "x", "30"};
        // With both hours missing the hours are equal and the minutes decide: 30 is later than the
        // off minute 00, so the on minute is held at 00.
        QTest::newRow("on minute, neither hour")
            << QStringList{"x", "00", "x", "00"} << "onMinute" << 30 << QStringList{"x", "00", "x", "00"};
        QTest::newRow("on minute, no off minute")
            << QStringList{"18", "x", "18", "00"} << "onMinute" << 30 << QStringList{"18", "x", "18", "00"};
        // Switch-off becomes x:00. Switch-on at 09:00 is later than that, so it is pulled back and
        // takes over the hour text x unchanged.
        QTest::newRow("off minute, no off hour drags on along")
            << QStringList{"x", "30", "09", "00"} << "offMinute" << 0 << QStringList{"x", "00", "x", "00"};
        // A missing on hour is earlier than 18, so switch-on is already before switch-off and
        // keeps its 45.
        QTest::newRow("off minute, no on hour")
            << QStringList{"18", "30", "x", "45"} << "offMinute" << 0 << QStringList{"18", "00", "x", "45"};
    }
    void switchTimesWithoutNumber()
    {
        QFETCH(QStringList, before);
        QFETCH(QString, choice);
        QFETCH(int, value);
        QFETCH(QStringList, after);
        OpeningHours h;
        h.offHour = before[0];
        h.offMinute = before[1];
        h.onHour = before[2];
        h.onMinute = before[3];
        if (choice == "onHour")
            h.chooseOnHour(value);
        else if (choice == "onMinute")
            h.chooseOnMinute(value);
        else
            h.chooseOffMinute(value);
        // The extra parentheses keep the commas inside the braces from splitting the arguments of
        // the QCOMPARE macro.
        QCOMPARE((QStringList{h.offHour, h.offMinute, h.onHour, h.onMinute}), after);
    }

    void closedDays()
    {
        OpeningHours h;
        h.load(IniFile::fromBytes("[time]\nstarth7.1=0\nstartm7.1=00\nendh7.1=00\nendm7.1=0\n"
                                  "starth7.2=00\nstartm7.2=00\nendh7.2=00\nendm7.2=00\n"));
        // A day counts as closed when its eight fields are all zero as numbers, so the mix of "0"
        // and "00" loaded here qualifies.
        QVERIFY(h.closed(7));
        QVERIFY(!h.closed(1));
        setDay(h, 2, "0900123014001900");
        h.setClosed(2, true);
        QCOMPARE(dayFields(h, 2), QString("0000000000000000"));
        // Day 2 starts at position 16, after Monday's sixteen digits.
        QCOMPARE(h.timeness().mid(16, 16), QString("0000000000000000"));
        h.setClosed(2, false); // its own times come back
        QCOMPARE(dayFields(h, 2), QString("0900123014001900"));
        h.setClosed(7, false); // never seen open: the fresh-installation hours
        QCOMPARE(dayFields(h, 7), QString("0900170009001700"));
    }

    void copyToFollowingDays()
    {
        OpeningHours h;
        setDay(h, 1, "0900123014001900");
        setDay(h, 3, "1000120014001800");
        h.setClosed(7, true);
        h.switchOff = true;
        // The count covers the days changed. Wednesday's different hours are overwritten, while
        // the closed day is skipped and not counted.
        QCOMPARE(h.copyToFollowingDays(1), 5); // Tuesday to Saturday; closed Sunday stays closed
        QCOMPARE(h.timeness(), QString("0900123014001900").repeated(6) + QString("0000000000000000"));
        QCOMPARE(h.timeStop(), QString("1900")); // the switch-off follows the latest closing
        QCOMPARE(h.copyToFollowingDays(7), 0);
    }

    void switchOffFollowsLatestClosing()
    {
        OpeningHours h;
        setDay(h, 5, "0900120014001930");
        h.switchOff = true;
        // Setting switchOff directly moves nothing; an accepted setTime does, even with the minute
        // unchanged. The latest closing is searched over the whole week, so Friday's 19:30 wins
        // although Monday was edited.
        QVERIFY(h.setTime(OpeningHours::fieldNumber(1, 1, 1), "00"));
        QCOMPARE(h.offHour + h.offMinute, QString("1930"));
        // 18 lies before the latest closing at 19:30, so the switch-off time does not go below it.
        h.chooseOffHour(18);
        QCOMPARE(h.offHour + h.offMinute, QString("1930"));
        h.chooseOffHour(21);
        h.chooseOffMinute(15);
        QCOMPARE(h.timeStop(), QString("2115"));
        // The switch-on time never passes the switch-off time.
        h.chooseOnHour(23);
        QCOMPARE(h.onHour + h.onMinute, QString("2100"));
        // 21:45 would pass the switch-off at 21:15, so the minute is held at 15.
        h.chooseOnMinute(45);
        QCOMPARE(h.timeStart(), QString("2115"));
        h.chooseOnHour(7);
        h.chooseOnMinute(45);
        QCOMPARE(h.timeStart(), QString("0745"));
        // A switch-off moved before the switch-on drags it along.
        h.chooseOnHour(21);
        h.chooseOffHour(20);
        QCOMPARE(h.timeStart(), QString("2000"));
    }

    void timeSectionRoundTrip()
    {
        OpeningHours h;
        setDay(h, 2, "0800120014001930");
        h.setNonStop(6, true);
        h.switchOff = true;
        h.chooseOffHour(20);
        h.chooseOnHour(8);
        const QString section = h.timeSection();
        OpeningHours back;
        QVERIFY(back.applyTimeSection(section).ok());
        // Equal sections show that each part read back is written again the same way; the day
        // strings and stop time below check the values derived from them.
        QCOMPARE(back.timeSection(), section);
        QCOMPARE(back.timeness(), h.timeness());
        QCOMPARE(back.timeStop(), QString("2000"));
    }

    void badTimeSection_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<OpeningHours::SectionStatus>("error");
        const QString good = OpeningHours().timeSection();
        QTest::newRow("too short") << good.left(127) << OpeningHours::SectionStatus::WrongLength;
        // Six dates of ten characters and 27 digits make 87 characters, so the length alone rules
        // this section out.
        QTest::newRow("special periods") << QString("05-03-2024").repeated(6) + QString("0").repeated(27)
                                         << OpeningHours::SectionStatus::WrongLength;
        // good is const and replace() changes its string in place, so each row edits a copy.
        // Position 4 is Monday's first closing hour.
        QTest::newRow("letters in a field")
            << QString(good).replace(4, 2, "ab") << OpeningHours::SectionStatus::BadField;
        QTest::newRow("hour 25") << QString(good).replace(0, 2, "25") << OpeningHours::SectionStatus::BadField;
        // Position 114 is 112 + 2, the non-stop flag of day 3, which takes only 0 or 1.
        QTest::newRow("flag 2") << QString(good).replace(114, 1, "2") << OpeningHours::SectionStatus::BadFlag;
        QTest::newRow("switch-on minute 77")
            << QString(good).replace(126, 2, "77") << OpeningHours::SectionStatus::BadField;
    }
    void badTimeSection()
    {
        QFETCH(QString, section);
        QFETCH(OpeningHours::SectionStatus, error);
        OpeningHours h;
        // Monday differs from the default hours in the section, so fields stored before the error
        // was found would show in the last comparison. A bad section must leave the object
        // entirely unchanged, even when the fault is in its last two digits.
        setDay(h, 1, "0800120014001900");
        const QString before = h.timeSection();
        QCOMPARE(h.applyTimeSection(section).error(), error);
        QCOMPARE(h.timeSection(), before);
    }
};

// Runs the slots without a GUI application. The moc file is included below because the Q_OBJECT
// class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestOpeningHours)
#include "tst_openinghours.moc"
