#pragma once

#include "core/state/ItemRecords.h"
#include "core/settings/OpeningHours.h"
#include "core/settings/SpecialPeriods.h"
#include "core/state/Selectors.h"
#include "core/config/IniFile.h"

#include <QDate>
#include <QDateTime>
#include <QVector>
#include <array>

namespace velcrest {

class AppState;
class IniFile;

// What the programs and their schedules ask the cross to show, moment by
// moment: the opening hours with their switch-off time, the tick boxes of the
// normal program, the special periods and each item's show dates together.
//
// The readings, in order of precedence:
// - inside a special period the cross is on duty: the standby program plays,
//   then the normal program's unticked items, whatever the hours and the
//   switch-off time say (the periods replace the weekly hours);
// - between the switch-off and the switch-on time it is dark (equal times
//   never darken it);
// - during the day's opening periods (all day when non-stop) the normal
//   program's ticked items play;
// - otherwise the normal program's unticked items play.
// An item with show dates plays only inside them; the dates of a slot hold
// for that slot of both programs. An end at 23:59 means the end of the day;
// a daily range whose start and end are equal means the whole day.
namespace showplan {

enum class Mode { Open, Outside, OnDuty, Dark };

struct Item {
    ProgramSelector program = ProgramSelector::Normal;
    int slot = 0;
    bool operator==(const Item& o) const { return program == o.program && slot == o.slot; }
};

struct Moment {
    Mode mode = Mode::Outside;
    QVector<Item> items;
    bool operator==(const Moment& o) const { return mode == o.mode && items == o.items; }
    bool operator!=(const Moment& o) const { return !(*this == o); }
};

// One stretch of a day in which nothing changes; minutes from midnight, `to`
// is excluded and may be 1440.
struct Span {
    QDate day;
    int from = 0;
    int to = 0;
    Moment moment;
};

class ShowPlan {
public:
    ShowPlan(const ProgramSlots& normal, const ProgramSlots& standby, const TheDateAndTime& windows,
             const OpeningHours& hours, const SpecialPeriods& periods);
    // The programs as composed, the hours and periods as stored in the settings
    // (past periods stay in the past).
    static ShowPlan fromSettings(const AppState& state, const IniFile& tiaoping);

    Moment at(const QDate& day, int minute) const;
    Moment at(const QDateTime& moment) const { return at(moment.date(), minuteOf(moment.time())); }
    // The stretches of one day, and of `count` days from `first`.
    QVector<Span> day(const QDate& day) const;
    QVector<Span> days(const QDate& first, int count) const;

    static int minuteOf(const QTime& t) { return t.hour() * 60 + t.minute(); }

private:
    // Minutes counted from a fixed day, so spans across midnight compare simply.
    using Stamp = qint64;
    struct Range {
        Stamp from = 0;
        Stamp to = 0;
    };
    struct Window {
        bool set = false;
        bool continuous = false;
        QDate first, last;
        int start = 0, end = 0; // minutes; end may be 1440
    };
    static Stamp stamp(const QDate& day, int minute) { return day.toJulianDay() * 1440 + minute; }
    bool open(const QDate& day, int minute) const;
    bool dark(int minute) const;
    bool onDuty(Stamp t) const;
    bool playsAt(int slot, const QDate& day, int minute) const;

    const ProgramSlots& m_normal;
    const ProgramSlots& m_standby;
    std::array<QVector<std::pair<int, int>>, 7> m_openings; // by weekday, Monday first
    bool m_switchOff = false;
    int m_off = 0;
    int m_on = 0;
    QVector<Range> m_duty;
    std::array<Window, kSlots> m_windows;
    QVector<int> m_boundaries; // every minute of a day at which something may change
};

} // namespace showplan
} // namespace velcrest
