#pragma once

#include "core/state/Selectors.h"

#include <QDate>

namespace velcrest {

class AppState;
class IniFile;

namespace sendbuffer {

// Fills the send buffer and the history's settings for a send of the program
// `selector` from tiaoping.ini, as the brightness and
// the opening-hours or special-periods windows store them on "OK": the
// brightness command, the hours data (opening hours with the stop and start
// times, or special periods), the brightness level and mode, and the
// time-section string.
void fillFromSettings(AppState& state, const IniFile& ini, ProgramSelector selector, const QDate& today);

} // namespace sendbuffer
} // namespace velcrest
