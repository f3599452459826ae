/*
 * Works out which program items are shown at a given minute of a given day, and in which mode. The
 * constructor turns the settings into minute ranges once and collects each time of day at which
 * something can change. at() answers for one minute by choosing the mode and then filtering the
 * items by their tick and date window. day() asks at() only at those collected minutes, so a new
 * rule that depends on the time must add its minutes there too.
 */
#include "core/settings/ShowPlan.h"

#include "core/config/IniFile.h"
#include "core/settings/DateWindow.h"
#include "core/settings/TimeText.h"
#include "core/state/AppState.h"

#include <algorithm>
#include <optional>

namespace velcrest::showplan {

namespace {

// Minutes in a day, also used as the end of a range that runs to midnight.
constexpr int kDay = 1440;

// Minutes into the day; none when the fields are not a time of day.
std::optional<int> minutes(const QString& hour, const QString& minute)
{
    const std::optional<int> h = timetext::number(hour.trimmed()), m = timetext::number(minute.trimmed());
    if (!h || !m || *h > 23 || *m > 59)
        return std::nullopt;
    return *h * 60 + *m;
}

// 23:59 is how the windows say "to the end of the day".
int endMinutes(int m)
{
    // Ranges leave out their end minute, so 1439 becomes 1440; otherwise the last minute of the
    // day would be missing.
    return m == kDay - 1 ? kDay : m;
}

// Minutes into the day; none when the bytes are not a time of day.
std::optional<int> bcdTime(const std::array<std::uint8_t, 14>& b, int at)
{
    const auto h = fromBcd(b[size_t(at)]), m = fromBcd(b[size_t(at + 1)]);
    if (!h || !m || *h > 23 || *m > 59)
        return std::nullopt;
    return *h * 60 + *m;
}

} // namespace

// A period, duty span or window that cannot be used is skipped on its own, and the rest of the
// plan is still built.
ShowPlan::ShowPlan(const ProgramSlots& normal, const ProgramSlots& standby, const TheDateAndTime& windows,
                   const OpeningHours& hours, const SpecialPeriods& periods)
    : m_normal(normal), m_standby(standby)
{
    // Midnight is always in the list, so the first span of day() starts at 0.
    m_boundaries = {0};
    auto boundary = [this](int m) {
        // 0 is already there and 1440 is no minute of the day; day() closes the last span at 1440
        // itself.
        if (m > 0 && m < kDay)
            m_boundaries.push_back(m);
    };

    for (int day = 1; day <= OpeningHours::kDays; ++day) {
        auto& openings = m_openings[size_t(day - 1)];
        // Non-stop replaces both periods and needs no boundary, as nothing changes during that
        // day.
        if (hours.nonStop(day)) {
            openings.push_back({0, kDay});
            continue;
        }
        for (int period = 1; period <= 2; ++period) {
            const std::optional<int> from = minutes(hours.field(OpeningHours::fieldNumber(day, period, 0)),
                                                    hours.field(OpeningHours::fieldNumber(day, period, 1)));
            const std::optional<int> to = minutes(hours.field(OpeningHours::fieldNumber(day, period, 2)),
                                                  hours.field(OpeningHours::fieldNumber(day, period, 3)));
            // Drops empty and reversed periods, among them the 00:00 – 00:00 of a closed day.
            if (!from || !to || endMinutes(*to) <= *from)
                continue;
            openings.push_back({*from, endMinutes(*to)});
            boundary(*from);
            boundary(endMinutes(*to));
        }
    }

    const std::optional<int> off = minutes(hours.offHour, hours.offMinute);
    const std::optional<int> on = minutes(hours.onHour, hours.onMinute);
    // Switch-off times that are not times of day switch nothing off.
    m_switchOff = hours.switchOff && off && on && *off != *on;
    // Equal times also count as no switch-off, so m_off and m_on differ wherever dark() uses them.
    if (m_switchOff) {
        m_off = *off;
        m_on = *on;
        boundary(m_off);
        boundary(m_on);
    }

    // Period r runs from point 2r − 1 to point 2r, so period 2 uses points 3 and 4.
    for (int r = 1; r <= SpecialPeriods::kPeriods; ++r) {
        if (periods.periodOff(r))
            continue;
        const SpecialPeriods::Point& a = periods.point(2 * r - 1);
        const SpecialPeriods::Point& b = periods.point(2 * r);
        const std::optional<int> from = minutes(a.hour, a.minute), to = minutes(b.hour, b.minute);
        if (!a.date.isValid() || !b.date.isValid() || !from || !to)
            continue;
        const Range range{stamp(a.date, *from), stamp(b.date, *to)};
        if (range.to <= range.from)
            continue;
        m_duty.push_back(range);
        // A duty span may cover several days, but only its times of day are added: the list serves
        // every day, and at() checks the date.
        boundary(*from);
        boundary(*to);
    }

    for (int slot = 0; slot < kSlots; ++slot) {
        if (windows.flag[size_t(slot)] == 0)
            continue;
        const auto& b = windows.date_time[size_t(slot)];
        Window w;
        // The offsets are those DateWindowEditor::bytes() writes: days at 0 and 3, times at 6 and
        // 8.
        w.first = bcdDate(b, 0);
        w.last = bcdDate(b, 3);
        const std::optional<int> start = bcdTime(b, 6), end = bcdTime(b, 8);
        // Dates the cross could not read either: the item is shown as if it had none.
        if (!w.first.isValid() || !w.last.isValid() || w.last < w.first || !start || !end)
            continue;
        w.start = *start;
        w.end = *end;
        w.set = true;
        w.end = endMinutes(w.end);
        // A continuous window is one run, say from 1 May 20:00 to 3 May 08:00; any other repeats
        // its hours on each of its days. A one-day window is never continuous.
        w.continuous = windows.Ctimeflag != 0 && w.first != w.last;
        // Equal times mean the whole day. The editor leaves them so when it collapses the end time
        // to the start time, and the item would otherwise never play.
        if (!w.continuous && w.start == w.end) {
            w.start = 0;
            w.end = kDay;
        }
        m_windows[size_t(slot)] = w;
        boundary(w.start);
        boundary(w.end);
    }

    // Sorting must come first, as std::unique only removes equal neighbours. A boundary left twice
    // would give day() a span of no length.
    std::sort(m_boundaries.begin(), m_boundaries.end());
    m_boundaries.erase(std::unique(m_boundaries.begin(), m_boundaries.end()), m_boundaries.end());
}

ShowPlan ShowPlan::fromSettings(const AppState& state, const IniFile& tiaoping)
{
    OpeningHours hours;
    hours.load(tiaoping);
    SpecialPeriods periods;
    // The earliest day as "today": stored dates are taken as they stand.
    (void)periods.load(tiaoping, QDate(1, 1, 1));
    return ShowPlan(state.programs.all[programIndex(ProgramSelector::Normal)],
                    state.programs.all[programIndex(ProgramSelector::Standby)], state.programs.dateWindows, hours,
                    periods);
}

bool ShowPlan::open(const QDate& day, int minute) const
{
    // The end is left out: with 09:00 – 17:00, 16:59 is open and 17:00 is not.
    for (const auto& [from, to] : m_openings[size_t(day.dayOfWeek() - 1)])
        if (minute >= from && minute < to)
            return true;
    return false;
}

bool ShowPlan::dark(int minute) const
{
    // m_off and m_on are set only along with this flag, so it has to be tested before they are
    // used.
    if (!m_switchOff)
        return false;
    // Off in the evening, on again in the morning: dark across midnight.
    if (m_on < m_off)
        return minute >= m_off || minute < m_on;
    // Reached when both times fall on the same day: off 12:00 and on 14:00 is dark from 12:00 to
    // 13:59.
    return minute >= m_off && minute < m_on;
}

bool ShowPlan::onDuty(Stamp t) const
{
    return std::any_of(m_duty.begin(), m_duty.end(), [t](const Range& r) { return t >= r.from && t < r.to; });
}

bool ShowPlan::playsAt(int slot, const QDate& day, int minute) const
{
    const Window& w = m_windows[size_t(slot)];
    // An item without a usable window is not limited by date and plays whenever its mode lets it.
    if (!w.set)
        return true;
    if (w.continuous) {
        // Compares day and time together, so the hours count only on the first and last day and
        // the days between play throughout.
        const Stamp t = stamp(day, minute);
        return t >= stamp(w.first, w.start) && t < stamp(w.last, w.end);
    }
    return day >= w.first && day <= w.last && minute >= w.start && minute < w.end;
}

Moment ShowPlan::at(const QDate& day, int minute) const
{
    // The order of the tests is the priority: duty keeps the display on during switch-off times,
    // and switch-off wins over opening hours.
    Moment m;
    if (onDuty(stamp(day, minute)))
        m.mode = Mode::OnDuty;
    else if (dark(minute))
        m.mode = Mode::Dark;
    else if (open(day, minute))
        m.mode = Mode::Open;
    else
        m.mode = Mode::Outside;
    // A dark moment has an empty item list.
    if (m.mode == Mode::Dark)
        return m;

    auto add = [&](ProgramSelector program, const ProgramSlots& p, auto wanted) {
        // The second limit keeps the slot within the window table even if the count is larger.
        for (int slot = 0; slot < p.count && slot < kSlots; ++slot)
            if (wanted(p.items[size_t(slot)]) && playsAt(slot, day, minute))
                m.items.push_back({program, slot});
    };
    const auto all = [](const TheAnimationData&) { return true; };
    const auto ticked = [](const TheAnimationData& i) { return i.enabled; };
    const auto unticked = [](const TheAnimationData& i) { return !i.enabled; };
    // On duty, all standby items come first whatever their tick, followed by the unticked normal
    // items, as outside opening hours.
    if (m.mode == Mode::OnDuty)
        add(ProgramSelector::Standby, m_standby, all);
    // The plus signs turn both lambdas into plain function pointers, giving the two branches the
    // one type that the conditional needs.
    add(ProgramSelector::Normal, m_normal, m.mode == Mode::Open ? +ticked : +unticked);
    return m;
}

QVector<Span> ShowPlan::day(const QDate& d) const
{
    QVector<Span> spans;
    for (int i = 0; i < m_boundaries.size(); ++i) {
        const int from = m_boundaries[i];
        // Boundaries 0, 540 and 1020 give 0 – 540, 540 – 1020 and 1020 – 1440.
        const int to = i + 1 < m_boundaries.size() ? m_boundaries[i + 1] : kDay;
        // Nothing changes between two boundaries, so the first minute stands for the whole
        // stretch.
        const Moment m = at(d, from);
        // Boundaries are shared by all weekdays and items, so many change nothing on this day;
        // equal neighbours are joined.
        if (!spans.isEmpty() && spans.last().moment == m)
            spans.last().to = to;
        else
            spans.push_back({d, from, to, m});
    }
    return spans;
}

QVector<Span> ShowPlan::days(const QDate& first, int count) const
{
    QVector<Span> spans;
    // Spans are joined within a day only, so one that runs past midnight appears once for each
    // day. A count of zero or less gives an empty list.
    for (int i = 0; i < count; ++i)
        spans += day(first.addDays(i));
    return spans;
}

} // namespace velcrest::showplan
