/*
 * Copies the stored brightness and schedule from the settings file into the send database, the
 * send history and the current time section of the state. The opening hours are read for both
 * programs because the history keeps them, while the hours data for the send depends on the
 * program.
 */
#include "core/settings/SendBuffer.h"

#include "core/config/IniFile.h"
#include "core/settings/Brightness.h"
#include "core/settings/OpeningHours.h"
#include "core/settings/SpecialPeriods.h"
#include "core/state/AppState.h"

namespace velcrest::sendbuffer {

void fillFromSettings(AppState& state, const IniFile& ini, ProgramSelector selector, const QDate& today)
{
    const int program = programIndex(selector);
    const BrightnessSetting b = brightness::read(ini, program);
    SendDatabase& db = state.send.database;
    db.Brightness = QString::fromLatin1(brightness::payload(b.code(), program));
    state.send.history.brightLevel = b.level;
    state.send.history.brightMode = b.mode;

    OpeningHours hours;
    hours.load(ini);
    state.send.history.lastOpeningHours = hours.timeSection();
    // TimeStop and TimeStart are written in this branch only; for the standby program they keep
    // what the state held before.
    if (program == 0) {
        db.Timeness = hours.timeness();
        db.TimeStop = hours.timeStop();
        db.TimeStart = hours.timeStart();
        state.programs.timeSection = state.send.history.lastOpeningHours;
    } else {
        SpecialPeriods periods;
        // A point that cannot be read goes out as today, as the window shows
        // it; telling the user is the window's business.
        (void)periods.load(ini, today);
        db.Timeness = periods.timeness();
        state.send.history.lastSpecialPeriods = periods.timeSection();
        state.programs.timeSection = state.send.history.lastSpecialPeriods;
    }
}

} // namespace velcrest::sendbuffer
