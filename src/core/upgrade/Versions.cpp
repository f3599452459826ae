/*
 * Turns build numbers into version names and compares those names to decide on an upgrade.
 * versionName() makes names such as "6.2.20 190825", and comparableValue() reads them back as
 * numbers for compatibility().
 */
#include "core/upgrade/Versions.h"

#include <array>
#include <cmath>

namespace velcrest::upgrade {

namespace {

// The rows must ascend by last, because versionName() takes the first that reaches the build:
// 150606 gives "6.0.00 150606", while 150607 falls to the next row and gives "5.0.53 150607".
struct Range {
    long long last; // the last build of the range
    const char* name;
};

// Builds after the previous range's last, up to last, carry this name.
constexpr std::array<Range, 11> kRanges{{
    {140711, "5.0.53"},
    {150605, "5.0.53"},
    {150606, "6.0.00"},
    {150612, "5.0.53"},
    {150703, "5.0.55"},
    {160613, "6.0.00"},
    {170913, "6.0.10"},
    {190122, "6.2.00"},
    {190414, "6.2.10"},
    {190825, "6.2.20"},
    {500512, "6.3.00"},
}};

} // namespace

QString versionName(double version, const QString& serial)
{
    const long long build = static_cast<long long>(std::floor(version));
    if (serial.contains(u"BC"))
        return build > 140711 ? QStringLiteral("1.1") : QStringLiteral("1.0");
    // Builds up to the first row get the bare name, without the build number.
    if (build <= kRanges[0].last)
        return QString::fromLatin1(kRanges[0].name);
    for (const Range& r : kRanges) {
        if (build <= r.last)
            return QString::fromLatin1(r.name) + u' ' + QString::number(build);
    }
    return {}; // a build past the table has no name
}

double comparableValue(const QString& name)
{
    QString s = name.trimmed();
    s.remove(u'.');
    s.replace(u' ', u'.');
    bool ok = false;
    const double v = s.toDouble(&ok);
    return ok ? v : 0.0;
}

Compatibility compatibility(const QString& currentName, const QString& packageName)
{
    // Going from a 5 to a 6 is refused even though the number rises. Equal values are compatible.
    const bool generation = currentName.startsWith(u'5') && packageName.startsWith(u'6');
    if (generation || comparableValue(currentName) > comparableValue(packageName))
        return Compatibility::No;
    return Compatibility::Yes;
}

QString compatibilityText(Compatibility compatibility)
{
    switch (compatibility) {
    case Compatibility::Yes:
        return QStringLiteral("YES");
    case Compatibility::No:
        return QStringLiteral("NO");
    case Compatibility::Unknown:
        break;
    }
    return {};
}

bool firmwareAlreadyCurrent(double currentComparable)
{
    // "6.2.10 190414" floors to 6210 and "6.2.20 190825" to 6220, so the second passes.
    return std::floor(currentComparable) > 6219;
}

} // namespace velcrest::upgrade
