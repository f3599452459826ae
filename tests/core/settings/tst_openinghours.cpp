#include "settings/OpeningHours.h"

#include <QtTest>

using namespace velcrest;

namespace {

// The eight fields of a day as one string: first period, then second period.
QString dayFields(const OpeningHours& h, int day)
{
    QString s;
    for (int period = 1; period <= 2; ++period)
        for (int v = 0; v < 4; ++v)
            s += h.field(OpeningHours::fieldNumber(day, period, v));
    return s;
}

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
        QCOMPARE(h.timeness(), QString("0900170009001700").repeated(7));
        QCOMPARE(h.timeStop(), QString("2400"));
        QCOMPARE(h.timeStart(), QString("2400"));
        QVERIFY(!h.switchOff);
        QCOMPARE(h.offHour + h.offMinute + h.onHour + h.onMinute, QString("18000900"));
        const QString section = h.timeSection();
        QCOMPARE(section.size(), 128);
        QCOMPARE(section.mid(112), QString("0000000018000900"));
    }

    void nonStopDaysSendWholeDays()
    {
        OpeningHours h;
        setDay(h, 3, "0800120014001900");
        h.setAllNonStop(true);
        QCOMPARE(h.timeness(), QString("0000235923590000").repeated(7));
        IniFile ini = IniFile::fromBytes({});
        h.save(ini);
        QCOMPARE(ini.readBool("time", "non-stop3", false), true);
        QCOMPARE(ini.readString("time", "endh3.2"), QString("19"));
        QCOMPARE(h.timeSection().mid(112, 7), QString("1111111"));
    }

    void mainNonStopFollowsMonday()
    {
        OpeningHours h;
        h.setNonStop(1, true);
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
        QTest::newRow("single digit shown, padded when sent")
            << QByteArray("[time]\nstarth1.1=9\nendh1.1=12\n") << "900120009001700"
            << "0900120009001700";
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

    void setTime_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("slot"); // 0..7 within the day
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("taken");
        const QString day = "0900120014001900";
        QTest::newRow("first start hour collapses the day") << day << 0 << "08"
                                                            << "0800080008000800" << true;
        QTest::newRow("first start minute to all minutes") << day << 1 << "15"
                                                           << "0915121514151915" << true;
        QTest::newRow("end hour before start dropped") << day << 2 << "08" << day << false;
        QTest::newRow("end hour drags second period and minutes") << "0930120014001900" << 2 << "10"
                                                                  << "0930103010301030" << true;
        QTest::newRow("end minute below start on same hour dropped") << "0930093009300930" << 3 << "15"
                                                                     << "0930093009300930" << false;
        QTest::newRow("end minute on same hour") << "0930093009300930" << 3 << "45"
                                                 << "0930094509450945" << true;
        QTest::newRow("second start before first end dropped") << day << 4 << "11" << day << false;
        QTest::newRow("second start hour") << day << 4 << "13"
                                           << "0900120013001300" << true;
        QTest::newRow("second start minute") << day << 5 << "30"
                                             << "0900120014301930" << true;
        QTest::newRow("second end hour before its start dropped") << day << 6 << "13" << day << false;
        QTest::newRow("second end hour pulls its minute") << "0900120014301900" << 6 << "18"
                                                          << "0900120014301830" << true;
        QTest::newRow("second end minute") << day << 7 << "30"
                                           << "0900120014001930" << true;
        QTest::newRow("empty value refused") << day << 0 << "" << day << false;
        QTest::newRow("hour out of range refused") << day << 0 << "24" << day << false;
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
        const int field = OpeningHours::fieldNumber(3, slot / 4 + 1, slot % 4);
        QCOMPARE(h.setTime(field, value), taken);
        QCOMPARE(dayFields(h, 3), after);
        QCOMPARE(dayFields(h, 2), QString("0900170009001700"));
    }

    void switchOffFollowsLatestClosing()
    {
        OpeningHours h;
        setDay(h, 5, "0900120014001930");
        h.switchOff = true;
        QVERIFY(h.setTime(OpeningHours::fieldNumber(1, 1, 1), "00"));
        QCOMPARE(h.offHour + h.offMinute, QString("1930"));
        h.chooseOffHour(18);
        QCOMPARE(h.offHour + h.offMinute, QString("1930"));
        h.chooseOffHour(21);
        h.chooseOffMinute(15);
        QCOMPARE(h.timeStop(), QString("2115"));
        // The switch-on time never passes the switch-off time.
        h.chooseOnHour(23);
        QCOMPARE(h.onHour + h.onMinute, QString("2100"));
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
        QCOMPARE(back.applyTimeSection(section), OpeningHours::SectionError::None);
        QCOMPARE(back.timeSection(), section);
        QCOMPARE(back.timeness(), h.timeness());
        QCOMPARE(back.timeStop(), QString("2000"));
    }

    void badTimeSection_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<OpeningHours::SectionError>("error");
        const QString good = OpeningHours().timeSection();
        QTest::newRow("too short") << good.left(127) << OpeningHours::SectionError::WrongLength;
        QTest::newRow("special periods") << QString("05-03-2024").repeated(6) + QString("0").repeated(27)
                                         << OpeningHours::SectionError::WrongLength;
        QTest::newRow("letters in a field")
            << QString(good).replace(4, 2, "ab") << OpeningHours::SectionError::BadField;
        QTest::newRow("hour 25") << QString(good).replace(0, 2, "25") << OpeningHours::SectionError::BadField;
        QTest::newRow("flag 2") << QString(good).replace(114, 1, "2") << OpeningHours::SectionError::BadFlag;
        QTest::newRow("switch-on minute 77")
            << QString(good).replace(126, 2, "77") << OpeningHours::SectionError::BadField;
    }
    void badTimeSection()
    {
        QFETCH(QString, section);
        QFETCH(OpeningHours::SectionError, error);
        OpeningHours h;
        setDay(h, 1, "0800120014001900");
        const QString before = h.timeSection();
        QCOMPARE(h.applyTimeSection(section), error);
        QCOMPARE(h.timeSection(), before);
    }
};

QTEST_GUILESS_MAIN(TestOpeningHours)
#include "tst_openinghours.moc"
