#pragma once

#include <QString>

namespace velcrest::upgrade {

// The name shown for a device version (the integer part is the build date
// YYMMDD). Crosses whose serial contains "BC" have their own two names.
QString versionName(double version, const QString& serial);

// A version name as a number: the dots removed, the blank read as the
// decimal point ("6.0.00 150606" → 6000.150606). 0 for an empty name.
double comparableValue(const QString& name);

// Whether a cross may take a package; Unknown while its version is not known.
enum class Compatibility { Unknown, Yes, No };

// Whether a cross on currentName may take packageName.
Compatibility compatibility(const QString& currentName, const QString& packageName);
// As the upgrade list shows it: "YES", "NO", or nothing.
QString compatibilityText(Compatibility compatibility);

// The upload leaves the firmware alone for crosses at 6.2.20 or later.
bool firmwareAlreadyCurrent(double currentComparable);

} // namespace velcrest::upgrade
