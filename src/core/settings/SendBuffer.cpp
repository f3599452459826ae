#include "settings/SendBuffer.h"

#include "config/IniFile.h"
#include "settings/Brightness.h"
#include "settings/OpeningHours.h"
#include "settings/SpecialPeriods.h"
#include "state/AppState.h"

namespace velcrest::sendbuffer {

void fillFromSettings(AppState& state, const IniFile& ini, ProgramSelector selector, const QDate& today)
{
    const int program = programIndex(selector);
    const BrightnessSetting b = brightness::read(ini, program);
    SendDatabase& db = state.sendDatabase;
    db.Brightness = QString::fromLatin1(brightness::payload(b.code(), program));
    state.history.brightLevel = b.level;
    state.history.brightMode = b.mode;

    OpeningHours hours;
    hours.load(ini);
    state.history.lastOpeningHours = hours.timeSection();
    if (program == 0) {
        db.Timeness = hours.timeness();
        db.TimeStop = hours.timeStop();
        db.TimeStart = hours.timeStart();
        state.timeSection = state.history.lastOpeningHours;
    } else {
        SpecialPeriods periods;
        // A point that cannot be read goes out as today, as the window shows
        // it; telling the user is the window's business.
        (void)periods.load(ini, today);
        db.Timeness = periods.timeness();
        state.history.lastSpecialPeriods = periods.timeSection();
        state.timeSection = state.history.lastSpecialPeriods;
    }
}

} // namespace velcrest::sendbuffer
