#pragma once

#include "core/Result.h"
#include "core/state/Selectors.h"

#include <QDate>
#include <QString>

namespace velcrest {

class IniFile;

// A program's schedule in text form: the opening hours of the normal program,
// the special periods of the standby one, as tiaoping.ini holds them.
namespace schedule {

// What became of a schedule handed over to be stored.
enum class StoreStatus {
    Stored,     // the opening hours or special periods now are the given ones
    Empty,      // an empty schedule: the settings are kept
    Unreadable, // it could not be read: the settings are kept
    Unwritable, // read, but the settings file could not be written
};
using StoreResult = Result<StoreStatus>;

// The schedule as the window shows it (a date that cannot be read shows today).
QString sectionOf(const IniFile& ini, ProgramSelector selector, const QDate& today);
// Stores a schedule in the settings file, as if typed in its window.
[[nodiscard]] StoreResult store(const QString& tiaopingPath, ProgramSelector selector, const QString& section,
                                const QDate& today);

} // namespace schedule
} // namespace velcrest
