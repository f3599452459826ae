#pragma once

#include "core/config/IniFile.h"
#include "core/config/IniOptions.h"
#include "core/config/ProgramFolder.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace velcrest {

class AppState;

// The animation library: which animations the chosen crosses offer, their
// names in the user's language and their preview files.
namespace animation {

// What [AnimationList] offers a cross family.
struct Lists {
    std::vector<std::uint8_t> numbers;
    QString randomList;
    QString randomListFP; // FP crosses only; empty otherwise
};
// Family 2 and above: SpecilList then LDList; FP crosses: GBList alone;
// otherwise SpecilList then GBList. Entries that are not numbers 0..255 are skipped.
Lists readLists(const IniFile& tiaoping, int family, bool fp);
// "1, 2,,14" -> 1 2 14
std::vector<std::uint8_t> parseNumbers(const QString& list);

// The name of each animation from the language file's
// "filetypeForm.ComboBox2Items."k: k is the number minus 1 in French, the
// position otherwise. A missing key falls back to [name] n<position + 1>.
QStringList names(const IniFile& language, const QString& languageName, const std::vector<std::uint8_t>& numbers,
                  const IniFile& tiaoping);
QString nameKey(const QString& languageName, int number, int position);

// Rebuilds the library of the shared state for the chosen crosses: the
// enabled animations, the random lists and the names, from tiaoping.ini and
// the language file of the program folder. Without lists for the family the
// [Animination] table stays the enabled animations.
void rebuildLibrary(AppState& state, int family, bool fp);
// The names alone, for the enabled animations as they stand (at start, and
// after a language change that keeps the crosses); the second form takes a
// language file already read.
void loadNames(AppState& state);
void loadNames(AppState& state, const IniFile& language, const QString& languageName);

// An animation is random when its number ("%.2d") occurs in the random list.
bool isRandom(int number, const QString& randomList);
// Whether the number is one of the comma-separated numbers of LanguageAni;
// "14" and "014" are the same entry.
bool isLanguageAnimation(int number, const QString& languageAni);

enum class PreviewFormat { Swf, Gif };
// The preview file of an animation number, "/"-separated inside the program
// folder; empty when the animation has no preview in that language.
QString previewFile(const ProgramFolder& folder, const QString& language, const QString& languageAni, int number,
                    bool isStatic, PreviewFormat format);
// The same for a 1-based position in the state's enabled animations; empty
// for a position outside them.
QString swfPath(const AppState& state, bool isStatic, int position);
QString gifPath(const AppState& state, bool isStatic, int position);

// Track bar position of a stored code: kind 0 speed codes (1..7), kind 1
// pause codes (1..9); 0 for a code without a position.
int trackBarPosition(int kind, int code);
// GIF playing speed in percent for a speed code; 0 for a code without one.
int gifSpeedPercent(int speedCode);

} // namespace animation

// Config.ini of an animation package: loaded and saved whole.
class TAnmiConfigIniOptions {
public:
    AnimationPackageConfig values;

    // A file that cannot be read (Missing, Unreadable) leaves the defaults.
    [[nodiscard]] IniFile::Loaded loadFromFile(const QString& path);
    // Keeps the file's other keys; an unreadable file is left as it is.
    [[nodiscard]] IniFile::Saved saveToFile(const QString& path) const;
};

} // namespace velcrest

namespace velcrest::animation {

// The "Set animation" names [name] n1 … n29 of tiaoping.ini.
QStringList readNames(const ProgramFolder& folder);
// Writes them (as many as given, up to 29) when tiaoping.ini can be made
// writable, and then they name the state's enabled animations by position;
// false when the file stays read-only or cannot be written.
[[nodiscard]] bool saveNames(AppState& state, const QStringList& names);

} // namespace velcrest::animation
