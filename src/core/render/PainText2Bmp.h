#pragma once

#include "core/render/BuiltInFonts.h"
#include "core/render/PanelType.h"

#include <QImage>
#include <QString>

namespace velcrest {

// Where the built-in-font renderer puts the two lines on one panel type.
struct TwoLineGeometry {
    int canvasWidth;
    int canvasHeight;
    BuiltInFont font;
    int left;      // first column of the first cell
    int cellWidth; // columns drawn per character
    int gap;       // blank columns between cells
    int line1Top;
    int line2Top;

    friend bool operator==(const TwoLineGeometry&, const TwoLineGeometry&) = default;
};
TwoLineGeometry twoLineGeometry(PanelType panel);

// The editor text of a two-line item, reduced to what is drawn and stored.
struct TwoLineText {
    QString line1;
    QString line2;
    QString stored;       // the item's datastring: the lines joined by CR LF
    bool dropped = false; // lines after the second were removed; the editor takes `stored`
};
// Splits at CR LF, LF or CR and keeps the first two lines (a pasted third line is dropped).
TwoLineText splitTwoLineText(const QString& editorText);

// Leading spaces that centre a line of n characters in eight cells; none from 8 on.
int centringSpaces(int length);

// The bitmap of one panel type (Indexed8, see LedBitmap.h). Characters without a glyph
// stay blank; cells past the right edge are cut.
QImage PainText2Bmp(const QString& line1, const QString& line2, PanelType panel);

} // namespace velcrest
