#pragma once

#include "core/Result.h"
#include "core/state/Selectors.h"
#include "core/state/ItemRecords.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace velcrest {

class AppState;

// Type codes of the kinds that are not animations.
inline constexpr int kTypeDate = 238;
inline constexpr int kTypeTime = 239;
inline constexpr int kTypeTemperature = 240;
inline constexpr int kTypeText = 241;
inline constexpr int kTypeText2 = 246;

// Items that can be committed to each program.
inline constexpr int kMaxNormalItems = 44;
inline constexpr int kMaxStandbyItems = 6;
// Type codes below this count against AniTotal / SpeAniTotal.
inline constexpr int kAnimationTypeLimit = 201;
// Type codes below this handle the "Static" option the animation way.
inline constexpr int kStaticAnimationLimit = 137;

// The pure rules of a program item.
namespace item {

TLedProgram kindOf(int typeCode);
// The type code of a kind other than an animation (0 for mbAnimation).
int typeCodeOf(TLedProgram kind);
bool isTextType(int typeCode); // 241 and 246: items with a bitmap set
// A text item's words on one line (two lines joined by " / "); empty for other kinds.
QString shownText(const TheAnimationData& d);
bool countsAsAnimation(int typeCode);
bool staticTheAnimationWay(int typeCode);

// Effect list index (from 0) to effect code and back: index 16 and 17 give 18,
// so code 17 is never produced; code 18 shows as index 16.
int effectCodeOfIndex(int index);
int effectIndexOfCode(int code);

// Track bar positions 1..5 and the stored values; -1 for a value outside the tables.
int speedOfPosition(int position);
int positionOfSpeed(int speed);
int pauseOfPosition(int position);
int positionOfPause(int pause);

// showlab_1 rebuilt from fontsize as the table reader does; `current` is kept
// for a fontsize without a class.
std::uint8_t sizeClassFromFontSize(int typeCode, int fontsize, std::uint8_t current);
struct SizeChoice {
    std::uint8_t sizeClass; // showlab_1
    int fontsize;
};
// Text size list entry 0..3 (-1: nothing chosen) and back from showlab_1.
SizeChoice textSize(int entry);
int textSizeEntry(std::uint8_t sizeClass);
// Date, time and temperature size buttons 0..2 (small, medium, large).
SizeChoice clockSize(int button);
// showlab of a date/time/temperature item: size class in the high 4 bits,
// the cross option in the low 4.
std::uint8_t clockShowlab(int button, bool crossOption);

// Captions: [date prefix] number ":" label.
struct CaptionParts {
    QString prefix; // "15/3 To 2/4  " or empty
    QString number; // "12"
    QString label;  // everything after the first ":"
};
CaptionParts splitCaption(const QString& caption);
QString joinCaption(const CaptionParts& parts);
QString makeCaption(int position, const QString& label);
// The caption as the lists show it in the current language: the item's kind
// (indexed by TLedProgram) or its animation's name in place of the stored label,
// which is in the language the item was made in. A text keeps the number of its
// label ("Texte.3" shows as "Tekst.3"); the date prefix and the number stay.
// Where no name is known the stored label stays.
QString shownCaption(const TheAnimationData& d, const QStringList& kindNames, const QStringList& animationNames);
// The number becomes `position`; prefix and label stay.
QString renumberCaption(const QString& caption, int position);
// The caption with `prefix` in place of any earlier one.
QString withDatePrefix(const QString& caption, const QString& prefix);
// "15/3 To 2/4  " (day/month without leading zeros, two blanks after).
QString datePrefix(QDate first, QDate last);
// "Texte.k" / "Text2.k"; the standby program uses "_" for the dot.
QString textLabel(ProgramSelector programSelector, bool twoLine, int k);

// Bitmap files of text items.
QString baseBitmapName(const QString& label, int counter);
// The base file's path without its last four characters, "_", code, ".bmp".
// Only the file-name part is cut, so the result stays in the base file's folder.
QString bitmapSetFile(const QString& dirstr, const QString& code);
// Panel type codes in rendering order.
QStringList panelCodes();
// The ten codes whose bitmaps a table stores as Picture1..Picture10; the
// reader writes each back under its own code (CF0 is drawn again).
QStringList pictureCodesWritten();

} // namespace item

// Operations on the programs of the shared state; `selector` 0 is the normal
// program, 1 the standby program (anything else acts on the normal one).
namespace program {

ProgramSlots& slotsOf(AppState& state, ProgramSelector selector);
const ProgramSlots& slotsOf(const AppState& state, ProgramSelector selector);
int itemLimit(ProgramSelector selector);
int animationLimit(const AppState& state, ProgramSelector selector);
// Committed items whose type code counts as an animation.
int animationCount(const ProgramSlots& program);
// Whether one more animation may be added to the program.
bool animationAllowed(const AppState& state, ProgramSelector selector);

// What the item type chooser hands to creation.
struct NewItem {
    TLedProgram kind = TLedProgram::mbtext;
    int animationIndex = 0; // position in the animation list, from 0
    QString animationName;  // animations: datastring and label
    QString animationPath;  // animations: dirstr
    QString kindEntryName;  // date, time, temperature: the chooser's entry name
    QDate today;            // date items: the date shown
};

// BitmapFailed is ok: the item is there, without its base bitmap.
enum class CreateStatus { Created, ProgramFull, BadAnimation, BitmapFailed };
struct CreatedItem {
    int slot = -1;
};
using CreateResult = Result<CreateStatus, CreatedItem>;

// Writes the defaults of the kind into slot `count` as the pending item
// (the fields marked "kept" keep what the slot held). Text items get the next
// bitmap counter value and a black 48 x 16 base bitmap in the program folder.
// Refused when the normal program already holds 44 items (or 45 slots are
// used), and for an animation position outside 0..199.
[[nodiscard]] CreateResult createItem(AppState& state, ProgramSelector selector, const NewItem& request);
// The pending item joins the program; false (and it stays pending) at the limit.
[[nodiscard]] bool commitItem(AppState& state, ProgramSelector selector);
void discardPending(AppState& state, ProgramSelector selector);

// Deletes committed row `row`: the following slots move down one (every field
// but GBHDarray, time windows included), their captions renumbered; the last
// slot keeps its old contents. A pending item is discarded first.
[[nodiscard]] bool deleteItem(AppState& state, ProgramSelector selector, int row);
// Exchanges rows `row` and `row + delta` (delta -1 up, +1 down): every field
// but GBHDarray and the time windows are exchanged, the captions keep their
// numbers and exchange the rest.
[[nodiscard]] bool moveItem(AppState& state, ProgramSelector selector, int row, int delta);
// Empties the program: no items, flag := 0 for slots 0..lastFlagSlot.
void clearProgram(AppState& state, ProgramSelector selector, int lastFlagSlot = kSlots - 1);
// Ctrl and a click: the window of row `from` is copied to row `to`, and row
// `to` takes the date prefix of row `from`.
[[nodiscard]] bool copyTimeWindow(AppState& state, ProgramSelector selector, int from, int to);

// What the items of a program hold, in a form two programs compare by.
QByteArray contents(const ProgramSlots& program, const TheDateAndTime& windows);
// Notes the program as kept (saved, sent or just opened).
void markKept(ProgramSlots& program, const TheDateAndTime& windows);
// False when the program holds items changed since it was last kept: closing
// would lose them.
bool isKept(const ProgramSlots& program, const TheDateAndTime& windows);

} // namespace program

} // namespace velcrest
