#pragma once

#include "core/state/ItemRecords.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

namespace velcrest {

// Where "now" comes from; the real one reads the PC clock.
using NowFunction = std::function<QDateTime()>;
NowFunction systemNow();

// Packed BCD of 0 … 99 (45 gives 0x45).
std::uint8_t toBcd(int value);
// The value of a packed-BCD byte; none when a nibble is not a decimal digit.
std::optional<int> fromBcd(std::uint8_t byte);

// The 13 data bytes of the clock command: seconds in BCD, then ASCII digits
// of year (last three), month, day, weekday (1 Monday … 7 Sunday), hour, minute.
QByteArray clockPayload(const QDateTime& moment);

// The day in three BCD bytes of a window (year − 2000, month, day) from `at`;
// invalid when they do not make a date.
QDate bcdDate(const std::array<std::uint8_t, 14>& bytes, int at);
// The day text of a date window (dates/datee), and its reading back.
QString dateWindowDayText(const QDate& date);
QDate parseDateWindowDay(const QString& text);

// Program-list captions read number ":" label, optionally after a date
// prefix "d/m To d/m  ". These give the item part and the prefix.
QString captionItemPart(const QString& caption);
QString captionDatePrefix(const QString& caption);
// The caption with the prefix of the window first … last (an earlier prefix replaced).
QString captionWithDateWindow(const QString& caption, const QDate& first, const QDate& last);

// Removes the date window of a slot (flag 0, bytes zero, days empty).
void clearDateWindow(TheDateAndTime& windows, int slot);

// The date-window dialog's state for one item: first and last day, start
// and end time, NON-STOP. The last day is kept once, so the calendar and the
// read-only field that show it never differ.
class DateWindowEditor {
public:
    // The days the dialog can represent (one BCD byte holds year − 2000).
    static QDate minimumDate() { return QDate(2000, 1, 1); }
    static QDate maximumDate() { return QDate(2099, 12, 31); }

    // Loads the item's window, or today … today 00:00 – 23:59 when it has none.
    void begin(const TheDateAndTime& windows, int slot, const QDate& today);

    QDate firstDay() const { return m_first; }
    QDate lastDay() const { return m_last; }
    bool nonStop() const { return m_nonStop; }
    // Edit1 … Edit4: start hour, start minute, end hour, end minute.
    QString time(int field) const { return m_time[size_t(field - 1)]; }

    // Clicking the first-day calendar: the last day follows it and the end
    // time collapses to the start time.
    void clickFirstDay(const QDate& day);
    // Clicking the last-day calendar: taken when not before the first day;
    // then a one-day window collapses the end time to the start time.
    void clickLastDay(const QDate& day);
    // A value for a time field under the ordering rules; false when dropped.
    [[nodiscard]] bool setTime(int field, const QString& value);
    // The NON-STOP choice; it goes into Ctimeflag at once. Clearing it
    // collapses the end time to the start time.
    void setNonStop(bool on, TheDateAndTime& windows);

    // "OK": writes the window into the slot (days, flag, bytes 0–9, Tanswer).
    void apply(TheDateAndTime& windows, int slot) const;
    QByteArray bytes() const;

private:
    QDate m_first;
    QDate m_last;
    std::array<QString, 4> m_time;
    bool m_nonStop = true;
};

} // namespace velcrest
