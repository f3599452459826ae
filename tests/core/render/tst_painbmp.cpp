/*
 * Checks how a line of text becomes a two-colour LED picture for each panel type: the font and its
 * point size, the picture width in whole units, the vertical placement, and how much of a long
 * text is kept. PainBmp returns the picture along with the text it drew, its width, height and
 * top, and the tests hold these against Qt's own font metrics and against the fitting functions.
 * Panel types that are not HD govern the cut under kNarrowWidthLimit, HD types under
 * kWideWidthLimit. Text widths depend on the installed fonts, so texts of a critical width are
 * searched for at run time and not stored.
 */
#include "GuiTestMain.h"
#include "TempProgramFolder.h"
#include "core/config/ProgramFolder.h"
#include "core/render/LedBitmap.h"
#include "core/render/PainBmp.h"
#include "core/render/SystemFonts.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>

using namespace velcrest;

// Qt Test stores table cells as QVariant, so PanelType must be known to the meta-type system
// before addColumn and QFETCH can carry it.
Q_DECLARE_METATYPE(velcrest::PanelType)

namespace {

// Adds the bool from isLitAt as 0 or 1 for each pixel, so an all-dark picture gives 0.
int litCount(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += isLitAt(image, x, y);
    return n;
}

// Measures with the font systemTextFont picks for this panel and size, so a test can work out a
// width without going through PainBmp.
int advance(const QString& text, PanelType panel, int sizeCode, TextStyle style = {})
{
    return QFontMetrics(systemTextFont(style, sizeCode, panel)).horizontalAdvance(text);
}

// The sentence has 36 characters and is repeated 60 times, far past both width limits at the sizes
// tested.
const QString kLongText = QStringLiteral("Pharmacie de garde, ouverte 24h/24. ").repeated(60); // 2160 characters

} // namespace

// Qt Test runs the private slots in order. A slot ending in _data fills a table, and the slot of
// the same name without that ending then runs once per row.
class TestPainBmp : public QObject {
    Q_OBJECT
private slots:
    void arialIsLiberationSans()
    {
        // QFontInfo reports the font Qt really matched, whereas QFont would only repeat the
        // request. The check therefore fails on a machine where Liberation Sans is not installed.
        const QFontInfo info(systemTextFont({}, kSizeSmall, PanelType::LD0));
        QCOMPARE(info.family(), QStringLiteral("Liberation Sans"));
        // 10 points are 10 * 96 / 72 = 13.33 pixels, which ends up as 13.
        QCOMPARE(info.pixelSize(), 13); // 10 points at 96 dpi
        QVERIFY(QFontInfo(systemTextFont({true, true, false}, kSizeSmall, PanelType::HD1)).bold());
        QVERIFY(QFontInfo(systemTextFont({true, true, false}, kSizeSmall, PanelType::HD1)).italic());
    }

    // Takes one folder through three states in order: no font file, a file that is no font, and a
    // real font. The same file name is written twice, so the second write has to replace the junk.
    void programFontIsRegisteredWhenPresent()
    {
        test::TempProgramFolder folder;
        QCOMPARE(registerProgramFont(folder.folder()).error(), ProgramFontStatus::Missing);
        folder.write(QStringLiteral("aa.ttf"), "not a font");
        QCOMPARE(registerProgramFont(folder.folder()).error(), ProgramFontStatus::NotAFont);
        QFile font(QStringLiteral("/usr/share/fonts/truetype/liberation2/LiberationMono-Regular.ttf"));
        QVERIFY(font.open(QIODevice::ReadOnly));
        folder.write(QStringLiteral("aa.ttf"), font.readAll());
        const auto registered = registerProgramFont(folder.folder());
        QVERIFY(registered.ok());
        // The value lists the family names read from the font itself; the file name aa.ttf plays
        // no part in it.
        QCOMPARE(registered.value(), QStringList{QStringLiteral("Liberation Mono")});
    }

    // Points depend on panel type and size code together, while unit width and height depend on
    // the panel type alone. In these rows a unit is three times as wide as it is high.
    void geometryPerPanelAndSize_data()
    {
        QTest::addColumn<PanelType>("panel");
        QTest::addColumn<int>("sizeCode");
        QTest::addColumn<int>("points");
        QTest::addColumn<QSize>("unitAndHeight");
        QTest::newRow("LD0 9") << PanelType::LD0 << 9 << 10 << QSize(48, 16);
        QTest::newRow("GB0 16") << PanelType::GB0 << 16 << 16 << QSize(48, 16);
        QTest::newRow("LD1 17 one below 16") << PanelType::LD1 << 17 << 11 << QSize(48, 16);
        QTest::newRow("GB1 12") << PanelType::GB1 << 12 << 10 << QSize(48, 16);
        QTest::newRow("HD1 17") << PanelType::HD1 << 17 << 19 << QSize(72, 24);
        QTest::newRow("HD2 16") << PanelType::HD2 << 16 << 14 << QSize(72, 24);
        QTest::newRow("HD3 17 same as 16") << PanelType::HD3 << 17 << 24 << QSize(72, 24);
        QTest::newRow("HD4 12") << PanelType::HD4 << 12 << 12 << QSize(72, 24);
        QTest::newRow("CF0 9") << PanelType::CF0 << 9 << 10 << QSize(48, 16);
        QTest::newRow("LD5 16") << PanelType::LD5 << 16 << 28 << QSize(96, 32);
        QTest::newRow("FP0 17") << PanelType::FP0 << 17 << 11 << QSize(48, 16);
        // Code 8 is not one of the codes 9, 12, 16 and 17 used in the other rows, and stands for a
        // size that was never chosen.
        QTest::newRow("no size chosen takes small") << PanelType::HD3 << 8 << 16 << QSize(72, 24);
    }
    void geometryPerPanelAndSize()
    {
        QFETCH(PanelType, panel);
        QFETCH(int, sizeCode);
        QFETCH(int, points);
        QFETCH(QSize, unitAndHeight);
        QCOMPARE(systemFontPoints(panel, sizeCode), points);
        const PanelBitmapGeometry g = systemTextGeometry(panel);
        QCOMPARE(QSize(g.unitWidth, g.height), unitAndHeight);
    }

    // The width is the first multiple strictly above the text width, so a text that exactly fills
    // a unit gets one more. The rows follow (textWidth / unit + 1) * unit: 47 gives 48, 48 gives
    // 96, and 719 gives 15 * 48 = 720.
    void bitmapWidthIsTheNextMultipleAbove_data()
    {
        QTest::addColumn<int>("textWidth");
        QTest::addColumn<int>("unit");
        QTest::addColumn<int>("width");
        // Empty text still takes one unit, so a picture never has zero width.
        QTest::newRow("empty") << 0 << 48 << 48;
        QTest::newRow("47") << 47 << 48 << 48;
        QTest::newRow("48") << 48 << 48 << 96;
        QTest::newRow("71 on HD") << 71 << 72 << 72;
        QTest::newRow("72 on HD") << 72 << 72 << 144;
        QTest::newRow("719") << 719 << 48 << 720;
        QTest::newRow("LD5") << 100 << 96 << 192;
    }
    void bitmapWidthIsTheNextMultipleAbove()
    {
        QFETCH(int, textWidth);
        QFETCH(int, unit);
        QFETCH(int, width);
        QCOMPARE(systemBitmapWidth(textWidth, unit), width);
    }

    void renderedWidthFollowsTheText()
    {
        for (PanelType panel : kRenderOrder) {
            // An empty text has to give one dark unit at full panel height, on every panel type in
            // kRenderOrder.
            const SystemTextBitmap empty = PainBmp(QString(), {}, kSizeSmall, panel, kWideWidthLimit);
            const PanelBitmapGeometry g = systemTextGeometry(panel);
            QCOMPARE(empty.image.size(), QSize(g.unitWidth, g.height));
            QCOMPARE(litCount(empty.image), 0);
        }
        // Find real texts exactly 47 and 48 pixels wide on LD0.
        QString w47, w48;
        const QString pieces[] = {QStringLiteral("i"), QStringLiteral("a"), QStringLiteral("W"), QStringLiteral("m")};
        // Tries runs of one letter followed by a second letter, such as "iiia", until both widths
        // have turned up. Fixed strings would break as soon as the font's metrics differed a
        // little.
        for (int n = 1; n < 12 && (w47.isEmpty() || w48.isEmpty()); ++n)
            for (const QString& p : pieces)
                for (const QString& q : pieces) {
                    const QString text = p.repeated(n) + q;
                    const int w = advance(text, PanelType::LD0, kSizeSmall);
                    if (w == 47 && w47.isEmpty())
                        w47 = text;
                    if (w == 48 && w48.isEmpty())
                        w48 = text;
                }
        // Without this check, an unsuccessful search would pass empty texts on to the comparisons
        // below and blur the reason for the failure.
        QVERIFY2(!w47.isEmpty() && !w48.isEmpty(), "no text of 47 or 48 pixels found");
        QCOMPARE(PainBmp(w47, {}, kSizeSmall, PanelType::LD0, kWideWidthLimit).image.width(), 48);
        QCOMPARE(PainBmp(w48, {}, kSizeSmall, PanelType::LD0, kWideWidthLimit).image.width(), 96);
    }

    // The wide limit holds for an empty list or when family 2 stands alone; any other family in
    // these lists brings the limit down to 720, wherever it stands.
    void widthLimitAndGoverningCodes()
    {
        QCOMPARE(widthLimitForFamilies({}), 1080);
        QCOMPARE(widthLimitForFamilies({2, 2}), 1080);
        QCOMPARE(widthLimitForFamilies({2, 0}), 720);
        QCOMPARE(widthLimitForFamilies({1}), 720);
        QCOMPARE(widthLimitForFamilies({3, 2}), 720);
        for (PanelType panel : kRenderOrder) {
            // The two limits split the panel types with no overlap: under either one, a type
            // governs or does not purely by being HD.
            QCOMPARE(isGoverningPanel(panel, kNarrowWidthLimit), !isHdPanel(panel));
            QCOMPARE(isGoverningPanel(panel, kWideWidthLimit), isHdPanel(panel));
        }
    }

    void prefixSearchMatchesCharacterByCharacter()
    {
        // The definition: add characters from the start while the width stays below the limit.
        const QString text = kLongText.left(300) + QString::fromUtf8("\xf0\x9f\x98\x80 end");
        for (PanelType panel : {PanelType::LD0, PanelType::HD3, PanelType::LD5}) {
            const QFont font = systemTextFont({true, false, false}, kSizeMedium, panel);
            const QFontMetrics metrics(font);
            for (int limit : {1, 100, 720, 1080}) {
                int n = 0;
                // Measures the whole prefix each time and does not add up single letters, so
                // kerning counts. The comparison is strict: with limit 1 the first letter is
                // already too wide and the result is 0.
                while (n < text.size() && metrics.horizontalAdvance(text.left(n + 1)) < limit)
                    ++n;
                // An emoji takes two QChars. A prefix that stops after the first of them would
                // hold half a character, so that half is taken off.
                if (n > 0 && text.at(n - 1).isHighSurrogate())
                    --n;
                QCOMPARE(fittingPrefixLength(text, font, limit), n);
            }
        }
    }

    void editorTextIsShortenedToTheGoverningCodes_data()
    {
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("sizeCode");
        QTest::newRow("720 small") << 720 << kSizeSmall;
        QTest::newRow("720 large") << 720 << kSizeLarge;
        QTest::newRow("1080 small") << 1080 << kSizeSmall;
        QTest::newRow("1080 outline") << 1080 << kSizeOutline;
    }
    // Shows that the cut is neither too late nor too early: the kept text fits on all governing
    // panel types, and one more character would overflow at least one of them.
    void editorTextIsShortenedToTheGoverningCodes()
    {
        QFETCH(int, limit);
        QFETCH(int, sizeCode);
        const FittedText fit = fitEditorText(kLongText, {}, sizeCode, limit);
        QVERIFY(fit.shortened);
        // For a shortened text maxLength is the length that was kept; for a text that fits it is
        // 0, as the end of this test shows.
        QCOMPARE(fit.maxLength, fit.text.size());
        QVERIFY(kLongText.startsWith(fit.text));
        const QString oneMore = kLongText.left(fit.text.size() + 1);
        bool oneMoreFailsSomewhere = false;
        for (PanelType panel : kRenderOrder) {
            const SystemTextBitmap bitmap = PainBmp(fit.text, {}, sizeCode, panel, limit);
            const int unit = systemTextGeometry(panel).unitWidth;
            QVERIFY(bitmap.textWidth < limit);
            // A cross takes no wider picture: 48-pixel panels stop at 720 under the 1080 limit.
            QVERIFY(bitmap.image.width() <= kMaxPanelWidths * unit);
            // The widest text allowed is limit - 1. Under 720 that is 719, which gives a picture
            // of 720 for units of 48 and 72 but 768 for a unit of 96, so a picture may be wider
            // than the limit.
            QVERIFY(bitmap.image.width() <= systemBitmapWidth(limit - 1, unit));
            if (isGoverningPanel(panel, limit)) {
                // The shortened text is drawn whole on every governing code.
                QCOMPARE(bitmap.drawnText, fit.text);
                // effectiveStyle is needed because the outline size is drawn in bold; measuring in
                // the plain style would give too small a width. One panel type that overflows is
                // enough, hence the |=.
                oneMoreFailsSomewhere |= advance(oneMore, panel, sizeCode, effectiveStyle({}, sizeCode)) >= limit;
            } else {
                // Elsewhere the longest prefix that fits the panel's picture.
                QVERIFY(fit.text.startsWith(bitmap.drawnText));
                // If this panel type drew less than the editor kept, the next character must reach
                // panelWidthLimit, which can be lower than the limit passed in. Otherwise the
                // prefix was cut too soon.
                if (bitmap.drawnText != fit.text)
                    QVERIFY(advance(fit.text.left(bitmap.drawnText.size() + 1), panel, sizeCode,
                                    effectiveStyle({}, sizeCode)) >= panelWidthLimit(panel, limit));
            }
        }
        QVERIFY(oneMoreFailsSomewhere);

        const FittedText shortText = fitEditorText(QStringLiteral("Ouvert"), {}, sizeCode, limit);
        QVERIFY(!shortText.shortened);
        QCOMPARE(shortText.maxLength, 0);
        QCOMPARE(shortText.text, QStringLiteral("Ouvert"));
    }

    // Typed one key at a time past the width limit, the first character that does not
    // fit ends the text: narrower characters typed after it (the " " and "l" of
    // "bij spoed bel") stay out, so every panel type draws a prefix of what was typed.
    void typingPastTheLimitKeepsAPrefix_data()
    {
        QTest::addColumn<PanelType>("panel");
        QTest::addColumn<int>("sizeCode");
        const int sizes[] = {kSizeSmall, kSizeMedium, kSizeLarge, kSizeOutline};
        int n = 0;
        // Gives each panel type one size in turn, so the four sizes are spread over the panel
        // types without running every combination.
        for (PanelType panel : kRenderOrder)
            QTest::newRow(qPrintable(panelTypeName(panel))) << panel << sizes[n++ % 4];
    }
    void typingPastTheLimitKeepsAPrefix()
    {
        QFETCH(PanelType, panel);
        QFETCH(int, sizeCode);
        // The limit under which this panel type governs how far the text goes.
        const int limit = isHdPanel(panel) ? kWideWidthLimit : kNarrowWidthLimit;
        const QString tail = QStringLiteral("bij spoed bel");
        // Feeds the text in one QChar at a time. With refuseWhenFull the previous text and
        // maxLength go into fitEditedText, which can then tell that the text is full. Without it
        // each key is fitted afresh, with no memory of an earlier refusal.
        const auto typeEachKey = [&](const QString& typed, bool refuseWhenFull) {
            QString shown;
            int maxLength = 0;
            for (QChar c : typed) {
                const FittedText f = refuseWhenFull ? fitEditedText(shown, shown + c, maxLength, {}, sizeCode, limit)
                                                    : fitEditorText(shown + c, {}, sizeCode, limit);
                shown = f.text;
                maxLength = f.maxLength;
            }
            return std::pair{shown, maxLength};
        };
        // Wide letters, then narrow ones, up to where "bij s" still fits and a
        // character-by-character fit would let a later narrow character in.
        QString typed;
        // Looks for padding that leaves room for "bij s" but not for the "p" after it. The W's
        // cover the distance in big steps and the i's in small ones.
        for (int wide = 0; typed.isEmpty() && wide < 200; ++wide) {
            for (int narrow = 0; narrow < 12; ++narrow) {
                const QString pad = QString(wide, u'W') + QString(narrow, u'i');
                // Adding more narrow letters only makes the text wider, so this number of W's is
                // used up.
                if (fitEditorText(pad + tail.left(5), {}, sizeCode, limit).shortened)
                    break;
                // The "p" still fits, so the padding has to grow a little before the text is of
                // use.
                if (!fitEditorText(pad + tail.left(6), {}, sizeCode, limit).shortened)
                    continue;
                const QString candidate = pad + tail;
                // If the text fitted key by key is no longer a prefix of the candidate, a later
                // narrow letter was taken after a wider one was refused. That is the case this
                // test needs.
                if (!candidate.startsWith(typeEachKey(candidate, false).first)) {
                    typed = candidate;
                    break;
                }
            }
        }
        QVERIFY2(!typed.isEmpty(), "no text where a later narrow character would slip in");

        const auto [kept, maxLength] = typeEachKey(typed, true);
        // Finds the expected cut separately, by fitting ever longer prefixes in one go. The typed
        // result must be everything before the first character that does not fit.
        int firstMisfit = 0;
        while (firstMisfit < typed.size() && !fitEditorText(typed.left(firstMisfit + 1), {}, sizeCode, limit).shortened)
            ++firstMisfit;
        QVERIFY(firstMisfit < typed.size());
        QCOMPARE(kept, typed.left(firstMisfit));
        QVERIFY(kept.endsWith(QStringLiteral("bij s")));
        QCOMPARE(maxLength, kept.size());
        for (PanelType other : kRenderOrder) {
            const QString drawn = PainBmp(kept, {}, sizeCode, other, limit).drawnText;
            QVERIFY2(typed.startsWith(drawn), qPrintable(panelTypeName(other)));
            if (isGoverningPanel(other, limit))
                QCOMPARE(drawn, kept);
        }
        // The limit was chosen above so that this panel type governs, so it must draw the kept
        // text whole.
        QCOMPARE(PainBmp(kept, {}, sizeCode, panel, limit).drawnText, kept);

        // A narrow letter put in the middle of a full text is refused as well.
        QString inserted = kept;
        // The inserted text is one character longer than maxLength. The whole edit is refused and
        // the old text comes back, rather than the last character being pushed out.
        inserted.insert(3, u'i');
        const FittedText middle = fitEditedText(kept, inserted, maxLength, {}, sizeCode, limit);
        QCOMPARE(middle.text, kept);
        QVERIFY(middle.shortened);
        // Taking a character away opens the text again.
        const FittedText fewer = fitEditedText(kept, kept.chopped(1), maxLength, {}, sizeCode, limit);
        QCOMPARE(fewer.text, kept.chopped(1));
        // A maxLength of 0 means that no length is enforced any more, so typing can go on.
        QCOMPARE(fewer.maxLength, 0);
    }

    void pastedTextIsNeverDrawnWiderThanTheLimit()
    {
        const QString pasted = kLongText.left(2000);
        for (PanelType panel : kRenderOrder) {
            const SystemTextBitmap bitmap = PainBmp(pasted, {}, kSizeLarge, panel, kNarrowWidthLimit);
            QVERIFY(bitmap.textWidth < kNarrowWidthLimit);
            // The picture may pass the limit by less than one unit, because its width is rounded
            // up to a whole unit.
            QVERIFY(bitmap.image.width() <= kNarrowWidthLimit + systemTextGeometry(panel).unitWidth);
            QVERIFY(bitmap.drawnText.size() < 200);
        }
        // 2160 * 50 = 108000 characters go in, and fewer than 300 may be kept.
        const FittedText huge = fitEditorText(kLongText.repeated(50), {}, kSizeSmall, kWideWidthLimit);
        QVERIFY(huge.shortened);
        QVERIFY(huge.text.size() < 300);
        // No picture a cross refuses: at most fifteen panels under either limit,
        // and a 48-pixel picture under the 1080 limit takes all fifteen.
        for (int limit : {kNarrowWidthLimit, kWideWidthLimit}) {
            for (PanelType panel : kRenderOrder) {
                const int unit = systemTextGeometry(panel).unitWidth;
                const SystemTextBitmap bitmap = PainBmp(kLongText.repeated(50), {}, kSizeSmall, panel, limit);
                QVERIFY(bitmap.image.width() <= kMaxPanelWidths * unit);
                // Here the text stops just short of 720, and rounding up to a multiple of 48 gives
                // exactly 15 * 48 = 720.
                if (limit == kWideWidthLimit && unit == 48)
                    QCOMPARE(bitmap.image.width(), kMaxPanelWidths * unit);
            }
        }
    }

    // Two ways of rounding are covered. LD0, LD5 and HD3 round half pixels away from zero: 15 in
    // 16 gives (1 + 1) / 2 = 1, and 21 in 16 gives -((5 + 1) / 2) = -3. The others use plain
    // integer division, which cuts towards zero: 21 in 16 gives -5 / 2 = -2, and 17 in 16 gives -1
    // / 2 = 0.
    void verticalPlacement_data()
    {
        QTest::addColumn<PanelType>("panel");
        QTest::addColumn<int>("panelHeight");
        QTest::addColumn<int>("textHeight");
        QTest::addColumn<int>("top");
        QTest::newRow("LD0 fits, rounds up") << PanelType::LD0 << 16 << 15 << 1;
        QTest::newRow("LD0 tall") << PanelType::LD0 << 16 << 21 << -3;
        QTest::newRow("LD0 one too tall") << PanelType::LD0 << 16 << 17 << -1;
        QTest::newRow("LD5 tall") << PanelType::LD5 << 32 << 42 << -5;
        QTest::newRow("HD3 tall") << PanelType::HD3 << 24 << 27 << -2;
        QTest::newRow("LD1 fits, truncates") << PanelType::LD1 << 16 << 15 << 0;
        QTest::newRow("LD1 one too tall") << PanelType::LD1 << 16 << 17 << 0;
        QTest::newRow("GB1 tall") << PanelType::GB1 << 16 << 21 << -2;
        QTest::newRow("FP0 exact") << PanelType::FP0 << 16 << 16 << 0;
        QTest::newRow("HD1 tall") << PanelType::HD1 << 24 << 27 << -1;
    }
    void verticalPlacement()
    {
        QFETCH(PanelType, panel);
        QFETCH(int, panelHeight);
        QFETCH(int, textHeight);
        QFETCH(int, top);
        QCOMPARE(systemTextTop(panel, panelHeight, textHeight), top);
    }

    void tallTextIsPlacedAboveTheTop_data()
    {
        QTest::addColumn<PanelType>("panel");
        for (PanelType panel : kRenderOrder)
            QTest::newRow(qPrintable(panelTypeName(panel))) << panel;
    }
    // Applies the same two rounding rules to the height of a really drawn text, for every panel
    // type in kRenderOrder.
    void tallTextIsPlacedAboveTheTop()
    {
        QFETCH(PanelType, panel);
        const SystemTextBitmap bitmap = PainBmp(QStringLiteral("Garde"), {}, kSizeLarge, panel, kWideWidthLimit);
        const int h = bitmap.textHeight;
        const int H = bitmap.image.height();
        // These four types use plain division. A type that changes its rounding has to be moved
        // here and in the rows of verticalPlacement together.
        const bool truncating =
            panel == PanelType::GB1 || panel == PanelType::LD1 || panel == PanelType::FP0 || panel == PanelType::HD1;
        QCOMPARE(bitmap.top, truncating ? (H - h) / 2 : h > H ? -((h - H + 1) / 2) : (H - h + 1) / 2);
        // Truncating types are left out because a text one pixel too tall gives them a top of 0,
        // not a negative one.
        if (h > H && !truncating)
            QVERIFY(bitmap.top < 0);
        // Makes sure the case of a text taller than its panel really occurs on these types;
        // otherwise the checks above could pass without reaching it.
        if (panel == PanelType::LD0 || panel == PanelType::LD5 || panel == PanelType::HD3)
            QVERIFY(h > H);
    }

    void panelsDrawnAlikeGiveEqualBitmaps()
    {
        // A pass draws such panel types once and writes the bitmap for each of them.
        const QString text = QStringLiteral("Pharmacie de garde jQ");
        int alikePairs = 0;
        for (int sizeCode : {kSizeSmall, kSizeMedium, kSizeLarge, kSizeOutline}) {
            for (PanelType a : kRenderOrder) {
                for (PanelType b : kRenderOrder) {
                    // A pair is compared only where sameSystemTextBitmap claims equality, so a
                    // wrong claim shows up as differing pictures. Each pair comes up in both
                    // orders, which also tests the claim both ways round.
                    if (a == b || !sameSystemTextBitmap(a, b, sizeCode))
                        continue;
                    ++alikePairs;
                    for (TextStyle style : {TextStyle{}, TextStyle{true, true, true}})
                        QCOMPARE(PainBmp(text, style, sizeCode, a, kNarrowWidthLimit).image,
                                 PainBmp(text, style, sizeCode, b, kNarrowWidthLimit).image);
                }
            }
        }
        // If no pair were claimed alike, the loops would compare nothing and still pass.
        QVERIFY(alikePairs > 0);
        QVERIFY(sameSystemTextBitmap(PanelType::GB0, PanelType::CF0, kSizeOutline));
        QVERIFY(!sameSystemTextBitmap(PanelType::LD0, PanelType::HD4, kSizeOutline)); // same font, taller
        QVERIFY(!sameSystemTextBitmap(PanelType::LD0, PanelType::LD1, kSizeSmall));   // same geometry, smaller font
        QVERIFY(!sameSystemTextBitmap(PanelType::LD0, PanelType::FP0, kSizeLarge));
        // The outline fits both panels' 16 rows at one size and baseline.
        QVERIFY(sameSystemTextBitmap(PanelType::LD0, PanelType::FP0, kSizeOutline));
    }

    // Draws the same text filled, as a reference, and looks at the pixels well inside its strokes.
    // An outline must leave nearly all of those dark while still lighting something.
    void outlineLightsOnlyOutlines()
    {
        const QString text = QStringLiteral("HOME");
        const SystemTextBitmap outline = PainBmp(text, {}, kSizeOutline, PanelType::HD3, kWideWidthLimit);
        // The same text filled, in the font and at the place the outline was drawn with.
        const QFont font = systemTextFont({}, kSizeOutline, PanelType::HD3);
        QVERIFY(font.bold());
        QCOMPARE(outline.textWidth, QFontMetrics(font).horizontalAdvance(text));
        QVERIFY(effectiveStyle({}, kSizeOutline).bold);
        QVERIFY(!effectiveStyle({}, kSizeLarge).bold);
        QImage canvas(outline.image.size(), QImage::Format_RGB32);
        // A new QImage has undefined contents, so it is filled before drawing.
        canvas.fill(kUnlitColour);
        QPainter painter(&canvas);
        painter.setFont(font);
        painter.setPen(QColor::fromRgb(kLitColour));
        // drawText with a point takes the baseline, not the top edge, so the ascent is added to
        // the top that PainBmp reported.
        painter.drawText(QPointF(0, outline.top + QFontMetrics(font).ascent()), text);
        painter.end();
        // Reduces the canvas to the LED colours, so isLitAt reads it the same way as the outline
        // picture.
        const QImage f = toLedImage(canvas);
        // Pixels deep inside the filled strokes stay dark in the outline.
        int inside = 0;
        int insideLit = 0;
        // Leaves out the border pixels, so the 3 by 3 neighbourhood below stays inside the
        // picture.
        for (int y = 1; y + 1 < f.height(); ++y)
            for (int x = 1; x + 1 < f.width(); ++x) {
                // A pixel is deep when it and its eight neighbours are all lit in the filled text.
                bool deep = true;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        deep &= isLitAt(f, x + dx, y + dy);
                if (deep) {
                    ++inside;
                    insideLit += isLitAt(outline.image, x, y);
                }
            }
        // Guards the next check: with too few deep pixels, a share of them would prove little.
        QVERIFY(inside > 20);
        // Fewer than one deep pixel in ten may be lit. Multiplying by 10 keeps the comparison in
        // whole numbers.
        QVERIFY2(insideLit * 10 < inside, qPrintable(QStringLiteral("%1 of %2").arg(insideLit).arg(inside)));
        QVERIFY(litCount(outline.image) > 0);
        QVERIFY(litCount(outline.image) < litCount(f) + inside);
    }

    // Switches on one style flag at a time, so a flag that had no effect on the drawing would be
    // noticed by itself.
    void styleChangesThePixels()
    {
        const QString text = QStringLiteral("Pharmacie");
        const QImage plain = PainBmp(text, {}, kSizeMedium, PanelType::HD2, kWideWidthLimit).image;
        for (TextStyle style :
             {TextStyle{true, false, false}, TextStyle{false, true, false}, TextStyle{false, false, true}})
            QVERIFY(PainBmp(text, style, kSizeMedium, PanelType::HD2, kWideWidthLimit).image != plain);
        // Only the two LED colours are ever written.
        for (int y = 0; y < plain.height(); ++y)
            for (int x = 0; x < plain.width(); ++x)
                QVERIFY(plain.pixelIndex(x, y) == kUnlitIndex || plain.pixelIndex(x, y) == kLitIndex);
    }
};

// Q_OBJECT is used in a .cpp file, so the generated .moc has to be included here, after the class;
// without it the test does not link.
VELCREST_GUI_TEST_MAIN(TestPainBmp)
#include "tst_painbmp.moc"
