/*
 * Moves settings between an IniFile held in memory and plain fields, with one section and key per
 * field. Both option classes work alike: loadFromFile and saveToFile open the file and hand it to
 * loadSettings or saveSettings, which touch no disk themselves. The defaults stand at the read
 * calls, so a missing key or a number that does not parse ends as its default. Key names are
 * spelled once for reading and once for writing; the two must stay alike, or a saved value is not
 * found again. AnimationPackageConfig is filled from a file but has no way back.
 */
#include "core/config/IniOptions.h"
#include "core/Result.h"

namespace velcrest {

namespace inifordata {

namespace {
const QString kTime = QStringLiteral("time");
const QString kBright = QStringLiteral("bright");

// Day 3, period 2 of "starth" gives "starth3.2". The name is filled in first, so it must hold no
// "%" followed by a digit, or the later arg() calls would replace that too.
QString periodKey(const char* name, int day, int period)
{
    return QStringLiteral("%1%2.%3").arg(QLatin1String(name)).arg(day).arg(period);
}

// Slots 1 to 3 start as "00A", slot 4 as "00AS" and slots 5 to 12 as "00S".
QString specialDefault(int n)
{
    if (n <= 3)
        return QStringLiteral("00A");
    if (n == 4)
        return QStringLiteral("00AS");
    return QStringLiteral("00S");
}
} // namespace

TIniOptions::TIniOptions()
{
    // The defaults, as a missing file gives them.
    const IniFile empty;
    // Each read of an empty IniFile returns the default passed with it, so the zeroed arrays
    // become 9:00 to 12:00 and 14:00 to 18:00 without a second list of defaults here.
    loadSettings(&empty);
}

void TIniOptions::loadSettings(const IniFile* ini)
{
    // Without a file the fields keep what they held; they are not reset to the defaults.
    if (!ini)
        return;
    // The two periods have different default hours, so they are written out here, while
    // saveSettings can loop over them.
    for (int d = 1; d <= kDays; ++d) {
        Ftimestarth[d][1] = ini->readInteger(kTime, periodKey("starth", d, 1), 9);
        Ftimestartm[d][1] = ini->readInteger(kTime, periodKey("startm", d, 1), 0);
        Ftimeendh[d][1] = ini->readInteger(kTime, periodKey("endh", d, 1), 12);
        Ftimeendm[d][1] = ini->readInteger(kTime, periodKey("endm", d, 1), 0);
        Ftimestarth[d][2] = ini->readInteger(kTime, periodKey("starth", d, 2), 14);
        Ftimestartm[d][2] = ini->readInteger(kTime, periodKey("startm", d, 2), 0);
        Ftimeendh[d][2] = ini->readInteger(kTime, periodKey("endh", d, 2), 18);
        Ftimeendm[d][2] = ini->readInteger(kTime, periodKey("endm", d, 2), 0);
        Ftimenonstop[d] = ini->readBool(kTime, QStringLiteral("non-stop%1").arg(d), true);
    }
    FtimeNormalStartth = ini->readInteger(kTime, QStringLiteral("NormalStartth"), 9);
    FtimeNormalStarttm = ini->readInteger(kTime, QStringLiteral("NormalStarttm"), 0);
    FtimeNormalCloseth = ini->readInteger(kTime, QStringLiteral("NormalCloseth"), 18);
    FtimeNormalClosetm = ini->readInteger(kTime, QStringLiteral("NormalClosetm"), 0);
    FtimeNormalCheck = ini->readBool(kTime, QStringLiteral("NormalCheck"), false);
    for (int n = 1; n <= kYears; ++n)
        FtimeSpecialTimeYear[n] =
            ini->readString(kTime, QStringLiteral("SpecialTimeYear%1").arg(n), QStringLiteral("2013-01-01"));
    for (int n = 1; n <= kSpecials; ++n)
        FtimeSpecialTime[n] = ini->readString(kTime, QStringLiteral("SpecialTime%1").arg(n), specialDefault(n));
    Fbrightbrightauto = ini->readInteger(kBright, QStringLiteral("brightauto"), 2);
    Fbrightbright = ini->readInteger(kBright, QStringLiteral("bright"), 2);
    FbrightSbrightauto = ini->readInteger(kBright, QStringLiteral("Sbrightauto"), 2);
    FbrightSbright = ini->readInteger(kBright, QStringLiteral("Sbright"), 2);
}

void TIniOptions::saveSettings(IniFile* ini) const
{
    if (!ini)
        return;
    // Fields still at their default are written as well, so after a save the file holds these keys
    // and a later change of a default in loadSettings no longer reaches it.
    for (int d = 1; d <= kDays; ++d) {
        for (int p = 1; p <= 2; ++p) {
            ini->writeInteger(kTime, periodKey("starth", d, p), Ftimestarth[d][p]);
            ini->writeInteger(kTime, periodKey("startm", d, p), Ftimestartm[d][p]);
            ini->writeInteger(kTime, periodKey("endh", d, p), Ftimeendh[d][p]);
            ini->writeInteger(kTime, periodKey("endm", d, p), Ftimeendm[d][p]);
        }
        ini->writeBool(kTime, QStringLiteral("non-stop%1").arg(d), Ftimenonstop[d]);
    }
    ini->writeInteger(kTime, QStringLiteral("NormalStartth"), FtimeNormalStartth);
    ini->writeInteger(kTime, QStringLiteral("NormalStarttm"), FtimeNormalStarttm);
    ini->writeInteger(kTime, QStringLiteral("NormalCloseth"), FtimeNormalCloseth);
    ini->writeInteger(kTime, QStringLiteral("NormalClosetm"), FtimeNormalClosetm);
    ini->writeBool(kTime, QStringLiteral("NormalCheck"), FtimeNormalCheck);
    for (int n = 1; n <= kYears; ++n)
        ini->writeString(kTime, QStringLiteral("SpecialTimeYear%1").arg(n), FtimeSpecialTimeYear[n]);
    for (int n = 1; n <= kSpecials; ++n)
        ini->writeString(kTime, QStringLiteral("SpecialTime%1").arg(n), FtimeSpecialTime[n]);
    ini->writeInteger(kBright, QStringLiteral("brightauto"), Fbrightbrightauto);
    ini->writeInteger(kBright, QStringLiteral("bright"), Fbrightbright);
    ini->writeInteger(kBright, QStringLiteral("Sbrightauto"), FbrightSbrightauto);
    ini->writeInteger(kBright, QStringLiteral("Sbright"), FbrightSbright);
}

IniFile::Loaded TIniOptions::loadFromFile(const QString& path)
{
    const auto read = IniFile::read(path);
    // Runs before the status is looked at: after a failed read value() is an empty file, which
    // puts every field back to its default, even after an earlier successful load.
    loadSettings(&read.value());
    return read.ok() ? IniFile::Loaded::success() : IniFile::Loaded::failure(read.error(), read.message());
}

IniFile::Saved TIniOptions::saveToFile(const QString& path) const
{
    // Reading the present file first is what keeps its other lines; an empty IniFile would write
    // these keys alone. The object also remembers a failed load, which makes save() refuse.
    IniFile ini(path);
    saveSettings(&ini);
    return ini.save();
}

} // namespace inifordata

namespace uiniconfig {

namespace {
const QString kSystem = QStringLiteral("System");
}

// No constructor calls this, so a new object shows the initial values of the header; the defaults
// 0, 1, 2 and 6 here have to match them.
void TIniOptions::loadSettings(const IniFile* ini)
{
    if (!ini)
        return;
    FSystemSummerTime = ini->readInteger(kSystem, QStringLiteral("SummerTime"), 0);
    FSystemMaxBright = ini->readInteger(kSystem, QStringLiteral("MaxBright"), 1);
    FSystemMode = ini->readInteger(kSystem, QStringLiteral("Mode"), 2);
    FSystemMonth = ini->readInteger(kSystem, QStringLiteral("Month"), 6);
}

void TIniOptions::saveSettings(IniFile* ini) const
{
    if (!ini)
        return;
    ini->writeInteger(kSystem, QStringLiteral("SummerTime"), FSystemSummerTime);
    ini->writeInteger(kSystem, QStringLiteral("MaxBright"), FSystemMaxBright);
    ini->writeInteger(kSystem, QStringLiteral("Mode"), FSystemMode);
    ini->writeInteger(kSystem, QStringLiteral("Month"), FSystemMonth);
}

IniFile::Loaded TIniOptions::loadFromFile(const QString& path)
{
    const auto read = IniFile::read(path);
    loadSettings(&read.value());
    return read.ok() ? IniFile::Loaded::success() : IniFile::Loaded::failure(read.error(), read.message());
}

IniFile::Saved TIniOptions::saveToFile(const QString& path) const
{
    IniFile ini(path);
    saveSettings(&ini);
    return ini.save();
}

} // namespace uiniconfig

AnimationPackageConfig AnimationPackageConfig::read(const IniFile& ini)
{
    AnimationPackageConfig c;
    const QString setting = QStringLiteral("setting");
    const QString country = QStringLiteral("Country");
    const QString def = QStringLiteral("Animation 126");
    c.StaticFrame = ini.readInteger(setting, QStringLiteral("StaticFrame"), 3);
    c.MirrorID = ini.readInteger(setting, QStringLiteral("MirrorID"), 126);
    c.english = ini.readString(country, QStringLiteral("ENGLISH"), def);
    c.francais = ini.readString(country, QStringLiteral("FRANCAIS"), def);
    c.italiano = ini.readString(country, QStringLiteral("ITALIANO"), def);
    c.nederlands = ini.readString(country, QStringLiteral("NEDERLANDS"), def);
    return c;
}

// The match ignores case but not accents: "Francais" finds FRANCAIS, while "Français" becomes
// "FRANÇAIS" and gets the default name, as does a language outside these four.
QString AnimationPackageConfig::nameFor(const QString& language) const
{
    const QString l = language.toUpper();
    if (l == u"ENGLISH")
        return english;
    if (l == u"FRANCAIS")
        return francais;
    if (l == u"ITALIANO")
        return italiano;
    if (l == u"NEDERLANDS")
        return nederlands;
    return QStringLiteral("Animation 126");
}

} // namespace velcrest
