#pragma once

#include "core/config/IniFile.h"

#include <QString>
#include <array>

namespace velcrest {

// The opening-hours and brightness settings of tiaoping.ini ([time], [bright])
// as one object, with the defaults of this class (the windows read some of
// the same keys with defaults of their own).
namespace inifordata {

class TIniOptions {
public:
    static constexpr int kDays = 7;
    static constexpr int kYears = 6;
    static constexpr int kSpecials = 12;

    // Indexed [day 1..7][period 1..2]; index 0 is unused so that the numbers
    // read as in the key names (starth<day>.<period>).
    int Ftimestarth[kDays + 1][3] = {};
    int Ftimestartm[kDays + 1][3] = {};
    int Ftimeendh[kDays + 1][3] = {};
    int Ftimeendm[kDays + 1][3] = {};
    bool Ftimenonstop[kDays + 1] = {};
    int FtimeNormalStartth = 9;
    int FtimeNormalStarttm = 0;
    int FtimeNormalCloseth = 18;
    int FtimeNormalClosetm = 0;
    bool FtimeNormalCheck = false;
    std::array<QString, kYears + 1> FtimeSpecialTimeYear; // 1..6
    std::array<QString, kSpecials + 1> FtimeSpecialTime;  // 1..12
    int Fbrightbrightauto = 2;
    int Fbrightbright = 2;
    int FbrightSbrightauto = 2;
    int FbrightSbright = 2;

    TIniOptions();

    // Reads every key; does nothing when given no file.
    void loadSettings(const IniFile* ini);
    void saveSettings(IniFile* ini) const;
    // A file that cannot be read (Missing, Unreadable) leaves the defaults.
    [[nodiscard]] IniFile::Loaded loadFromFile(const QString& path);
    // Keeps the file's other keys; an unreadable file is left as it is.
    [[nodiscard]] IniFile::Saved saveToFile(const QString& path) const;
};

} // namespace inifordata

// The settings of an upgrade package's Config.ini.
namespace uiniconfig {

class TIniOptions {
public:
    int FSystemSummerTime = 0;
    int FSystemMaxBright = 1;
    int FSystemMode = 2;
    int FSystemMonth = 6;

    void loadSettings(const IniFile* ini);
    void saveSettings(IniFile* ini) const;
    [[nodiscard]] IniFile::Loaded loadFromFile(const QString& path);
    [[nodiscard]] IniFile::Saved saveToFile(const QString& path) const;
};

} // namespace uiniconfig

// Regedit/<serial>.ini of an enrolled cross.
namespace enrolment {
inline const QString kSection = QStringLiteral("system");
inline const QString kCheck = QStringLiteral("check");
inline const QString kUsing = QStringLiteral("using");
} // namespace enrolment

// AnimData/…/Config.ini of an animation package.
struct AnimationPackageConfig {
    int StaticFrame = 3;
    int MirrorID = 126;
    QString english, francais, italiano, nederlands;

    static AnimationPackageConfig read(const IniFile& ini);
    // The name for a language of the [Country] section ("Animation 126" by default).
    QString nameFor(const QString& language) const;
};

} // namespace velcrest
