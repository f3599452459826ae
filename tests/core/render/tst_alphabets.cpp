#include "GuiTestMain.h"
#include "TempProgramFolder.h"
#include "core/render/PainBmp.h"
#include "core/render/SystemFonts.h"
#include "core/render/TextRenderPass.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>

using namespace velcrest;

Q_DECLARE_METATYPE(velcrest::PanelType)
Q_DECLARE_METATYPE(velcrest::TextStyle)

// Every letter, digit and punctuation mark of the program's four languages, drawn in
// each built-in font and in the outline style, against a reference made here from
// the glyph table or from the outline's own definition.

namespace {

const QString kAlphabets = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"
                                          "\u00C0\u00C2\u00C6\u00C7\u00C9\u00C8\u00CA\u00CB\u00CE\u00CF\u00D4"
                                          "\u0152\u00D9\u00DB\u00DC\u0178" // French capitals
                                          "\u00E0\u00E2\u00E6\u00E7\u00E9\u00E8\u00EA\u00EB\u00EE\u00EF\u00F4"
                                          "\u0153\u00F9\u00FB\u00FC\u00FF"                               // French
                                          "\u00CC\u00CD\u00D2\u00D3\u00DA\u00EC\u00ED\u00F2\u00F3\u00FA" // Italian
                                          "\u00C1\u00C4\u00D6\u00E1\u00E4\u00F6\u0132\u0133"             // Dutch
                                          ".,;:!?'\"()-/&%@#+\u2013\u2014\u00AB\u00BB\u2039\u203A\u201E\u201C"
                                          "\u201D\u2018\u2019\u2026\u00B0\u20AC");

// Words in which letters meet their neighbours as the crosses show them.
const QStringList kWords = {
    QStringLiteral("bij"),
    QStringLiteral("\u0132sselmeer bij"),
    QStringLiteral("Pharmacie de garde"),
    QStringLiteral("\u0152uvre o\u00F9 \u00E7a \u00AB va \u00BB"),
    QStringLiteral("Farmacia di turno"),
    QStringLiteral("perch\u00E9 pi\u00F9"),
    QStringLiteral("Dienstapotheek"),
    QStringLiteral("\u2019s Nachts \u20AC 2,50"),
    QStringLiteral("Today: 9-18h"),
};

bool lit(const QImage& image, int x, int y)
{
    return qRed(image.pixel(x, y)) >= 160;
}

// --- built-in fonts ---

enum Font { Font5x7, Light8x8, Bold8x8 };

// The glyph table file: one byte per glyph row, per font.
struct GlyphTable {
    QHash<QChar, std::array<QList<int>, 3>> rows;

    bool cell(QChar c, Font font, int row, int column) const
    {
        const auto found = rows.constFind(c);
        if (found == rows.constEnd())
            return false;
        const int columns = font == Font5x7 ? 5 : 8;
        return (found->at(font).at(row) >> (columns - 1 - column)) & 1;
    }
};

GlyphTable readGlyphTable()
{
    GlyphTable table;
    const QList<QByteArray> lines = test::readTestData(QStringLiteral("render/builtin-glyphs.txt")).split('\n');
    for (const QByteArray& line : lines) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (line.startsWith('#') || fields.size() != 1 + 7 + 8 + 8)
            continue;
        std::array<QList<int>, 3> glyph;
        for (int i = 1; i < fields.size(); ++i)
            glyph[i <= 7 ? 0 : i <= 15 ? 1 : 2] << fields.at(i).toInt(nullptr, 16);
        table.rows.insert(QChar(fields.at(0).at(0)), glyph);
    }
    return table;
}

// Where each panel type puts the two lines of character cells.
struct Cells {
    int width, height;
    Font font;
    int left, cellWidth, gap, line1Top, line2Top;
};

Cells cellsFor(PanelType panel)
{
    switch (panel) {
    case PanelType::HD1:
        return {72, 24, Light8x8, 2, 7, 0, 3, 13};
    case PanelType::HD2:
        return {72, 24, Font5x7, 6, 5, 1, 5, 12};
    case PanelType::HD3:
        return {72, 24, Bold8x8, 0, 8, 1, 2, 14};
    case PanelType::HD4:
        return {72, 24, Bold8x8, 4, 8, 0, 3, 12};
    default:
        return {48, 16, Font5x7, 0, 5, 1, 0, 8};
    }
}

// The pixels the glyph table lights, and the character whose cell each pixel is in
// (empty outside every cell), to name what differs.
struct TwoLineReference {
    QImage lit; // non-zero where lit
    QList<QString> owner;
};

TwoLineReference twoLineReference(const GlyphTable& table, const QString& line1, const QString& line2, PanelType panel)
{
    const Cells g = cellsFor(panel);
    TwoLineReference ref;
    ref.lit = QImage(g.width, g.height, QImage::Format_Grayscale8);
    ref.lit.fill(0);
    ref.owner.resize(g.width * g.height);
    const int rows = g.font == Font5x7 ? 7 : 8;
    for (const auto& [line, top] : {std::pair{line1, g.line1Top}, std::pair{line2, g.line2Top}}) {
        const int padding = line.size() < 8 ? (9 - int(line.size())) / 2 : 0;
        for (int p = 0; p < line.size(); ++p) {
            const int first = g.left + (g.cellWidth + g.gap) * (padding + p);
            for (int row = 0; row < rows; ++row) {
                for (int column = 0; column < g.cellWidth && first + column < g.width; ++column) {
                    const int x = first + column;
                    const int y = top + row;
                    ref.owner[y * g.width + x] = QString(line.at(p));
                    if (table.cell(line.at(p), g.font, row, column))
                        ref.lit.setPixel(x, y, 255);
                }
            }
        }
    }
    return ref;
}

// --- the outline style ---

int outlinePoints(PanelType panel)
{
    switch (panel) {
    case PanelType::LD1:
    case PanelType::GB1:
    case PanelType::FP0:
        return 11;
    case PanelType::HD1:
        return 19;
    case PanelType::HD2:
        return 13;
    case PanelType::HD3:
        return 24;
    case PanelType::LD5:
        return 28;
    default: // LD0, GB0, HD4, CF0
        return 16;
    }
}

QSize panelSize(PanelType panel)
{
    if (panel == PanelType::LD5)
        return {96, 32};
    return isHdPanel(panel) ? QSize(72, 24) : QSize(48, 16);
}

int textTop(PanelType panel, int panelHeight, int textHeight)
{
    if (panel == PanelType::GB1 || panel == PanelType::LD1 || panel == PanelType::FP0 || panel == PanelType::HD1)
        return (panelHeight - textHeight) / 2;
    const int half = (qAbs(panelHeight - textHeight) + 1) / 2;
    return panelHeight >= textHeight ? half : -half;
}

// The bold glyphs as the filled styles draw them: unsmoothed and hinted, so that
// the outlines follow the advances that give the bitmap its width.
QFont outlineFont(int pixelSize, TextStyle style)
{
    QFont font(arialFamily());
    font.setPixelSize(pixelSize);
    font.setBold(true);
    font.setItalic(style.italic);
    font.setStyleStrategy(QFont::NoAntialias);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

// The text as a path, each glyph at the place its advances give it; an underline is
// the bar of the filled styles, as long as the text's advance.
QPainterPath outlinePath(const QString& text, const QFont& font, bool underline, qreal baseline)
{
    const QFontMetrics metrics(font);
    QPainterPath path;
    for (int k = 0; k < text.size(); ++k) {
        // Where the glyph starts once kerning with the one before it has been applied.
        const int x = metrics.horizontalAdvance(text.left(k + 1)) - metrics.horizontalAdvance(text.at(k));
        path.addText(QPointF(x, baseline), font, text.mid(k, 1));
    }
    if (underline) {
        QFont underlined = font;
        underlined.setUnderline(true);
        const QFontMetricsF m(underlined);
        path.addRect(
            QRectF(0, baseline + m.underlinePos(), metrics.horizontalAdvance(text), qMax<qreal>(1, m.lineWidth())));
    }
    return path;
}

void strokeOutline(QImage& canvas, const QPainterPath& path)
{
    QPainter painter(&canvas);
    painter.setPen(QPen(Qt::red, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
}

// The first and last lit rows of an image; first > last when nothing is lit.
std::pair<int, int> inkRows(const QImage& image)
{
    int first = image.height();
    int last = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (lit(image, x, y)) {
                first = qMin(first, y);
                last = y;
                break;
            }
        }
    }
    return {first, last};
}

struct OutlineFit {
    int pixelSize;
    int baseline; // row from the top
};

// The largest size, up to the one of the size table, at which every character of the
// alphabets, upright or italic, and an underline fit the rows once stroked; the
// baseline of the centred text, moved only as far as that ink needs.
OutlineFit outlineFit(PanelType panel)
{
    static QHash<PanelType, OutlineFit> fits;
    if (const auto found = fits.constFind(panel); found != fits.constEnd())
        return *found;
    const int rows = panelSize(panel).height();
    for (int px = qRound(outlinePoints(panel) * 96 / 72.0); px > 0; --px) {
        // Rows relative to a baseline at row 2 px of a canvas 3 px high.
        int top = 3 * px;
        int bottom = -1;
        for (bool italic : {false, true}) {
            const QFont font = outlineFont(px, TextStyle{true, italic, false});
            for (QChar c : kAlphabets) {
                QImage canvas(4 * px, 3 * px, QImage::Format_RGB32);
                canvas.fill(Qt::black);
                strokeOutline(canvas, outlinePath(QString(c), font, true, 2 * px).translated(px, 0));
                const auto [first, last] = inkRows(canvas);
                top = qMin(top, first);
                bottom = qMax(bottom, last);
            }
        }
        if (bottom - top + 1 > rows)
            continue;
        const QFontMetrics metrics(outlineFont(px, {}));
        const int centred = textTop(panel, rows, metrics.height()) + metrics.ascent();
        const OutlineFit fit{px, std::clamp(centred, 2 * px - top, rows - 1 - (bottom - 2 * px))};
        fits.insert(panel, fit);
        return fit;
    }
    return {};
}

// The outline style by its definition: the bold text at the size and baseline that
// keep the alphabets whole on the panel, taken as a path and stroked with a one-pixel
// red pen.
QImage outlineReference(const QString& text, TextStyle style, PanelType panel)
{
    const OutlineFit fit = outlineFit(panel);
    const QFont font = outlineFont(fit.pixelSize, style);
    const QSize unit = panelSize(panel);
    const int width = QFontMetrics(font).horizontalAdvance(text);
    QImage canvas((width / unit.width() + 1) * unit.width(), unit.height(), QImage::Format_RGB32);
    canvas.fill(Qt::black);
    strokeOutline(canvas, outlinePath(text, font, style.underline, fit.baseline));
    return canvas;
}

QString styleName(TextStyle style)
{
    return style.italic ? QStringLiteral("italic") : style.underline ? QStringLiteral("underline") : QStringLiteral("");
}

} // namespace

class TestAlphabets : public QObject {
    Q_OBJECT
private slots:
    void glyphTableIsComplete()
    {
        const GlyphTable table = readGlyphTable();
        QCOMPARE(table.rows.size(), 62);
        for (QChar c : QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"))
            QVERIFY2(table.rows.contains(c), qPrintable(QString(c)));
    }

    void builtInFontsDrawTheirGlyphs_data()
    {
        QTest::addColumn<PanelType>("panel");
        for (PanelType panel : kRenderOrder)
            QTest::newRow(qPrintable(panelTypeName(panel))) << panel;
    }
    // Eight characters a line, the second line reversed, so that each character
    // shows in several cells of both lines; characters without a glyph stay blank.
    void builtInFontsDrawTheirGlyphs()
    {
        QFETCH(PanelType, panel);
        const GlyphTable table = readGlyphTable();
        QStringList differing;
        const auto check = [&](const QString& line1, const QString& line2) {
            TextRenderRequest request;
            request.twoLine = true;
            request.text = line1 + u'\n' + line2;
            const QImage image = renderTextBitmap(request, panel);
            const TwoLineReference ref = twoLineReference(table, line1, line2, panel);
            QCOMPARE(image.size(), ref.lit.size());
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    if (lit(image, x, y) == (qGray(ref.lit.pixel(x, y)) != 0))
                        continue;
                    const QString who = ref.owner.at(y * image.width() + x);
                    const QString what = who.isEmpty() ? QStringLiteral("(no cell)") : who;
                    if (!differing.contains(what))
                        differing << what;
                }
            }
        };
        for (qsizetype i = 0; i < kAlphabets.size(); i += 8) {
            const QString line = kAlphabets.mid(i, 8);
            QString reversed = line;
            std::reverse(reversed.begin(), reversed.end());
            check(line, reversed);
            check(line.left(1), line.mid(1, 1)); // centred alone
        }
        QVERIFY2(differing.isEmpty(), qPrintable(differing.join(u' ')));
    }

    void outlineIsTheStrokedGlyphPath_data()
    {
        QTest::addColumn<PanelType>("panel");
        QTest::addColumn<TextStyle>("style");
        for (PanelType panel : kRenderOrder)
            for (TextStyle style : {TextStyle{}, TextStyle{false, true, false}, TextStyle{false, false, true}})
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(panelTypeName(panel), styleName(style))))
                    << panel << style;
    }
    void outlineIsTheStrokedGlyphPath()
    {
        QFETCH(PanelType, panel);
        QFETCH(TextStyle, style);
        QStringList differing;
        QStringList texts(kWords);
        for (QChar c : kAlphabets)
            texts << QString(c);
        for (const QString& text : texts) {
            const QImage image = PainBmp(text, style, kSizeOutline, panel, kWideWidthLimit).image;
            const QImage ref = outlineReference(text, style, panel);
            bool same = image.size() == ref.size();
            for (int y = 0; same && y < image.height(); ++y)
                for (int x = 0; same && x < image.width(); ++x)
                    same = lit(image, x, y) == lit(ref, x, y);
            if (!same)
                differing << text;
        }
        QVERIFY2(differing.isEmpty(), qPrintable(differing.join(QStringLiteral(" | "))));
    }

    void outlineKeepsEveryLetterWhole_data() { outlineIsTheStrokedGlyphPath_data(); }
    // Each character drawn where the panel's bitmap puts it, on a canvas with room above
    // and below: all its ink lies within the panel's rows, and the bitmap holds all of it.
    void outlineKeepsEveryLetterWhole()
    {
        QFETCH(PanelType, panel);
        QFETCH(TextStyle, style);
        QStringList cut;
        for (QChar c : kAlphabets) {
            const SystemTextBitmap bitmap = PainBmp(QString(c), style, kSizeOutline, panel, kWideWidthLimit);
            const QFont font = systemTextFont(style, kSizeOutline, panel);
            const int rows = bitmap.image.height();
            const int room = font.pixelSize();
            QImage tall(bitmap.image.width(), rows + 2 * room, QImage::Format_RGB32);
            tall.fill(Qt::black);
            const int baseline = room + bitmap.top + QFontMetrics(font).ascent();
            strokeOutline(tall,
                          outlinePath(QString(c), outlineFont(font.pixelSize(), style), style.underline, baseline));
            const auto [first, last] = inkRows(tall);
            bool whole = first >= room && last < room + rows;
            for (int y = 0; whole && y < rows; ++y)
                for (int x = 0; whole && x < tall.width(); ++x)
                    whole = lit(bitmap.image, x, y) == lit(tall, x, room + y);
            if (!whole)
                cut << QStringLiteral("%1 (rows %2..%3 of 0..%4)")
                           .arg(c)
                           .arg(first - room)
                           .arg(last - room)
                           .arg(rows - 1);
        }
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral(", "))));
    }

    void outlineTellsJFromI_data()
    {
        QTest::addColumn<PanelType>("panel");
        for (PanelType panel : kRenderOrder)
            QTest::newRow(qPrintable(panelTypeName(panel))) << panel;
    }
    // "bij" must not read "bii": the j's descender reaches below the foot of the i.
    void outlineTellsJFromI()
    {
        QFETCH(PanelType, panel);
        const QImage bij = PainBmp(QStringLiteral("bij"), {}, kSizeOutline, panel, kWideWidthLimit).image;
        const QImage bii = PainBmp(QStringLiteral("bii"), {}, kSizeOutline, panel, kWideWidthLimit).image;
        QCOMPARE(bij.size(), bii.size());
        bool differ = false;
        for (int y = 0; !differ && y < bij.height(); ++y)
            for (int x = 0; !differ && x < bij.width(); ++x)
                differ = lit(bij, x, y) != lit(bii, x, y);
        QVERIFY(differ);
        QVERIFY2(inkRows(bij).second > inkRows(bii).second,
                 qPrintable(QStringLiteral("lowest lit row %1 for both").arg(inkRows(bii).second)));
    }
};

VELCREST_GUI_TEST_MAIN(TestAlphabets)
#include "tst_alphabets.moc"
