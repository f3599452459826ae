#pragma once

#include "core/render/PanelType.h"

#include <QChar>
#include <QStringView>

namespace velcrest {

// The cross's own bitmap fonts for two-line texts. Each has a glyph for exactly
// these characters, upper and lower case being different glyphs.
inline constexpr QStringView kGlyphCharacters = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

enum class BuiltInFont {
    Font5x7,  // 5 columns by 7 rows
    Light8x8, // 8 by 8, column 7 always blank
    Bold8x8,  // 8 by 8
};

// Position in kGlyphCharacters, -1 for a character without a glyph.
int glyphIndex(QChar c);
// HD1 uses the light font, HD3 and HD4 the bold one, everything else 5x7.
BuiltInFont builtInFontFor(PanelType panel);
int glyphRowCount(BuiltInFont font);
int glyphColumnCount(BuiltInFont font);
// False outside the glyph and for index -1.
bool glyphCellLit(BuiltInFont font, int index, int row, int column);
// The colour value of one glyph cell: 255 (red) or 0.
int glyphCell(QChar c, PanelType panel, int row, int column);

} // namespace velcrest
