/*
 * Holds three start and end periods and converts them between the [time] section of the settings,
 * an 87-character section string and a 72-character output string. load and applyTimeSection fill
 * the points and off flags, then call deriveSet to work out which periods count as given; neither
 * runs the ordering pass. setField and setDate change one point, mark its period as given and call
 * orderFrom, which pushes later points forward where needed. Points, fields and periods are
 * numbered from 1, and the accessors do not check the range.
 */
#include "core/settings/SpecialPeriods.h"

#include "core/settings/TimeText.h"

namespace velcrest {

using timetext::pad2;

namespace {

const QString kSection = QStringLiteral("time");

QString yearKey(int i)
{
    return QStringLiteral("SpecialTimeYear") + QString::number(i);
}
QString timeKey(int n)
{
    return QStringLiteral("SpecialTime") + QString::number(n);
}
QString checkKey(int r)
{
    return QStringLiteral("SpecialTimeCheck") + QString::number(r);
}

QDate parseDate(const QString& text)
{
    // The length test lets only the full ten-character form reach the parser; callers recognise a
    // failure by the invalid date.
    if (text.size() != 10)
        return {};
    return QDate::fromString(text, SpecialPeriods::kDateFormat);
}

int minutesOf(const SpecialPeriods::Point& p)
{
    // A field that is not a number counts as 0.
    return timetext::number(p.hour).value_or(0) * 60 + timetext::number(p.minute).value_or(0);
}

} // namespace

SpecialPeriods::SpecialPeriods() = default;

QString SpecialPeriods::field(int n) const
{
    const Point& p = point(pointOf(n));
    return n % 2 == 1 ? p.hour : p.minute;
}

SpecialPeriods::Outcome SpecialPeriods::load(const IniFile& ini, const QDate& today)
{
    Status status = Status::Ok;
    for (int i = 1; i <= kPoints; ++i) {
        const QString stored = ini.readString(kSection, yearKey(i));
        // An empty date becomes today without an error; text that cannot be parsed also becomes
        // today but sets BadDate.
        QDate d = stored.isEmpty() ? today : parseDate(stored.trimmed());
        if (!d.isValid()) {
            status = Status::BadDate;
            d = today;
        }
        point(i).date = d < today ? today : d;
    }
    for (int n = 1; n <= kFields; ++n) {
        const QString v = ini.readString(kSection, timeKey(n), QStringLiteral("00")).trimmed();
        // Odd fields are hours and even ones minutes: fields 3 and 4 both belong to point 2. A
        // single digit such as "7" is kept unpadded, and timeSection and timeness pad it later.
        Point& p = point(pointOf(n));
        (n % 2 == 1 ? p.hour : p.minute) = timetext::isValue(v, n % 2 == 1 ? 23 : 59) ? v : QStringLiteral("00");
    }
    for (int r = 1; r <= kPeriods; ++r)
        setPeriodOff(r, ini.readString(kSection, checkKey(r), QStringLiteral("0")).trimmed() == u"1");
    deriveSet();
    if (status != Status::Ok)
        return Outcome::failure(status, QStringLiteral("a special-period date cannot be read"));
    return Outcome::success();
}

void SpecialPeriods::deriveSet()
{
    for (int r = 1; r <= kPeriods; ++r) {
        const Point& start = point(2 * r - 1);
        const Point& end = point(2 * r);
        // Times are compared as minutes, not as text, so "8" and "08" on the same date leave the
        // period not set.
        m_set[size_t(r - 1)] = start.date != end.date || minutesOf(start) != minutesOf(end);
    }
}

void SpecialPeriods::save(IniFile& ini) const
{
    for (int i = 1; i <= kPoints; ++i)
        ini.writeString(kSection, yearKey(i), point(i).date.toString(kDateFormat));
    for (int n = 1; n <= kFields; ++n)
        ini.writeString(kSection, timeKey(n), field(n));
    for (int r = 1; r <= kPeriods; ++r)
        ini.writeString(kSection, checkKey(r), periodOff(r) ? QStringLiteral("1") : QStringLiteral("0"));
}

QString SpecialPeriods::timeSection() const
{
    // The layout is 60 characters of dates, 24 of times and 3 flags. An invalid date would add
    // nothing and shift the rest, so the points need valid dates first.
    QString s;
    s.reserve(kSectionLength);
    for (int i = 1; i <= kPoints; ++i)
        s += point(i).date.toString(kDateFormat);
    for (int n = 1; n <= kFields; ++n)
        s += pad2(field(n));
    for (int r = 1; r <= kPeriods; ++r)
        s += periodOff(r) ? u'1' : u'0';
    return s;
}

SpecialPeriods::Outcome SpecialPeriods::applyTimeSection(const QString& section)
{
    if (!section.contains(u'-'))
        return Outcome::failure(Status::NotSpecialPeriods, section);
    if (section.size() != kSectionLength)
        return Outcome::failure(Status::WrongLength, section);
    // Dates wait in a local array until the fields and flags have passed too, which is what leaves
    // the object unchanged on an error.
    std::array<QDate, kPoints> dates;
    for (int i = 1; i <= kPoints; ++i) {
        dates[size_t(i - 1)] = parseDate(section.mid((i - 1) * 10, 10));
        if (!dates[size_t(i - 1)].isValid())
            return Outcome::failure(Status::BadDate, section);
    }
    // Field n starts at 60 + 2(n − 1), so field 12 takes positions 82 and 83 and the flags follow
    // at 84 to 86.
    for (int n = 1; n <= kFields; ++n)
        if (!timetext::isValue(section.mid(60 + (n - 1) * 2, 2), n % 2 == 1 ? 23 : 59))
            return Outcome::failure(Status::BadField, section);
    for (int r = 1; r <= kPeriods; ++r)
        if (section.at(83 + r) != u'0' && section.at(83 + r) != u'1')
            return Outcome::failure(Status::BadFlag, section);

    // Past dates are kept here, whereas load raises them to today.
    for (int i = 1; i <= kPoints; ++i)
        point(i).date = dates[size_t(i - 1)];
    for (int n = 1; n <= kFields; ++n) {
        Point& p = point(pointOf(n));
        (n % 2 == 1 ? p.hour : p.minute) = section.mid(60 + (n - 1) * 2, 2);
    }
    for (int r = 1; r <= kPeriods; ++r)
        setPeriodOff(r, section.at(83 + r) == u'1');
    deriveSet();
    return Outcome::success();
}

QString SpecialPeriods::timeness() const
{
    QString s;
    s.reserve(kTimenessLength);
    for (int i = 1; i <= kPoints; ++i) {
        // End point 4 belongs to period 4 / 2 = 2 and is replaced by point 3 in the output only;
        // the stored end survives for when the period is switched on again.
        const bool endOfOffPeriod = !isStartPoint(i) && periodOff(i / 2);
        const Point& p = endOfOffPeriod ? point(i - 1) : point(i);
        s += p.date.toString(QStringLiteral("yyyyMMdd")) + pad2(p.hour) + pad2(p.minute);
    }
    return s;
}

bool SpecialPeriods::setField(int n, const QString& value)
{
    if (n < 1 || n > kFields || !timetext::isValue(value, n % 2 == 1 ? 23 : 59))
        return false;
    const int i = pointOf(n);
    Point& p = point(i);
    (n % 2 == 1 ? p.hour : p.minute) = pad2(value);
    // The end takes both hour and minute from the start but keeps its own date, which may be a
    // later day.
    if (isStartPoint(i)) {
        point(i + 1).hour = p.hour;
        point(i + 1).minute = p.minute;
    }
    // Points 3 and 4 both give index 1. The flag marks the choice itself, so it holds even when
    // start and end are equal.
    m_set[size_t((i + 1) / 2 - 1)] = true;
    orderFrom(i);
    return true;
}

void SpecialPeriods::setDate(int i, const QDate& date)
{
    if (i < 1 || i > kPoints || !date.isValid())
        return;
    point(i).date = date;
    m_set[size_t((i + 1) / 2 - 1)] = true;
    orderFrom(i);
}

void SpecialPeriods::orderFrom(int n)
{
    // Points before n keep their values. With points 1 to 4 on 10, 12, 15 and 25 May, moving point
    // 2 to 20 May lifts point 3 to 20 May and leaves point 4 alone.
    for (int i = std::max(1, n); i <= kPoints; ++i) {
        if (i < kPoints)
            compare(i, i + 1);
        if (i > 1)
            compare(i - 1, i);
    }
}

void SpecialPeriods::compare(int a, int b)
{
    const Point& pa = point(a);
    Point& pb = point(b);
    const bool later = pa.date > pb.date || (pa.date == pb.date && minutesOf(pa) > minutesOf(pb));
    if (later)
        pb = pa;
}

} // namespace velcrest
