#pragma once

#include "core/render/PanelType.h"

#include <QFont>
#include <QImage>
#include <QList>
#include <QString>

namespace velcrest {

// The editor font's style. The outline style is not a flag: it is size code 17.
struct TextStyle {
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

// Size codes of an ordinary text item (the item's fontsize), smallest first.
inline constexpr int kSizeSmall = 9;
inline constexpr int kSizeMedium = 12;
inline constexpr int kSizeLarge = 16;
inline constexpr int kSizeOutline = 17;
// The size code of the fourth size choice draws glyph outlines only, in bold.
inline bool isOutlineSize(int sizeCode)
{
    return sizeCode == kSizeOutline;
}
// The style actually drawn: bold is forced for the outline style (the editor shows
// its font bold afterwards and stores fontbold 1).
TextStyle effectiveStyle(TextStyle style, int sizeCode);

struct PanelBitmapGeometry {
    int unitWidth; // the panel's width; bitmaps are a whole number of panels wide
    int height;
};
PanelBitmapGeometry systemTextGeometry(PanelType panel);
// Font size in points by panel and size code; a code with no size of its own
// (8, no size chosen) takes the small size. For the outline style it is the most the
// outline may take (see outlinePlacement).
int systemFontPoints(PanelType panel, int sizeCode);
// Points at 96 dots per inch, rounded as the sizes were meant on the PC that set them.
int pointsToPixels(int points);
// "Arial" at the panel's pixel size, drawn without smoothing (see the .cpp).
QFont systemTextFont(const TextStyle& style, int sizeCode, PanelType panel);

// Where the outline style draws on a panel. Its stroked glyphs reach past the font's
// ascent and descent, and at the table's size they overflow the rows of most panels:
// accents and dots would lose their tops and descenders their hooks, so that a j reads
// as an i. The outline takes the largest pixel size, up to the table's, at which every
// letter of the four languages, the digits and the usual punctuation, upright or italic
// and underlined, fits the rows whole; its baseline is that of the centred text, moved
// only as far as needed to keep that ink inside. The same for every style.
struct OutlinePlacement {
    int pixelSize = 0;
    int baseline = 0; // row of the baseline, counted from the top row
    friend bool operator==(const OutlinePlacement&, const OutlinePlacement&) = default;
};
OutlinePlacement outlinePlacement(PanelType panel);

// Width limits in pixels: fifteen 48- or 72-pixel panels.
inline constexpr int kNarrowWidthLimit = 720;
inline constexpr int kWideWidthLimit = 1080;
// A cross takes a picture of at most this many panels.
inline constexpr int kMaxPanelWidths = 15;
// What one panel type's picture may hold: the width limit, and never more
// than fifteen of its panels (48-pixel panels under the 1080 limit).
int panelWidthLimit(PanelType panel, int widthLimit);
// 720 as soon as one target cross is not of family 2; 1080 when all are, or none is chosen.
int widthLimitForFamilies(const QList<int>& families);
// The codes whose width decides how far the editor text itself is shortened: those
// without "HD" under the 720 limit, those with "HD" under the 1080 limit.
bool isGoverningPanel(PanelType panel, int widthLimit);

// Length of the longest prefix of `text` narrower than `widthLimit` in `font`
// (never splits a surrogate pair).
int fittingPrefixLength(const QString& text, const QFont& font, int widthLimit);

// What becomes of the editor text under a width limit: the longest prefix that fits
// on every governing code. maxLength is the editor's new maximum length, 0 for none.
struct FittedText {
    QString text;
    int maxLength = 0;
    bool shortened = false;
};
FittedText fitEditorText(const QString& text, const TextStyle& style, int sizeCode, int widthLimit);
// One edit of the editor text. The first character that does not fit ends the text:
// while the text is full (`maxLength` from the previous edit, 0 for none), an edit
// that makes it longer is refused whole and `before` stays, so a narrower character
// typed later never lands behind the one that was cut. Taking characters away opens
// the text again.
FittedText fitEditedText(const QString& before, const QString& edited, int maxLength, const TextStyle& style,
                         int sizeCode, int widthLimit);

// The next multiple of the unit width strictly above the text width.
int systemBitmapWidth(int textWidth, int unitWidth);
// Top of the text. GB1, LD1, FP0 and HD1 centre with a truncating division; the others
// round half the difference up and go negative when the text is taller than the panel.
int systemTextTop(PanelType panel, int bitmapHeight, int textHeight);
// True when PainBmp draws the two panel types alike for every text and style (same font
// size, bitmap geometry and placement), so that a pass can draw such a bitmap once.
bool sameSystemTextBitmap(PanelType a, PanelType b, int sizeCode);

struct SystemTextBitmap {
    QImage image;      // Indexed8, see LedBitmap.h
    QString drawnText; // the longest prefix under the limit
    int textWidth = 0;
    int textHeight = 0;
    int top = 0;
};
// The bitmap of one panel type for an ordinary text item.
SystemTextBitmap PainBmp(const QString& text, const TextStyle& style, int sizeCode, PanelType panel, int widthLimit);

} // namespace velcrest
