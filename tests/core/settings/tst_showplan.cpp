/*
 * Tests how ShowPlan turns opening hours, duty periods and item date windows into a mode and a
 * list of items. Most tests name a scenario: pharmacy() alters an ordinary week for it, and plan()
 * is then asked about one moment, one day or seven days. Times are written as text and resolved by
 * at() against a fixed week, while names() and spanText() turn results back into text, so an
 * expectation reads as one string. The last test skips this fixture and builds its plan from an
 * AppState and ini text.
 */
#include "core/config/IniFile.h"
#include "core/settings/DateWindow.h"
#include "core/settings/ShowPlan.h"
#include "core/state/AppState.h"

#include <QtTest>

using namespace velcrest;
using namespace velcrest::showplan;

// Lets Mode pass through QVariant, which addColumn<Mode> and QFETCH need. The macro specialises a
// global template, so it must stay outside the namespaces and use the full name.
Q_DECLARE_METATYPE(velcrest::showplan::Mode)

namespace {

// Has to be a real Monday, as at() counts weekdays forward from it. Moving it means moving the
// dates in fromTheSettings() too, where 19-12-2026 is the Saturday of this week.
const QDate kMonday(2026, 12, 14);

// A day's hours as "hhmmhhmm hhmmhhmm" (first and second period).
void setDay(OpeningHours& h, int day, const QString& periods)
{
    // Without the blank there are 16 digits, two for each of eight fields. For period 2 and v 0
    // the offset is (1 * 4 + 0) * 2 = 8, so "09001230 14001900" yields "14".
    const QString digits = QString(periods).remove(u' ');
    for (int period = 1; period <= 2; ++period)
        for (int v = 0; v < 4; ++v)
            h.setField(OpeningHours::fieldNumber(day, period, v), digits.mid(((period - 1) * 4 + v) * 2, 2));
}

void setPeriod(SpecialPeriods& s, int r, const QDateTime& from, const QDateTime& to)
{
    // Period r owns points 2r - 1 (start) and 2r (end), so period 2 fills points 3 and 4. Writing
    // the points directly avoids the ordering that setDate() and setField() apply to later points.
    for (auto [point, at] : {std::pair{2 * r - 1, from}, std::pair{2 * r, to}}) {
        s.point(point).date = at.date();
        s.point(point).hour = at.toString(u"HH"_qs);
        s.point(point).minute = at.toString(u"mm"_qs);
    }
}

void setWindow(TheDateAndTime& w, int slot, const QDate& first, const QDate& last, const QString& from,
               const QString& to)
{
    w.flag[size_t(slot)] = 1;
    auto& b = w.date_time[size_t(slot)];
    // The order is fixed: first year, month and day, last year, month and day, start hour and
    // minute, end hour and minute. Years are stored as two digits, 2026 as 26.
    b = {toBcd(first.year() - 2000), toBcd(first.month()),    toBcd(first.day()),          toBcd(last.year() - 2000),
         toBcd(last.month()),        toBcd(last.day()),       toBcd(from.left(2).toInt()), toBcd(from.mid(3).toInt()),
         toBcd(to.left(2).toInt()),  toBcd(to.mid(3).toInt())};
}

// "Mon 13:00" in the test week.
QDateTime at(const QString& when)
{
    static const QStringList days{"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    const QTime t = QTime::fromString(when.mid(4), u"HH:mm"_qs);
    // The text must begin with one of the listed names; for any other, indexOf() gives -1 and the
    // result is the Sunday before the test week.
    return QDateTime(kMonday.addDays(days.indexOf(when.left(3))), t);
}

// N0 is slot 0 of the normal program, S1 slot 1 of the standby one.
QString names(const QVector<Item>& items)
{
    QStringList out;
    for (const Item& i : items)
        out << (isStandby(i.program) ? u"S"_qs : u"N"_qs) + QString::number(i.slot);
    return out.join(u' ');
}

// The test pharmacy: open 09:00–12:30 and 14:00–19:00 on weekdays, 09:00–12:00
// on Saturday, closed on Sunday. Normal program: N0 ticked, N1 unticked, N2
// ticked; standby program: S0, S1.
struct Pharmacy {
    ProgramSlots normal;
    ProgramSlots standby;
    TheDateAndTime windows;
    OpeningHours hours;
    SpecialPeriods periods;

    Pharmacy()
    {
        for (int day = 1; day <= 5; ++day)
            setDay(hours, day, "09001230 14001900");
        // A second period from 12:00 to 12:00 has no length, so Saturday afternoon stays closed.
        // Sunday does the same with both periods.
        setDay(hours, 6, "09001200 12001200");
        setDay(hours, 7, "00000000 00000000");
        // The tests rely on items being enabled by default: N0 and N2 show during opening hours,
        // the unticked N1 outside them.
        normal.count = 3;
        normal.items[1].enabled = false;
        standby.count = 2;
        for (int r = 1; r <= SpecialPeriods::kPeriods; ++r)
            periods.setPeriodOff(r, true);
        // With 0 a window's hours apply to each day of its date range. "show dates" sets 1, which
        // makes one unbroken run from the first date and time to the last.
        windows.Ctimeflag = 0;
    }
    ShowPlan plan() const { return ShowPlan(normal, standby, windows, hours, periods); }
};

Pharmacy pharmacy(const QString& name)
{
    // A name that matches no branch, such as "plain", returns the ordinary week, so a misspelt
    // scenario does not fail by itself.
    Pharmacy p;
    if (name == u"non-stop") {
        p.hours.setAllNonStop(true);
    } else if (name == u"switch-off") {
        p.hours.switchOff = true;
        p.hours.offHour = "22";
        p.hours.onHour = "07";
    } else if (name == u"switch-off same times") {
        p.hours.switchOff = true;
        p.hours.offHour = p.hours.onHour = "19";
    } else if (name == u"weekend duty") {
        p.hours.switchOff = true;
        p.hours.offHour = "22";
        p.hours.onHour = "07";
        p.periods.setPeriodOff(2, false);
        // Seven days are added because "Mon 09:00" alone lies before the Saturday start; the duty
        // ends on 21 December at 09:00.
        setPeriod(p.periods, 2, at("Sat 19:00"), at("Mon 09:00").addDays(7));
    } else if (name == u"weekend duty, empty standby") {
        p.standby.count = 0;
        p.periods.setPeriodOff(1, false);
        setPeriod(p.periods, 1, at("Sat 19:00"), at("Mon 09:00").addDays(7));
    } else if (name == u"show dates") {
        // N0 on Wednesday only; N1 next month; S… untouched; N2 from Tuesday
        // 10:00 running to Wednesday 12:00.
        setWindow(p.windows, 0, at("Wed 00:00").date(), at("Wed 00:00").date(), "00:00", "23:59");
        setWindow(p.windows, 1, kMonday.addMonths(1), kMonday.addMonths(1), "00:00", "00:00");
        setWindow(p.windows, 2, at("Tue 00:00").date(), at("Wed 00:00").date(), "10:00", "12:00");
        p.windows.Ctimeflag = 1;
    } else if (name == u"daily show dates") {
        // N2 from Tuesday to Thursday, 10:00 to 12:00 each day.
        setWindow(p.windows, 2, at("Tue 00:00").date(), at("Thu 00:00").date(), "10:00", "12:00");
    }
    return p;
}

QString spanText(const QVector<Span>& spans)
{
    // Indexed by the numeric value of Mode, so the order must match its enumerators.
    static const char* const modes[] = {"open", "outside", "duty", "dark"};
    QStringList out;
    // Spans count minutes from midnight, 750 being 12:30. The end of day, 1440, is spelled out
    // because QTime wraps after 24 hours and would print 00:00.
    for (const Span& s : spans)
        out << QStringLiteral("%1-%2 %3 [%4]")
                   .arg(QTime(0, 0).addSecs(s.from * 60).toString(u"HH:mm"_qs),
                        s.to == 1440 ? u"24:00"_qs : QTime(0, 0).addSecs(s.to * 60).toString(u"HH:mm"_qs),
                        QLatin1String(modes[int(s.moment.mode)]), names(s.moment.items));
    return out.join(u", ");
}

} // namespace

class TestShowPlan : public QObject {
    Q_OBJECT
private slots:
    void moments_data()
    {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<QString>("when");
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<QString>("items");
        const auto row = [](const char* scenario, const char* when, Mode mode, const char* items) {
            QTest::addRow("%s, %s", scenario, when) << QString(scenario) << QString(when) << mode << QString(items);
        };
        row("plain", "Mon 10:00", Mode::Open, "N0 N2");
        row("plain", "Mon 13:00", Mode::Outside, "N1");
        // A period includes its start but not its end: 12:30 is already Outside, 14:00 already
        // Open.
        row("plain", "Mon 12:30", Mode::Outside, "N1");
        row("plain", "Mon 14:00", Mode::Open, "N0 N2");
        row("plain", "Sun 11:00", Mode::Outside, "N1");
        row("non-stop", "Sun 03:00", Mode::Open, "N0 N2");
        row("non-stop", "Wed 23:59", Mode::Open, "N0 N2");
        row("switch-off", "Mon 21:59", Mode::Outside, "N1");
        row("switch-off", "Mon 22:00", Mode::Dark, "");
        row("switch-off", "Tue 06:55", Mode::Dark, "");
        row("switch-off", "Tue 07:00", Mode::Outside, "N1");
        // Equal off and on hours mean no dark time at all, not a whole day of it.
        row("switch-off same times", "Mon 23:00", Mode::Outside, "N1");
        row("weekend duty", "Sat 11:00", Mode::Open, "N0 N2");
        row("weekend duty", "Sat 18:55", Mode::Outside, "N1");
        row("weekend duty", "Sat 19:00", Mode::OnDuty, "S0 S1 N1");
        row("weekend duty", "Sat 23:30", Mode::OnDuty, "S0 S1 N1"); // the duty keeps the cross lit
        row("weekend duty", "Sun 12:00", Mode::OnDuty, "S0 S1 N1");
        row("weekend duty", "Sun 23:00", Mode::OnDuty, "S0 S1 N1");
        row("weekend duty, empty standby", "Sun 12:00", Mode::OnDuty, "N1");
        row("show dates", "Mon 10:00", Mode::Open, "");
        row("show dates", "Tue 09:55", Mode::Open, "");
        row("show dates", "Tue 10:00", Mode::Open, "N2");
        // N2 is within its dates but ticked for opening hours, and N1 is not due until January, so
        // nothing is left to show.
        row("show dates", "Tue 20:00", Mode::Outside, "");
        row("show dates", "Wed 11:55", Mode::Open, "N0 N2");
        row("show dates", "Wed 12:00", Mode::Open, "N0");
        row("show dates", "Wed 14:00", Mode::Open, "N0");
        row("show dates", "Thu 10:00", Mode::Open, "");
        row("daily show dates", "Tue 10:00", Mode::Open, "N0 N2");
        row("daily show dates", "Tue 15:00", Mode::Open, "N0");
        row("daily show dates", "Thu 11:00", Mode::Open, "N0 N2");
        row("daily show dates", "Fri 11:00", Mode::Open, "N0");
    }
    void moments()
    {
        QFETCH(QString, scenario);
        QFETCH(QString, when);
        QFETCH(Mode, mode);
        QFETCH(QString, items);
        const Pharmacy p = pharmacy(scenario);
        const Moment m = p.plan().at(at(when));
        QCOMPARE(m.mode, mode);
        QCOMPARE(names(m.items), items);
    }

    void dayStretches_data()
    {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("spans");
        QTest::newRow("midday break") << "plain"
                                      << "Tue"
                                      << "00:00-09:00 outside [N1], 09:00-12:30 open [N0 N2], 12:30-14:00 outside "
                                         "[N1], 14:00-19:00 open [N0 N2], 19:00-24:00 outside [N1]";
        QTest::newRow("closed Sunday") << "plain"
                                       << "Sun"
                                       << "00:00-24:00 outside [N1]";
        QTest::newRow("dark across midnight") << "switch-off"
                                              << "Sun"
                                              << "00:00-07:00 dark [], 07:00-22:00 outside [N1], 22:00-24:00 dark []";
        QTest::newRow("duty from Saturday night")
            << "weekend duty"
            << "Sat"
            << "00:00-07:00 dark [], 07:00-09:00 outside [N1], 09:00-12:00 open [N0 N2], 12:00-19:00 outside [N1], "
               "19:00-24:00 duty [S0 S1 N1]";
        // N2's window ends at 12:00, which cuts the morning in two although the mode stays open.
        QTest::newRow("item on Wednesday only")
            << "show dates"
            << "Wed"
            << "00:00-09:00 outside [], 09:00-12:00 open [N0 N2], 12:00-12:30 open [N0], 12:30-14:00 outside [], "
               "14:00-19:00 open [N0], 19:00-24:00 outside []";
    }
    void dayStretches()
    {
        QFETCH(QString, scenario);
        QFETCH(QString, day);
        QFETCH(QString, spans);
        QCOMPARE(spanText(pharmacy(scenario).plan().day(at(day + " 00:00").date())), spans);
    }

    void weekIsSevenDaysOfStretches()
    {
        const QVector<Span> week = pharmacy("weekend duty").plan().days(kMonday, 7);
        for (int d = 0; d < 7; ++d) {
            QVector<Span> day;
            std::copy_if(week.begin(), week.end(), std::back_inserter(day),
                         [&](const Span& s) { return s.day == kMonday.addDays(d); });
            // Spans must cover each day from 0 to 1440 in order and without gaps, even inside the
            // duty that runs past midnight. Neighbours must differ in mode or items, so equal
            // stretches are merged within a day but not across days.
            QVERIFY(!day.isEmpty());
            QCOMPARE(day.first().from, 0);
            QCOMPARE(day.last().to, 1440);
            for (int i = 1; i < day.size(); ++i) {
                QCOMPARE(day[i].from, day[i - 1].to);
                QVERIFY(day[i].moment != day[i - 1].moment);
            }
        }
    }

    // The settings as stored: a past period stays in the past, one to come
    // is on duty, an unreadable window is ignored.
    void fromTheSettings()
    {
        AppState state;
        state.programs.all[1].count = 1;
        state.programs.dateWindows.flag[0] = 1;
        state.programs.dateWindows.date_time[0].fill(0xFF);
        // Each point takes two SpecialTime fields, hour then minute: field 5 is the hour of point
        // 3 and field 7 that of point 4, so period 2 runs from Saturday 19:00 to Monday 09:00. A
        // check of 0 leaves a period on, 1 turns it off.
        const IniFile ini = IniFile::fromBytes("[time]\n"
                                               "SpecialTimeYear1=05-12-2026\nSpecialTimeYear2=06-12-2026\n"
                                               "SpecialTimeYear3=19-12-2026\nSpecialTimeYear4=21-12-2026\n"
                                               "SpecialTime5=19\nSpecialTime7=09\n"
                                               "SpecialTimeCheck1=0\nSpecialTimeCheck2=0\nSpecialTimeCheck3=1\n");
        const ShowPlan plan = ShowPlan::fromSettings(state, ini);
        QCOMPARE(plan.at(QDateTime(QDate(2026, 12, 5), QTime(12, 0))).mode, Mode::OnDuty);
        QCOMPARE(plan.at(QDateTime(QDate(2026, 12, 13), QTime(18, 0))).mode, Mode::Outside);
        const Moment duty = plan.at(at("Sun 08:00"));
        QCOMPARE(duty.mode, Mode::OnDuty);
        QCOMPARE(names(duty.items), u"S0"_qs);
    }
};

QTEST_GUILESS_MAIN(TestShowPlan)
#include "tst_showplan.moc"
