/*
 * Renders the time, the date and a sample temperature as dot matrices for the preview. A size byte
 * selects a layout, buildClockText() places the glyphs on it at a fixed pitch, and the three
 * content builders differ in their text, the size they pass on and the columns they add. No state
 * is kept between calls.
 */
#include "core/preview/ClockContent.h"

namespace velcrest {

ClockLayout clockLayout(int sizeByte)
{
    // Each layout ends within 16 band rows: large 0 + 16, medium 1 + 15, small 4 + 8.
    switch (sizeByte) {
    case 64:
        return {ClockFont::Large, 16, 0, 16};
    case 48:
        // The sixteenth glyph row would fall off the band.
        return {ClockFont::Medium, 8, 1, 15};
    default:
        return {ClockFont::Small, 8, 4, 8};
    }
}

QString clockTimeText(const QTime& time)
{
    // An invalid time gives an empty text, which becomes content of width 0.
    return time.toString(QStringLiteral("HH:mm"));
}

QString clockDateText(const QDate& date, bool isStatic)
{
    QString text = date.toString(isStatic ? QStringLiteral("dd/MM") : QStringLiteral("dd/MM/yyyy"));
    text.replace(u'-', u'/');
    return text;
}

namespace {

void drawGlyph(TMyArray& matrix, const ClockGlyph& glyph, const ClockLayout& layout, int firstColumn)
{
    // Only lit dots are written, so the target columns must be blank beforehand.
    for (int r = 0; r < layout.bandRows; ++r)
        for (int c = 0; c < glyph.width(); ++c)
            if (glyph.lit(r, c))
                matrix.set(layout.firstBandRow + r, firstColumn + c, 1);
}

} // namespace

ClockContent buildClockText(const QString& text, const ClockLayout& layout, int extraColumns)
{
    ClockContent content;
    // The width leaves out the extra columns: "12:34" in the large font has width 80 in a matrix
    // of 96 columns.
    content.width = int(text.size()) * layout.characterWidth;
    content.matrix = TMyArray(TMyArray::kRows, content.width + extraColumns);
    for (int i = 0; i < text.size(); ++i)
        drawGlyph(content.matrix, clockGlyph(layout.font, text.at(i)), layout, i * layout.characterWidth);
    return content;
}

ClockContent buildTimeContent(const QTime& time, int sizeByte)
{
    const ClockLayout layout = clockLayout(sizeByte);
    const QString text = clockTimeText(time);
    // The matrix keeps one spare character when the text holds a colon.
    return buildClockText(text, layout, text.contains(u':') ? layout.characterWidth : 0);
}

ClockContent buildDateContent(const QDate& date, int sizeByte, bool isStatic)
{
    // At size 64 the five characters of a static date then take 40 columns instead of 80.
    const int size = isStatic && sizeByte == 64 ? 48 : sizeByte;
    return buildClockText(clockDateText(date, isStatic), clockLayout(size));
}

ClockContent buildTemperatureContent(int sizeByte)
{
    // Checked here because clockLayout() would give an unknown size the small font.
    if (sizeByte != 32 && sizeByte != 48 && sizeByte != 64)
        return {TMyArray(TMyArray::kRows, 0), 0};
    const ClockLayout layout = clockLayout(sizeByte);
    ClockContent content = buildClockText(QStringLiteral("25"), layout);
    const ClockGlyph sign = celsiusSign(layout.font);
    // The first matrix is exactly as wide as "25", so the digits are copied into a wider one and
    // the sign starts right after them: 32 + 24 = 56 columns in the large font.
    ClockContent full;
    full.width = content.width + sign.width();
    full.matrix = TMyArray(TMyArray::kRows, full.width);
    for (int r = 0; r < TMyArray::kRows; ++r)
        for (int c = 0; c < content.width; ++c)
            full.matrix.set(r, c, content.matrix.at(r, c));
    drawGlyph(full.matrix, sign, layout, content.width);
    return full;
}

} // namespace velcrest
