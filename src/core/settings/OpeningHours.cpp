/*
 * Holds a week of opening times as numbered text fields and converts them to and from the INI
 * file, the time-section string and the shorter strings for the hours and the switch-off. Loading
 * and applyTimeSection() check each value by itself and store the times as they come. The editing
 * calls setTime(), setClosed() and copyToFollowingDays() end in chooseOffHour(), which refits the
 * switch-off time to the week's closings and, through chooseOffMinute(), keeps the switch-on time
 * from being later than it.
 */
#include "core/settings/OpeningHours.h"

#include "core/settings/TimeText.h"

#include <algorithm>

namespace velcrest {

using timetext::number;
using timetext::pad2;

namespace {

const QString kSection = QStringLiteral("time");
// Both tables are indexed by valueOf(), so their order must stay start hour, start minute, end
// hour, end minute.
const char* const kValueKeys[4] = {"starth", "startm", "endh", "endm"};
const char* const kValueDefaults[4] = {"09", "00", "17", "00"};

QString fieldKey(int day, int period, int value)
{
    // Day 3, period 2, value 0 gives "starth3.2". load() and save() share this, so the keys cannot
    // drift apart.
    return QString::fromLatin1(kValueKeys[value]) + QString::number(day) + u'.' + QString::number(period);
}

QString readTime(const IniFile& ini, const QString& key, const QString& def, int max)
{
    // A single digit such as "9" is kept as it is; padding happens where the strings are built.
    const QString v = ini.readString(kSection, key, def).trimmed();
    return timetext::isValue(v, max) ? v : def;
}

} // namespace

OpeningHours::OpeningHours()
{
    // Both periods of each day start out as 09:00 – 17:00, the same defaults load() falls back to.
    for (int n = 1; n <= kFields; ++n)
        m_fields[size_t(n - 1)] = QString::fromLatin1(kValueDefaults[valueOf(n)]);
}

int OpeningHours::value(int n) const
{
    return number(field(n)).value_or(0); // a field that is not a number counts as 0
}

void OpeningHours::load(const IniFile& ini)
{
    // Fields are set directly, without the ordering of setTime(), so a day's times may be out of
    // order after loading.
    for (int day = 1; day <= kDays; ++day) {
        for (int period = 1; period <= 2; ++period)
            for (int v = 0; v < 4; ++v)
                setField(fieldNumber(day, period, v),
                         readTime(ini, fieldKey(day, period, v), QString::fromLatin1(kValueDefaults[v]),
                                  v % 2 == 0 ? 23 : 59));
        setNonStop(day, ini.readBool(kSection, QStringLiteral("non-stop") + QString::number(day), false));
    }
    switchOff = ini.readBool(kSection, QStringLiteral("NormalCheck"), false);
    offHour = readTime(ini, QStringLiteral("NormalCloseth"), QStringLiteral("18"), 23);
    offMinute = readTime(ini, QStringLiteral("NormalClosetm"), QStringLiteral("00"), 59);
    onHour = readTime(ini, QStringLiteral("NormalStartth"), QStringLiteral("09"), 23);
    onMinute = readTime(ini, QStringLiteral("NormalStarttm"), QStringLiteral("00"), 59);
}

void OpeningHours::save(IniFile& ini) const
{
    for (int day = 1; day <= kDays; ++day) {
        for (int period = 1; period <= 2; ++period)
            for (int v = 0; v < 4; ++v)
                ini.writeString(kSection, fieldKey(day, period, v), field(fieldNumber(day, period, v)));
        ini.writeBool(kSection, QStringLiteral("non-stop") + QString::number(day), nonStop(day));
    }
    ini.writeBool(kSection, QStringLiteral("NormalCheck"), switchOff);
    ini.writeString(kSection, QStringLiteral("NormalCloseth"), offHour);
    ini.writeString(kSection, QStringLiteral("NormalClosetm"), offMinute);
    ini.writeString(kSection, QStringLiteral("NormalStartth"), onHour);
    ini.writeString(kSection, QStringLiteral("NormalStarttm"), onMinute);
}

bool OpeningHours::applyMainNonStop(bool boxChecked)
{
    // With Monday off and the box checked, every day is cleared and false is returned; when the
    // two agree, the other days keep their own flags.
    const bool monday = nonStop(1);
    if (monday != boxChecked)
        setAllNonStop(monday);
    return monday;
}

QString OpeningHours::timeSection() const
{
    QString s;
    s.reserve(kSectionLength);
    // The 56 fields take characters 1 to 112, the day flags 113 to 119, the switch-off flag 120
    // and its four values 121 to 128. Each value must be exactly two characters, or all that
    // follow would shift.
    for (int n = 1; n <= kFields; ++n)
        s += pad2(field(n));
    for (int day = 1; day <= kDays; ++day)
        s += nonStop(day) ? u'1' : u'0';
    s += switchOff ? u'1' : u'0';
    s += pad2(offHour) + pad2(offMinute) + pad2(onHour) + pad2(onMinute);
    return s;
}

Result<OpeningHours::SectionStatus> OpeningHours::applyTimeSection(const QString& section)
{
    if (section.size() != kSectionLength)
        return Result<SectionStatus>::failure(SectionStatus::WrongLength, section);
    // Positions count from 1, as in the layout: field n starts at 2n − 1, so field 56 is at 111
    // and 112.
    auto two = [&section](int pos) { return section.mid(pos - 1, 2); };
    auto flag = [&section](int pos) { return section.at(pos - 1); };
    // Everything is checked before the first field is written; that is what leaves the object
    // unchanged on failure.
    for (int n = 1; n <= kFields; ++n)
        if (!timetext::isValue(two(2 * n - 1), isHourField(n) ? 23 : 59))
            return Result<SectionStatus>::failure(SectionStatus::BadField, section);
    for (int pos = 113; pos <= 120; ++pos)
        if (flag(pos) != u'0' && flag(pos) != u'1')
            return Result<SectionStatus>::failure(SectionStatus::BadFlag, section);
    // Steps of two alternate hour and minute: 121 and 125 are hours, 123 and 127 minutes.
    for (int pos = 121; pos <= 127; pos += 2)
        if (!timetext::isValue(two(pos), (pos - 121) % 4 == 0 ? 23 : 59))
            return Result<SectionStatus>::failure(SectionStatus::BadField, section);

    for (int n = 1; n <= kFields; ++n)
        setField(n, two(2 * n - 1));
    for (int day = 1; day <= kDays; ++day)
        setNonStop(day, flag(112 + day) == u'1');
    switchOff = flag(120) == u'1';
    offHour = two(121);
    offMinute = two(123);
    onHour = two(125);
    onMinute = two(127);
    return Result<SectionStatus>::success();
}

QString OpeningHours::timeness() const
{
    QString s;
    s.reserve(kTimenessLength);
    for (int day = 1; day <= kDays; ++day) {
        if (nonStop(day)) {
            // Stands for 00:00 – 23:59 and 23:59 – 00:00. It has the same 16 characters as two
            // ordinary periods, so the total stays 7 × 16 = 112. The day's stored times are not
            // touched.
            s += QStringLiteral("0000235923590000");
            continue;
        }
        for (int period = 1; period <= 2; ++period)
            for (int v = 0; v < 4; ++v)
                s += pad2(field(fieldNumber(day, period, v)));
    }
    return s;
}

QString OpeningHours::timeStop() const
{
    // "2400" is no time of day and stands for no switching; timeStart() returns the same.
    return switchOff ? pad2(offHour) + pad2(offMinute) : QStringLiteral("2400");
}

QString OpeningHours::timeStart() const
{
    return switchOff ? pad2(onHour) + pad2(onMinute) : QStringLiteral("2400");
}

namespace {

// The grid field numbers of a day's four times, hour then minute.
std::array<std::pair<int, int>, 4> dayTimes(int day)
{
    // The periods lie 28 fields apart, so Monday's pairs are 1/2, 3/4, 29/30 and 31/32.
    const int f = OpeningHours::fieldNumber(day, 1, 0), s = OpeningHours::fieldNumber(day, 2, 0);
    return {{{f, f + 1}, {f + 2, f + 3}, {s, s + 1}, {s + 2, s + 3}}};
}

} // namespace

bool OpeningHours::setTime(int n, const QString& chosen)
{
    if (n < 1 || n > kFields)
        return false;
    const bool hourField = isHourField(n);
    const std::optional<int> chosenValue = number(chosen);
    if (!chosenValue || *chosenValue > (hourField ? 23 : 59))
        return false;
    const int v = *chosenValue;
    const auto times = dayTimes(dayOf(n));
    // The time's place in the day, 0 to 3: field 31 is period 2, value 2, which gives 1 × 2 + 1 =
    // 3.
    const int index = (periodOf(n) - 1) * 2 + valueOf(n) / 2;
    auto minutes = [this](std::pair<int, int> t) { return value(t.first) * 60 + value(t.second); };

    // The latest of the earlier times is the floor.
    int floor = 0;
    // Takes the maximum rather than just the previous time, because loaded times need not be in
    // order.
    for (int i = 0; i < index; ++i)
        floor = std::max(floor, minutes(times[size_t(i)]));
    int hour = value(times[size_t(index)].first), minute = value(times[size_t(index)].second);
    if (hourField) {
        // With a floor of 12:30, hour 11 is refused, while hour 12 with minute 00 is taken and
        // becomes 12:30.
        if (v < floor / 60)
            return false;
        hour = v;
        if (hour * 60 + minute < floor)
            minute = floor % 60;
    } else {
        if (hour * 60 + v < floor)
            return false;
        minute = v;
    }
    const int chosenTime = hour * 60 + minute;
    // After 13:00 is chosen for the first closing, a second opening of 12:00 moves to 13:00 and a
    // second closing of 18:00 stays.
    for (int i = index; i < 4; ++i) {
        const auto t = times[size_t(i)];
        if (i == index || minutes(t) < chosenTime) {
            setField(t.first, pad2(hour));
            setField(t.second, pad2(minute));
        }
    }
    // Zero asks for no particular hour, so the latest closing of the week decides.
    chooseOffHour(0);
    return true;
}

bool OpeningHours::closed(int day) const
{
    for (const auto& t : dayTimes(day))
        if (value(t.first) != 0 || value(t.second) != 0)
            return false;
    return true;
}

void OpeningHours::setClosed(int day, bool close)
{
    // Closing a closed day again must do nothing, or the kept times would be overwritten with 00.
    if (close == closed(day))
        return;
    const auto times = dayTimes(day);
    auto& kept = m_beforeClosing[size_t(day - 1)];
    for (size_t i = 0; i < 8; ++i) {
        // Even places are hours and odd ones minutes, in the order of dayTimes(); keeping and
        // restoring rely on the same order.
        const int n = i % 2 ? times[i / 2].second : times[i / 2].first;
        if (close) {
            kept[i] = field(n);
            setField(n, QStringLiteral("00"));
        } else {
            setField(n, kept[i].isEmpty() ? QString::fromLatin1(kValueDefaults[valueOf(n)]) : kept[i]);
        }
    }
    chooseOffHour(0);
}

int OpeningHours::copyToFollowingDays(int day)
{
    int copied = 0;
    for (int to = day + 1; to <= kDays; ++to) {
        // Closed days are skipped and not counted. From day 7 there is nothing to follow, and 0 is
        // returned.
        if (closed(to))
            continue;
        for (int period = 1; period <= 2; ++period)
            for (int v = 0; v < 4; ++v)
                setField(fieldNumber(to, period, v), field(fieldNumber(day, period, v)));
        ++copied;
    }
    chooseOffHour(0);
    return copied;
}

void OpeningHours::chooseOffHour(int hour)
{
    // The given hour can only raise the result: with closings at 18 and 20, asking for 19 gives 20
    // and asking for 22 gives 22. Only the second period's closing counts.
    int latest = hour;
    for (int day = 1; day <= kDays; ++day)
        latest = std::max(latest, value(fieldNumber(day, 2, 2)));
    offHour = pad2(std::clamp(latest, 0, 23));
    chooseOffMinute(0);
}

// In the switch-off and switch-on times a field that is not a number comes
// before every number: std::optional orders none first, and none equals none.

void OpeningHours::chooseOffMinute(int minute)
{
    const std::optional<int> hour = number(offHour);
    int latest = minute;
    // Only closings within the off hour set a minimum minute: with off hour 20 and closings 20:15,
    // 20:30 and 18:45, the minimum is 30.
    for (int day = 1; day <= kDays; ++day)
        if (hour && value(fieldNumber(day, 2, 2)) == *hour)
            latest = std::max(latest, value(fieldNumber(day, 2, 3)));
    offMinute = pad2(std::clamp(latest, 0, 59));
    const std::optional<int> onH = number(onHour), onM = number(onMinute), offM = number(offMinute);
    // A switch-on later than the switch-off is pulled back to it: off 20:30 turns on 22:00 into
    // 20:30, while on 09:00 stays.
    if (hour < onH || (hour == onH && offM < onM)) {
        onHour = offHour;
        onMinute = offMinute;
    }
}

void OpeningHours::chooseOnHour(int hour)
{
    // No off hour to stay before: the earliest hour.
    const std::optional<int> off = number(offHour);
    onHour = pad2(off ? std::clamp(std::min(hour, *off), 0, 23) : 0);
    chooseOnMinute(0);
}

void OpeningHours::chooseOnMinute(int minute)
{
    minute = std::clamp(minute, 0, 59);
    // In an earlier hour any minute is allowed; in the off hour the off minute is the limit, so
    // with off 20:30 and on hour 20, minute 45 becomes 30.
    if (number(onHour) < number(offHour))
        onMinute = pad2(minute);
    else // no off minute to stay before: the earliest minute
        onMinute = pad2(std::min(minute, number(offMinute).value_or(0)));
}

} // namespace velcrest
