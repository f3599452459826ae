#include "core/render/PainBmp.h"

#include "core/render/LedBitmap.h"
#include "core/render/SystemFonts.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>

namespace velcrest {

TextStyle effectiveStyle(TextStyle style, int sizeCode)
{
    if (isOutlineSize(sizeCode))
        style.bold = true;
    return style;
}

PanelBitmapGeometry systemTextGeometry(PanelType panel)
{
    if (panel == PanelType::LD5)
        return {96, 32};
    if (isHdPanel(panel))
        return {72, 24};
    return {48, 16};
}

int systemFontPoints(PanelType panel, int sizeCode)
{
    struct Sizes {
        int small, medium, large, outline;
    };
    Sizes s{};
    switch (panel) {
    case PanelType::LD0:
    case PanelType::GB0:
    case PanelType::CF0:
    case PanelType::HD4:
        s = {10, 12, 16, 16};
        break;
    case PanelType::LD1:
    case PanelType::GB1:
    case PanelType::FP0:
        s = {9, 10, 12, 11};
        break;
    case PanelType::HD1:
        s = {12, 16, 20, 19};
        break;
    case PanelType::HD2:
        s = {10, 12, 14, 13};
        break;
    case PanelType::HD3:
        s = {16, 20, 24, 24};
        break;
    case PanelType::LD5:
        s = {16, 24, 28, 28};
        break;
    }
    switch (sizeCode) {
    case kSizeMedium:
        return s.medium;
    case kSizeLarge:
        return s.large;
    case kSizeOutline:
        return s.outline;
    default:
        return s.small;
    }
}

int pointsToPixels(int points)
{
    return (points * 96 + 36) / 72;
}

namespace {

QFont arialFont(const TextStyle& drawn, int pixelSize)
{
    QFont font(arialFamily());
    font.setPixelSize(pixelSize);
    font.setBold(drawn.bold);
    font.setItalic(drawn.italic);
    font.setUnderline(drawn.underline);
    // Each LED is on or off. Smoothed glyphs cut at the lit threshold lose thin
    // strokes at 12 to 16 pixels; hinted monochrome glyphs keep every stem whole.
    font.setStyleStrategy(QFont::NoAntialias);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

} // namespace

QFont systemTextFont(const TextStyle& style, int sizeCode, PanelType panel)
{
    const int pixelSize =
        isOutlineSize(sizeCode) ? outlinePlacement(panel).pixelSize : pointsToPixels(systemFontPoints(panel, sizeCode));
    return arialFont(effectiveStyle(style, sizeCode), pixelSize);
}

int widthLimitForFamilies(const QList<int>& families)
{
    for (int family : families) {
        if (family != 2)
            return kNarrowWidthLimit;
    }
    return kWideWidthLimit;
}

int panelWidthLimit(PanelType panel, int widthLimit)
{
    // A text strictly narrower than n panels gets a picture of at most n panels.
    return qMin(widthLimit, kMaxPanelWidths * systemTextGeometry(panel).unitWidth);
}

bool isGoverningPanel(PanelType panel, int widthLimit)
{
    return widthLimit == kWideWidthLimit ? isHdPanel(panel) : !isHdPanel(panel);
}

namespace {

struct FittingPrefix {
    int length = 0;
    int width = 0; // horizontalAdvance() of the prefix
};

FittingPrefix fittingPrefix(const QString& text, const QFontMetrics& metrics, int widthLimit)
{
    // Prefix widths grow with the length. Doubling first keeps a huge paste from being
    // measured whole; then search for the last prefix that fits. The width of the best
    // prefix so far is kept: shaping the text again costs as much as measuring it.
    FittingPrefix good; // the empty prefix, 0 wide
    qsizetype bad = 0;
    for (qsizetype probe = qMin<qsizetype>(64, text.size());; probe = qMin(probe * 2, text.size())) {
        const int width = metrics.horizontalAdvance(text.left(probe));
        if (width >= widthLimit) {
            bad = probe;
            break;
        }
        good = {int(probe), width};
        if (probe == text.size())
            return good;
    }
    while (bad - good.length > 1) {
        const qsizetype mid = good.length + (bad - good.length) / 2;
        const int width = metrics.horizontalAdvance(text.left(mid));
        if (width < widthLimit)
            good = {int(mid), width};
        else
            bad = mid;
    }
    if (good.length > 0 && text.at(good.length - 1).isHighSurrogate()) {
        --good.length;
        good.width = metrics.horizontalAdvance(text.left(good.length));
    }
    return good;
}

} // namespace

int fittingPrefixLength(const QString& text, const QFont& font, int widthLimit)
{
    return fittingPrefix(text, QFontMetrics(font), widthLimit).length;
}

FittedText fitEditorText(const QString& text, const TextStyle& style, int sizeCode, int widthLimit)
{
    int length = int(text.size());
    int lastPixelSize = -1;
    for (PanelType panel : kRenderOrder) {
        if (!isGoverningPanel(panel, widthLimit))
            continue;
        const QFont font = systemTextFont(style, sizeCode, panel);
        if (font.pixelSize() == lastPixelSize)
            continue;
        lastPixelSize = font.pixelSize();
        length = fittingPrefixLength(text.left(length), font, widthLimit);
    }
    FittedText fitted;
    fitted.shortened = length < text.size();
    fitted.text = text.left(length);
    fitted.maxLength = fitted.shortened ? length : 0;
    return fitted;
}

FittedText fitEditedText(const QString& before, const QString& edited, int maxLength, const TextStyle& style,
                         int sizeCode, int widthLimit)
{
    if (maxLength > 0 && edited.size() > maxLength) {
        FittedText kept = fitEditorText(before.left(maxLength), style, sizeCode, widthLimit);
        kept.maxLength = int(kept.text.size());
        kept.shortened = true;
        return kept;
    }
    FittedText fitted = fitEditorText(edited, style, sizeCode, widthLimit);
    // A letter replaced by another keeps a full text full.
    if (!fitted.shortened && maxLength > 0 && edited.size() >= maxLength)
        fitted.maxLength = int(edited.size());
    return fitted;
}

namespace {

// Loading a glyph outline runs the font's hinting program, which would make the outline
// style several times slower than the others; the editor asks for the same few glyphs on
// every keystroke. The outlines of one glyph run come from one font, perhaps a fallback
// font, so the run's raw font is part of the key; building the key once per run rather
// than per glyph matters, as a font's key is formatted text.
QHash<quint32, QPainterPath>& glyphOutlines(const QRawFont& raw, const QFont& font)
{
    static thread_local QHash<QString, QHash<quint32, QPainterPath>> cache;
    const QString key =
        raw.familyName() + u'|' + raw.styleName() + u'|' + QString::number(raw.pixelSize()) + u'|' + font.key();
    QHash<quint32, QPainterPath>& outlines = cache[key];
    if (outlines.size() > 4096)
        outlines.clear();
    return outlines;
}

QPainterPath glyphPath(QHash<quint32, QPainterPath>& outlines, const QRawFont& raw, quint32 glyph)
{
    const auto found = outlines.constFind(glyph);
    if (found != outlines.constEnd())
        return *found;
    return *outlines.insert(glyph, raw.pathForGlyph(glyph));
}

// Measuring the outline's ink loads every glyph at sizes the editor never draws.
enum class GlyphCache { Keep, Skip };

// The outline of the text with each glyph where drawText would put it. Glyph outlines
// are not hinted, but their positions must follow the hinted advances that gave the
// bitmap its width, or a long text would drift out of it.
QPainterPath textOutline(const QString& text, const QFont& font, const QPointF& baseline,
                         GlyphCache cache = GlyphCache::Keep)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    QPainterPath path;
    if (!line.isValid())
        return path;
    const QPointF origin = baseline - QPointF(0, line.ascent());
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const QRawFont raw = run.rawFont();
        QHash<quint32, QPainterPath> once;
        QHash<quint32, QPainterPath>& outlines = cache == GlyphCache::Keep ? glyphOutlines(raw, font) : once;
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        // Room for all outlines at once: growing glyph by glyph copies the path dozens of times.
        int elements = path.elementCount();
        for (quint32 glyph : glyphs)
            elements += glyphPath(outlines, raw, glyph).elementCount();
        path.reserve(elements);
        for (int i = 0; i < glyphs.size(); ++i)
            path.addPath(glyphPath(outlines, raw, glyphs.at(i)).translated(origin + positions.at(i)));
    }
    if (font.underline()) {
        // As long as the filled styles' underline: the advance, not the last glyph's ink.
        const QFontMetricsF metrics(font);
        path.addRect(QRectF(0, baseline.y() + metrics.underlinePos(), line.horizontalAdvance(),
                            qMax<qreal>(1, metrics.lineWidth())));
    }
    return path;
}

void strokeOutline(QPainter& painter, const QRect& canvas, const QPainterPath& path)
{
    painter.setPen(QPen(QColor::fromRgb(kLitColour), 1));
    painter.setBrush(Qt::NoBrush);
    // With a clip rectangle of its own the raster engine's one-pixel stroker stores
    // each pixel instead of blending it as a span. For an opaque pen both give the
    // same pixels; the outline style's stroking takes markedly less time.
    painter.setClipRect(canvas);
    painter.drawPath(path);
}

// What a cross may have to show: the letters of French, English, Italian and Dutch,
// the digits and the punctuation their texts use.
const QString kOutlineMeasure = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"
                                               "\u00C0\u00C1\u00C2\u00C4\u00C6\u00C7\u00C8\u00C9\u00CA\u00CB"
                                               "\u00CC\u00CD\u00CE\u00CF\u00D2\u00D3\u00D4\u00D6\u00D9\u00DA"
                                               "\u00DB\u00DC\u0152\u0178\u0132"
                                               "\u00E0\u00E1\u00E2\u00E4\u00E6\u00E7\u00E8\u00E9\u00EA\u00EB"
                                               "\u00EC\u00ED\u00EE\u00EF\u00F2\u00F3\u00F4\u00F6\u00F9\u00FA"
                                               "\u00FB\u00FC\u00FF\u0153\u0133"
                                               ".,;:!?'\"()[]-/&%@#+*=\u2013\u2014\u00AB\u00BB\u2039\u203A\u201E"
                                               "\u201C\u201D\u2018\u2019\u2026\u00B0\u20AC$");

struct InkRows {
    int top = 0; // first and last lit row, relative to the baseline
    int bottom = -1;
    bool empty() const { return bottom < top; }
};

// The rows the outline style lights for the measured characters in `font`.
InkRows outlineInk(const QFont& font)
{
    const int px = font.pixelSize();
    QImage canvas(QFontMetrics(font).horizontalAdvance(kOutlineMeasure) + 2 * px, 3 * px, QImage::Format_RGB32);
    canvas.fill(kUnlitColour);
    const int baseline = 2 * px;
    {
        QPainter painter(&canvas);
        strokeOutline(painter, canvas.rect(),
                      textOutline(kOutlineMeasure, font, QPointF(px, baseline), GlyphCache::Skip));
    }
    InkRows ink;
    for (int y = 0; y < canvas.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(canvas.constScanLine(y));
        if (std::none_of(line, line + canvas.width(), isLit))
            continue;
        if (ink.empty())
            ink.top = y - baseline;
        ink.bottom = y - baseline;
    }
    return ink;
}

// The same rows for every style the outline may be drawn in: upright or italic, underlined.
InkRows outlineInk(int pixelSize)
{
    // Panels try sizes from their own largest down; most sizes are tried by several.
    static thread_local QHash<int, InkRows> measured;
    if (const auto found = measured.constFind(pixelSize); found != measured.constEnd())
        return *found;
    InkRows ink;
    for (bool italic : {false, true}) {
        const InkRows styled = outlineInk(arialFont({true, italic, true}, pixelSize));
        if (!styled.empty())
            ink = ink.empty() ? styled : InkRows{qMin(ink.top, styled.top), qMax(ink.bottom, styled.bottom)};
    }
    measured.insert(pixelSize, ink);
    return ink;
}

OutlinePlacement fitOutline(PanelType panel)
{
    const int rows = systemTextGeometry(panel).height;
    const int largest = pointsToPixels(systemFontPoints(panel, kSizeOutline));
    const auto centredBaseline = [&](int pixelSize) {
        const QFontMetrics metrics(arialFont({true, false, false}, pixelSize));
        return systemTextTop(panel, rows, metrics.height()) + metrics.ascent();
    };
    for (int px = largest; px > 1; --px) {
        const InkRows ink = outlineInk(px);
        if (ink.empty()) // no font to measure: nothing can be cut
            return {px, centredBaseline(px)};
        if (ink.bottom - ink.top + 1 <= rows)
            return {px, std::clamp(centredBaseline(px), -ink.top, rows - 1 - ink.bottom)};
    }
    return {largest, centredBaseline(largest)};
}

} // namespace

OutlinePlacement outlinePlacement(PanelType panel)
{
    // Measuring strokes every glyph at several sizes; the font does not change while the program runs.
    static thread_local std::array<std::optional<OutlinePlacement>, kPanelTypeCount> placements;
    std::optional<OutlinePlacement>& placement = placements[size_t(panel)];
    if (!placement)
        placement = fitOutline(panel);
    return *placement;
}

int systemBitmapWidth(int textWidth, int unitWidth)
{
    return (textWidth / unitWidth) * unitWidth + unitWidth;
}

namespace {

bool centresByTruncating(PanelType panel)
{
    switch (panel) {
    case PanelType::GB1:
    case PanelType::LD1:
    case PanelType::FP0:
    case PanelType::HD1:
        return true;
    default:
        return false;
    }
}

} // namespace

int systemTextTop(PanelType panel, int bitmapHeight, int textHeight)
{
    if (centresByTruncating(panel))
        return (bitmapHeight - textHeight) / 2;
    const int half = (std::abs(bitmapHeight - textHeight) + 1) / 2;
    return bitmapHeight >= textHeight ? half : -half;
}

bool sameSystemTextBitmap(PanelType a, PanelType b, int sizeCode)
{
    const PanelBitmapGeometry ga = systemTextGeometry(a);
    const PanelBitmapGeometry gb = systemTextGeometry(b);
    if (isOutlineSize(sizeCode))
        return outlinePlacement(a) == outlinePlacement(b) && ga.unitWidth == gb.unitWidth && ga.height == gb.height;
    return pointsToPixels(systemFontPoints(a, sizeCode)) == pointsToPixels(systemFontPoints(b, sizeCode)) &&
           ga.unitWidth == gb.unitWidth && ga.height == gb.height && centresByTruncating(a) == centresByTruncating(b);
}

SystemTextBitmap PainBmp(const QString& text, const TextStyle& style, int sizeCode, PanelType panel, int widthLimit)
{
    const QFont font = systemTextFont(style, sizeCode, panel);
    const QFontMetrics metrics(font);
    const PanelBitmapGeometry geometry = systemTextGeometry(panel);

    SystemTextBitmap result;
    const FittingPrefix fit = fittingPrefix(text, metrics, panelWidthLimit(panel, widthLimit));
    result.drawnText = text.left(fit.length);
    result.textWidth = fit.width;
    result.textHeight = metrics.height();
    const bool outline = isOutlineSize(sizeCode);
    result.top = outline ? outlinePlacement(panel).baseline - metrics.ascent()
                         : systemTextTop(panel, geometry.height, result.textHeight);

    QImage canvas(systemBitmapWidth(result.textWidth, geometry.unitWidth), geometry.height, QImage::Format_RGB32);
    canvas.fill(kUnlitColour);
    if (!result.drawnText.isEmpty()) {
        QPainter painter(&canvas);
        const QPointF baseline(0, result.top + metrics.ascent());
        if (outline) {
            strokeOutline(painter, canvas.rect(), textOutline(result.drawnText, font, baseline));
        } else {
            painter.setFont(font);
            painter.setPen(QColor::fromRgb(kLitColour));
            painter.drawText(baseline, result.drawnText);
        }
    }
    result.image = toLedImage(canvas);
    return result;
}

} // namespace velcrest
