#pragma once

#include "core/state/ItemRecords.h"

#include <QString>

namespace velcrest {

// The stored-value rules of the item editor's controls, apart from the widgets
// that show them.
namespace editing {

// Effect list entry `index` (from 0) chosen: entry and exit effect both take its code.
void setEffectIndex(TheAnimationData& d, int index);

// What the editor shows after the Static box changed.
struct StaticOutcome {
    bool speedEnabled = true;
    bool pauseEnabled = true;
    bool effectEnabled = true;
    int effectIndex = -1;     // effect entry to select, -1: leave it
    bool pressMedium = false; // a large date falls back to the medium size
};
StaticOutcome applyStatic(TheAnimationData& d, bool checked);

// Low 4 bits of showlab: the cross option (on only as 1); the size class stays.
void setCrossOption(TheAnimationData& d, bool on);
bool hasCrossOption(const TheAnimationData& d);
// High 4 bits of fontbold: inverted display (any bit); the bold bits stay.
void setInverser(TheAnimationData& d, bool on);
bool isInverted(const TheAnimationData& d);
// Low 4 bits of fontbold: bold (on only as 1); the inverse bits stay.
void setBold(TheAnimationData& d, bool on);
bool isBold(const TheAnimationData& d);
// The large size of date, time and temperature (showlab_1 64): the clock then
// fills the cross and has no effects.
bool isLargeClock(const TheAnimationData& d);

// Size buttons of date, time and temperature (0 small, 1 medium, 2 large).
void setClockSize(TheAnimationData& d, int button);
int clockSizeButton(const TheAnimationData& d); // from showlab_1, -1 for none
// Text size list entry 0..3, -1 for no entry.
void setTextSize(TheAnimationData& d, int entry);
// The point size the text field shows for a fontsize (the outline size as large).
int shownFontSize(int fontsize);

// Two-line texts: two lines of at most eight characters.
inline constexpr int kTwoLineWidth = 8;
// Letters, digits, space, Backspace, Delete and Enter; everything else is dropped.
bool twoLineKeyAllowed(QChar c);
// The item text of two lines: line 1, CR LF, line 2 (no line 2 while it is empty
// and line 1 is not full).
QString joinTwoLines(const QString& line1, const QString& line2);
struct TwoLines {
    QString line1;
    QString line2;
};
TwoLines splitTwoLines(const QString& text);
// Text typed into the two-line memo itself: a full first line gets its line
// break, and the whole is cut to 16 characters without a break, 18 with one.
QString fitTwoLineMemo(const QString& text);
int twoLineMemoMaximum(const QString& text);

} // namespace editing

} // namespace velcrest
