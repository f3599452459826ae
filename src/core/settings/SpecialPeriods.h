#pragma once

#include "core/Result.h"

#include "core/config/IniFile.h"

#include <QDate>
#include <QString>
#include <array>

namespace velcrest {

// The standby program's three special periods: six points in time, point
// 2r−1 the start and point 2r the end of period r. Point i has a date and the
// fields 2i−1 (hour) and 2i (minute) of the twelve time fields.
class SpecialPeriods {
public:
    static constexpr int kPoints = 6;
    static constexpr int kFields = 12;
    static constexpr int kPeriods = 3;
    static constexpr int kSectionLength = 87;
    static constexpr int kTimenessLength = 72;
    static inline const QString kDateFormat = QStringLiteral("dd-MM-yyyy");

    enum class Status { Ok, NotSpecialPeriods, WrongLength, BadDate, BadField, BadFlag };
    using Outcome = Result<Status>;

    struct Point {
        QDate date;
        QString hour = QStringLiteral("00");
        QString minute = QStringLiteral("00");
    };

    SpecialPeriods();

    const Point& point(int i) const { return m_points[size_t(i - 1)]; }
    Point& point(int i) { return m_points[size_t(i - 1)]; }
    QString field(int n) const;
    bool periodOff(int r) const { return m_off[size_t(r - 1)]; }
    void setPeriodOff(int r, bool off) { m_off[size_t(r - 1)] = off; }
    // Whether period r has been given: off, or chosen since it was read, or
    // read with an end other than its start. One never given is zero-length
    // (start = end) and is shown as not set rather than as a moment.
    bool isSet(int r) const { return m_set[size_t(r - 1)] || periodOff(r); }
    // Takes each period's state from its values, as after reading them.
    void deriveSet();

    static int pointOf(int field) { return (field + 1) / 2; }
    static bool isStartPoint(int point) { return point % 2 == 1; }

    // [time] of tiaoping.ini. A date before today shows today; a stored date
    // that cannot be read also shows today and the result says BadDate, so
    // that the window can tell (the other points are still read). Unusable
    // time values take "00".
    [[nodiscard]] Outcome load(const IniFile& ini, const QDate& today);
    void save(IniFile& ini) const;

    QString timeSection() const;
    // Only a string holding "-" is taken; on any error nothing changes.
    [[nodiscard]] Outcome applyTimeSection(const QString& section);

    // 72 characters: each point as YYYYMMDD hh mm; a period that is off
    // repeats its start point as its end.
    QString timeness() const;

    // A value chosen from a pop-up list for field n: a start point also moves
    // its row's end time, then the ordering pass runs from the field's point.
    [[nodiscard]] bool setField(int n, const QString& value);
    // A date chosen in picker i, then the ordering pass from point i.
    void setDate(int i, const QDate& date);
    // Makes every point from n on no earlier than the point before it.
    void orderFrom(int n);

private:
    // Copies point a into point b when a is later than b.
    void compare(int a, int b);
    std::array<Point, kPoints> m_points;
    std::array<bool, kPeriods> m_off{};
    std::array<bool, kPeriods> m_set{};
};

} // namespace velcrest
