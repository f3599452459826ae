#pragma once

#include "core/Result.h"

#include "core/config/IniFile.h"

#include <QString>
#include <array>

namespace velcrest {

// The weekly opening hours of the normal program: two periods a day, a
// non-stop flag per day, and the daily switch-off and switch-on times.
//
// The grid fields are numbered 1 … 56 as the window shows them: for day d
// (1 Monday … 7 Sunday) the first period is 4d−3 … 4d (start hour, start
// minute, end hour, end minute), the second period 28 more. Odd numbers are
// hours, even numbers minutes. Values are decimal text; one read from the
// INI file may have a single digit and is padded wherever it is sent.
class OpeningHours {
public:
    static constexpr int kFields = 56;
    static constexpr int kDays = 7;
    static constexpr int kSectionLength = 128;
    static constexpr int kTimenessLength = 112;

    enum class SectionStatus { Ok, WrongLength, BadField, BadFlag };

    OpeningHours();

    static int fieldNumber(int day, int period, int value) { return (period - 1) * 28 + 4 * day - 3 + value; }
    static int dayOf(int field) { return ((field - 1) % 28) / 4 + 1; }
    static int periodOf(int field) { return field > 28 ? 2 : 1; }
    // 0 start hour, 1 start minute, 2 end hour, 3 end minute
    static int valueOf(int field) { return (field - 1) % 4; }
    static bool isHourField(int field) { return field % 2 == 1; }

    QString field(int n) const { return m_fields[size_t(n - 1)]; }
    void setField(int n, const QString& v) { m_fields[size_t(n - 1)] = v; }
    bool nonStop(int day) const { return m_nonStop[size_t(day - 1)]; }
    void setNonStop(int day, bool on) { m_nonStop[size_t(day - 1)] = on; }
    void setAllNonStop(bool on) { m_nonStop.fill(on); }

    // Switch-off option and its four fields (hour:minute off, hour:minute on).
    bool switchOff = false;
    QString offHour = QStringLiteral("18");
    QString offMinute = QStringLiteral("00");
    QString onHour = QStringLiteral("09");
    QString onMinute = QStringLiteral("00");

    // [time] of tiaoping.ini. A value that is missing, not a number or out of
    // range takes the default.
    void load(const IniFile& ini);
    void save(IniFile& ini) const;

    // The Non-Stop box follows Monday's flag; when that changes the box, the
    // box's new state goes to every day. Returns the box's new state.
    bool applyMainNonStop(bool boxChecked);

    // The 128-character time-section string.
    QString timeSection() const;
    // Takes a time-section string; on any error nothing changes.
    [[nodiscard]] Result<SectionStatus> applyTimeSection(const QString& section);

    QString timeness() const;
    QString timeStop() const;
    QString timeStart() const;

    // A value chosen for a grid field. The day's four times (first opening,
    // first closing, second opening, second closing) stay in that order:
    // - a time is never set before an earlier time of its day: such a choice
    //   is refused and nothing changes. Choosing an hour keeps the minute,
    //   raised to the earlier time's when both fall in the same hour, so a
    //   time is entered hour first, then minute;
    // - a later time of the day that is now before the chosen one moves up
    //   to it; the others stay.
    // Then the switch-off time follows the week's latest closing. An empty
    // or unusable value is refused. True when the field took the value.
    [[nodiscard]] bool setTime(int field, const QString& value);

    // A closed day's four times are all 00:00, which is what the crosses
    // receive for a day without opening hours.
    bool closed(int day) const;
    // Closing keeps the day's times to give them back on reopening; a day
    // never seen open in this run reopens with the fresh-installation hours.
    void setClosed(int day, bool closed);
    // The day's times go to every following day of the week that is not
    // closed. Returns how many days took them.
    int copyToFollowingDays(int day);

    // The switch-off and switch-on clamps (hour 0…23, minute 0…55).
    void chooseOffHour(int hour);
    void chooseOffMinute(int minute);
    void chooseOnHour(int hour);
    void chooseOnMinute(int minute);

private:
    int value(int n) const;
    std::array<QString, kFields> m_fields;
    std::array<bool, kDays> m_nonStop{};
    std::array<std::array<QString, 8>, kDays> m_beforeClosing{}; // empty until a day is closed
};

} // namespace velcrest
