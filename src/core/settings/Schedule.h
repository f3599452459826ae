#pragma once

#include "state/Selectors.h"

#include <QDate>
#include <QString>

namespace velcrest {

class IniFile;

// A program's schedule in text form: the opening hours of the normal program,
// the special periods of the standby one, as tiaoping.ini holds them.
namespace schedule {

// What became of a schedule handed over to be stored.
enum class Stored {
    None,       // an empty schedule: the settings are kept
    Stored,     // the opening hours or special periods now are the given ones
    Unreadable, // it could not be read: the settings are kept
    Unwritable, // read, but the settings file could not be written
};

// The schedule as the window shows it (a date that cannot be read shows today).
QString sectionOf(const IniFile& ini, ProgramSelector selector, const QDate& today);
// Stores a schedule in the settings file, as if typed in its window.
Stored store(const QString& tiaopingPath, ProgramSelector selector, const QString& section, const QDate& today);

} // namespace schedule
} // namespace velcrest
