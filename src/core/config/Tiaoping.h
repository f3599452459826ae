#pragma once

#include "core/Result.h"

#include "core/config/IniFile.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace velcrest::tiaoping {

// The keys of tiaoping.ini, each with the default its readers use.
struct IntKey {
    const char* section;
    const char* key;
    int def;
};
struct BoolKey {
    const char* section;
    const char* key;
    bool def;
};
struct StrKey {
    const char* section;
    const char* key;
    const char* def;
};

inline int read(const IniFile& ini, IntKey k)
{
    return ini.readInteger(QString::fromLatin1(k.section), QString::fromLatin1(k.key), k.def);
}
inline bool read(const IniFile& ini, BoolKey k)
{
    return ini.readBool(QString::fromLatin1(k.section), QString::fromLatin1(k.key), k.def);
}
inline QString read(const IniFile& ini, StrKey k)
{
    return ini.readString(QString::fromLatin1(k.section), QString::fromLatin1(k.key), QString::fromUtf8(k.def));
}
inline void write(IniFile& ini, IntKey k, int v)
{
    ini.writeInteger(QString::fromLatin1(k.section), QString::fromLatin1(k.key), v);
}
inline void write(IniFile& ini, BoolKey k, bool v)
{
    ini.writeBool(QString::fromLatin1(k.section), QString::fromLatin1(k.key), v);
}
inline void write(IniFile& ini, StrKey k, const QString& v)
{
    ini.writeString(QString::fromLatin1(k.section), QString::fromLatin1(k.key), v);
}

// [system]
inline constexpr IntKey kCommPort{"system", "commport", 1};
inline constexpr IntKey kFont{"system", "font", 0};
inline constexpr IntKey kAdministrator{"system", "Aministrator", 0};
inline constexpr IntKey kCheck{"system", "check", 3};
inline constexpr IntKey kStyle{"system", "style", 0};
inline constexpr IntKey kAniTotal{"system", "AniTotal", 15};
inline constexpr IntKey kSpeAniTotal{"system", "SpeAniTotal", 2};
inline constexpr StrKey kCaption{"system", "Caption", "3D Orlin 5.3"};
inline constexpr IntKey kLength{"system", "length", 3};
inline constexpr IntKey kOutline{"system", "Outline", 0};
inline constexpr IntKey kHardStyle{"system", "HardStyle", 0};
inline constexpr StrKey kHardSN{"system", "HardSN", "FFFF-FFFF"};
inline constexpr IntKey kRegulateTem{"system", "regulateTem", 0};
inline constexpr IntKey kCustomAngle{"system", "CustomAngle", 0};
inline constexpr BoolKey kCustomAngleEnable{"system", "CustomAngleEnable", false};
// Our additions: the device to open outright (any tty, a by-id path or the
// virtual cross), and the access word of the rotation setting.
inline constexpr StrKey kPortPath{"system", "PortPath", ""};
inline constexpr StrKey kRotationWord{"system", "RotationWord", "KESTRIMV"};
// Where the help texts send people for support.
inline constexpr StrKey kSupportLink{"system", "SupportLink", ""};
// Which events of the on-duty calendar are the pharmacy's duties: those whose
// summary holds this text; empty takes every event.
inline constexpr StrKey kRotaFilter{"rota", "Filter", ""};

// Other sections
inline constexpr StrKey kSkin{"skin", "skin", ""};
inline constexpr StrKey kLanguage{"Language", "Language", "Chinese"};
inline constexpr StrKey kGB{"GBAnimination", "GB",
                            "01,02,04,05,06,21,22,24,25,26,28,29,30,31,32,33,34,35,36,37,38,39,40,41"};
inline constexpr StrKey kLanguageAni{"GBAnimination", "LanguageAni", "14,15,16,17,19,20,21,23,24,25"};
inline constexpr IntKey kAnimationTotal{"Animination", "total", 50};
inline constexpr IntKey kModeCount{"mode", "count", 18};
inline constexpr StrKey kModeNo{"mode", "no", "Non"};
inline constexpr StrKey kGBList{"AnimationList", "GBList", ""};
inline constexpr StrKey kLDList{"AnimationList", "LDList", ""};
inline constexpr IntKey kMainledEnable{"mainled", "isenable", 0};
inline constexpr StrKey kMainledMaster{"mainled", "master", ""};

// [bright] as the brightness window reads it (the settings class reads 2).
inline constexpr IntKey kBrightAuto{"bright", "brightauto", 1};
inline constexpr IntKey kBright{"bright", "bright", 1};
inline constexpr IntKey kSBrightAuto{"bright", "Sbrightauto", 1};
inline constexpr IntKey kSBright{"bright", "Sbright", 1};

// [name] n1 … n29: the names of the animations ("Animation " + number).
QString animationName(const IniFile& ini, int n);
void setAnimationName(IniFile& ini, int n, const QString& name);
inline constexpr int kAnimationNames = 29;

// The enabled-animation table of [Animination]: entry t (from 1) is the
// animation number the cross plays for an item of type code t.
// A line whose number part is not a number stops the reading: the entries
// before it are kept (a partial result, BadLine, the line as its message).
enum class TableStatus { Complete, BadLine };
using AnimationTable = Result<TableStatus, std::vector<int>>;
AnimationTable readAnimationTable(const IniFile& ini);
// The chooser's entries for the table: "Animination 1", "Animination 2", …
QStringList animationChooserEntries(const std::vector<int>& numbers);

// The entry- and exit-effect lists of [mode].
struct EffectLists {
    QStringList entry; // count names
    QStringList exit;  // "no" first, then the same keys
};
EffectLists readEffectLists(const IniFile& ini);

} // namespace velcrest::tiaoping
