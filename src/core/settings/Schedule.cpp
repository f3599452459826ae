/*
 * Turns a program's schedule into its text form and stores such a text back in the settings file.
 * Both functions branch on isStandby: the standby program goes through SpecialPeriods, the other
 * through OpeningHours, and those classes do the parsing and formatting. store loads the current
 * values, applies the text, saves into the IniFile and only then writes it to disk.
 */
#include "core/settings/Schedule.h"

#include "core/config/IniFile.h"
#include "core/settings/OpeningHours.h"
#include "core/settings/SpecialPeriods.h"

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

StoreResult store(const QString& tiaopingPath, ProgramSelector selector, const QString& section, const QDate& today)
{
    if (section.trimmed().isEmpty())
        return StoreResult::failure(StoreStatus::Empty);
    IniFile ini(tiaopingPath);
    if (!isStandby(selector)) {
        OpeningHours hours;
        hours.load(ini);
        // A refused section returns before ini.save(), so the file on disk keeps its old schedule.
        if (!hours.applyTimeSection(section).ok())
            return StoreResult::failure(StoreStatus::Unreadable, section);
        hours.save(ini);
    } else {
        SpecialPeriods periods;
        (void)periods.load(ini, today); // replaced just below: how well they read does not matter
        if (!periods.applyTimeSection(section).ok())
            return StoreResult::failure(StoreStatus::Unreadable, section);
        periods.save(ini);
    }
    const IniFile::Saved saved = ini.save();
    if (!saved.ok())
        return StoreResult::failure(StoreStatus::Unwritable, saved.message());
    return StoreResult::success();
}

} // namespace velcrest::schedule
