#pragma once

#include "core/config/IniFile.h"

#include <QByteArray>
#include <QString>

namespace velcrest {

// A brightness setting: mode 1 automatic or 2 manual, level 1 low, 2 normal,
// 3 strong (meaningful in manual mode only).
struct BrightnessSetting {
    int mode = 1;
    int level = 1;

    // The code d: 0 automatic, 1 low, 2 normal, 3 strong.
    int code() const { return mode + (mode - 1) * (level - 1) - 1; }
    static BrightnessSetting fromCode(int code);
    bool operator==(const BrightnessSetting& o) const { return mode == o.mode && level == o.level; }
};

namespace brightness {

inline constexpr int kAutomatic = 0;
inline constexpr int kLow = 1;
inline constexpr int kNormal = 2;
inline constexpr int kStrong = 3;

// The setting of a program (0 normal, anything else standby) from [bright].
// Values out of range fall back to automatic; a level out of range reads 1.
BrightnessSetting read(const IniFile& ini, int program);
// Stores a code: automatic writes the mode only and keeps the level.
void store(IniFile& ini, int program, int code);

// Normal program DC d FF 27, standby program DE d (d as an ASCII digit).
QByteArray payload(int code, int program);

// The notice page for a language: 0 French, 1 English, 2 Italian, 3 Dutch
// (also for any other language).
int noticePage(const QString& language);

} // namespace brightness
} // namespace velcrest
