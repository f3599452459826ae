/*
 * Draws two lines of text into a palette image by copying built-in glyphs pixel by pixel. The
 * panel type selects canvas, font and spacing, and short lines are centred in whole cells.
 * Splitting the editor text is a separate step that yields the two lines.
 */
#include "core/render/PainText2Bmp.h"

#include "core/render/LedBitmap.h"

#include <QRegularExpression>

namespace velcrest {

TwoLineGeometry twoLineGeometry(PanelType panel)
{
    switch (panel) {
    case PanelType::HD1:
        return {72, 24, BuiltInFont::Light8x8, 2, 7, 0, 3, 13};
    case PanelType::HD2:
        return {72, 24, BuiltInFont::Font5x7, 6, 5, 1, 5, 12};
    case PanelType::HD3:
        return {72, 24, BuiltInFont::Bold8x8, 0, 8, 1, 2, 14};
    case PanelType::HD4:
        return {72, 24, BuiltInFont::Bold8x8, 4, 8, 0, 3, 12};
    default:
        return {48, 16, BuiltInFont::Font5x7, 0, 5, 1, 0, 8};
    }
}

TwoLineText splitTwoLineText(const QString& editorText)
{
    // CR LF stands first so that it counts as one break, not two around an empty line.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    QStringList lines = editorText.split(lineBreak);
    TwoLineText result;
    if (lines.size() > 2) {
        lines.resize(2);
        result.dropped = true;
    }
    result.line1 = lines.value(0);
    result.line2 = lines.value(1);
    result.stored = lines.join(QStringLiteral("\r\n"));
    return result;
}

int centringSpaces(int length)
{
    // An odd remainder rounds up: 5 characters get (9 - 5) / 2 = 2 spaces, 7 get 1 and end with
    // the eighth cell.
    return length < 8 ? (9 - length) / 2 : 0;
}

namespace {

void drawLine(QImage& image, const TwoLineGeometry& g, const QString& line, int top)
{
    const int pitch = g.cellWidth + g.gap;
    const int rows = glyphRowCount(g.font);
    const int firstCell = centringSpaces(int(line.size()));
    for (int i = 0; i < line.size(); ++i) {
        const int index = glyphIndex(line.at(i));
        const int cellLeft = g.left + pitch * (firstCell + i);
        // At pitch 6 on 48 columns, the ninth character would start at 48 and ends the line.
        if (cellLeft >= g.canvasWidth)
            break;
        if (index < 0)
            continue;
        for (int row = 0; row < rows; ++row) {
            // Only columns are clipped, so top plus the font's rows must stay within the canvas
            // height.
            uchar* out = image.scanLine(top + row);
            for (int column = 0; column < g.cellWidth && cellLeft + column < g.canvasWidth; ++column) {
                if (glyphCellLit(g.font, index, row, column))
                    out[cellLeft + column] = kLitIndex;
            }
        }
    }
}

} // namespace

QImage PainText2Bmp(const QString& line1, const QString& line2, PanelType panel)
{
    const TwoLineGeometry g = twoLineGeometry(panel);
    QImage image = makeLedImage(g.canvasWidth, g.canvasHeight);
    drawLine(image, g, line1, g.line1Top);
    drawLine(image, g, line2, g.line2Top);
    return image;
}

} // namespace velcrest
