#include "settings/Schedule.h"

#include "config/IniFile.h"
#include "settings/OpeningHours.h"
#include "settings/SpecialPeriods.h"

namespace velcrest::schedule {

QString sectionOf(const IniFile& ini, ProgramSelector selector, const QDate& today)
{
    if (!isStandby(selector)) {
        OpeningHours hours;
        hours.load(ini);
        return hours.timeSection();
    }
    SpecialPeriods periods;
    (void)periods.load(ini, today); // a bad date reads as today, as the window shows it
    return periods.timeSection();
}

Stored store(const QString& tiaopingPath, ProgramSelector selector, const QString& section, const QDate& today)
{
    if (section.trimmed().isEmpty())
        return Stored::None;
    IniFile ini(tiaopingPath);
    if (!isStandby(selector)) {
        OpeningHours hours;
        hours.load(ini);
        if (hours.applyTimeSection(section) != OpeningHours::SectionStatus::Ok)
            return Stored::Unreadable;
        hours.save(ini);
    } else {
        SpecialPeriods periods;
        (void)periods.load(ini, today); // replaced just below: how well they read does not matter
        if (periods.applyTimeSection(section) != SpecialPeriods::Status::Ok)
            return Stored::Unreadable;
        periods.save(ini);
    }
    return ini.save() ? Stored::Stored : Stored::Unwritable;
}

} // namespace velcrest::schedule
