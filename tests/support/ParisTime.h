#pragma once

#include <QByteArray>
#include <QTimeZone>
#include <QtTest>

#include <ctime>

namespace velcrest::test {

// The rota tests read their times as Paris time, whatever the machine's zone. On Windows
// the C library would read TZ in its own format: there the zone is the system's, which the
// Windows test run sets to Paris; a run in another zone skips.
inline bool useParisTime()
{
#ifdef Q_OS_WIN
    qunsetenv("TZ");
    _tzset();
    return QTimeZone::systemTimeZoneId() == "Europe/Paris";
#else
    qputenv("TZ", "Europe/Paris");
    tzset();
    return true;
#endif
}

} // namespace velcrest::test
