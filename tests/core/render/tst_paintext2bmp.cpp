/*
 * Checks how two-line text becomes an LED image, from a single glyph cell up to whole pictures.
 * The render helper passes text through splitTwoLineText and hands both lines to PainText2Bmp, and
 * litBox reduces the image to the rectangle of its lit pixels, so most slots compare positions
 * rather than pictures. A slot ending in _data fills the table from which Qt Test runs the slot of
 * the same name, once per row. The slots share no state, so they can run alone or in any order.
 */
#include "GuiTestMain.h"
#include "core/render/BuiltInFonts.h"
#include "core/render/LedBitmap.h"
#include "core/render/PainText2Bmp.h"

using namespace velcrest;

// Lets a PanelType travel inside a QVariant, which QTest::addColumn and QFETCH need. The macro has
// to stand at global scope, hence the qualified name.
Q_DECLARE_METATYPE(velcrest::PanelType)

namespace {

QImage render(const QString& text, PanelType panel)
{
    const TwoLineText lines = splitTwoLineText(text);
    return PainText2Bmp(lines.line1, lines.line2, panel);
}

// Bounding box of the lit pixels inside the given rows (null when none is lit).
QRect litBox(const QImage& image, int firstRow = 0, int lastRow = -1)
{
    // A negative lastRow means "down to the bottom", since the image height cannot be a default
    // argument.
    if (lastRow < 0)
        lastRow = image.height() - 1;
    // A default QRect is null, and uniting a null rectangle with another gives the other one. The
    // first lit pixel therefore sets the box, and an image without any leaves it null.
    QRect box;
    for (int y = firstRow; y <= lastRow; ++y)
        for (int x = 0; x < image.width(); ++x)
            if (isLitAt(image, x, y))
                box |= QRect(x, y, 1, 1);
    return box;
}

} // namespace

class TestPainText2Bmp : public QObject {
    Q_OBJECT
private slots:
    void glyphLookupPicksTheFontByPanel_data()
    {
        QTest::addColumn<QChar>("c");
        QTest::addColumn<PanelType>("panel");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("value");
        // W: 5x7 row 0 is 11, light row 0 is 00, bold row 0 is C3.
        QTest::newRow("5x7 on LD0") << QChar('W') << PanelType::LD0 << 0 << 0 << 255;
        // 0x11 is 10001 in five columns, so columns 0 and 4 are lit.
        QTest::newRow("5x7 right column") << QChar('W') << PanelType::FP0 << 0 << 4 << 255;
        QTest::newRow("5x7 on HD2") << QChar('W') << PanelType::HD2 << 0 << 0 << 255;
        QTest::newRow("light on HD1") << QChar('W') << PanelType::HD1 << 0 << 0 << 0;
        QTest::newRow("bold on HD3") << QChar('W') << PanelType::HD3 << 0 << 0 << 255;
        // 0xC3 is 11000011, so the bold W reaches column 7, which a five-column glyph does not
        // have.
        QTest::newRow("bold column 7 on HD4") << QChar('W') << PanelType::HD4 << 0 << 7 << 255;
        QTest::newRow("A 5x7 row 0 col 1") << QChar('A') << PanelType::LD0 << 0 << 1 << 255;
        QTest::newRow("A 5x7 row 0 col 0") << QChar('A') << PanelType::LD0 << 0 << 0 << 0;
        QTest::newRow("9 5x7 row 3 col 4") << QChar('9') << PanelType::LD0 << 3 << 4 << 255;
        QTest::newRow("z bold row 2 col 1") << QChar('z') << PanelType::HD3 << 2 << 1 << 255;
        // Characters without a glyph give 0 like an unlit cell; the lookup must not fail on them.
        QTest::newRow("space") << QChar(' ') << PanelType::LD0 << 3 << 2 << 0;
        QTest::newRow("accented") << QChar(0xe9) << PanelType::HD3 << 3 << 2 << 0;
        QTest::newRow("punctuation") << QChar('!') << PanelType::HD1 << 3 << 3 << 0;
    }
    void glyphLookupPicksTheFontByPanel()
    {
        QFETCH(QChar, c);
        QFETCH(PanelType, panel);
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(int, value);
        QCOMPARE(glyphCell(c, panel, row, column), value);
    }

    void lightFontNeverLightsColumn7()
    {
        // On HD1 the cells are eight columns wide but only seven apart, so a lit column 7 would
        // run into column 0 of the next character.
        for (QChar c : kGlyphCharacters)
            for (int row = 0; row < 8; ++row)
                QVERIFY2(!glyphCellLit(BuiltInFont::Light8x8, glyphIndex(c), row, 7), qPrintable(QString(c)));
        // The three values pin the glyph order: capitals from 0, small letters from 26, and '9'
        // last at 26 + 26 + 10 - 1 = 61.
        QCOMPARE(glyphIndex('A'), 0);
        QCOMPARE(glyphIndex('a'), 26);
        QCOMPARE(glyphIndex('9'), 61);
    }

    void centresEachLineByItsOwnLength()
    {
        // Half of the free cells out of eight, rounded up: 7 characters leave 1 free and get 1, 5
        // leave 3 and get 2. From 8 characters on the padding is 0 and must not go negative.
        const int expected[] = {4, 4, 3, 3, 2, 2, 1, 1, 0, 0, 0};
        for (int n = 0; n <= 10; ++n)
            QCOMPARE(centringSpaces(n), expected[n]);
        // Seven over six characters: both shifted by one cell.
        const QImage image = render(QStringLiteral("ABCDEFG\nHHHHHH"), PanelType::LD0);
        // One cell of padding is six pixels on LD0: five glyph columns and a gap.
        QCOMPARE(litBox(image, 0, 6).left(), 6);
        QCOMPARE(litBox(image, 8, 14).left(), 6);
    }

    void emptyTextIsBlackOnEveryPanel()
    {
        for (PanelType panel : kRenderOrder) {
            const QImage image = render(QString(), panel);
            // A null text still has to give an image of the full panel size, not a null image.
            QCOMPARE(image.size(), isHdPanel(panel) ? QSize(72, 24) : QSize(48, 16));
            QVERIFY(litBox(image).isNull());
        }
    }

    void singleAIsCentredAndNothingElseLit()
    {
        const QImage image = render(QStringLiteral("A"), PanelType::LD0);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 48; ++x) {
                // One character gets 4 cells of padding, 4 * 6 = 24, so the glyph covers columns
                // 24 to 28 and rows 0 to 6. The range tests come first so that glyphCellLit is
                // asked only about cells inside the glyph.
                const bool inGlyph = x >= 24 && x <= 28 && y <= 6 && glyphCellLit(BuiltInFont::Font5x7, 0, y, x - 24);
                QVERIFY2(isLitAt(image, x, y) == inGlyph, qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
            }
    }

    void twoFullLinesFillTheirRows()
    {
        const QImage image = render(QStringLiteral("ABCDEFGH\r\nHGFEDCBA"), PanelType::LD0);
        // The eighth cell starts at 7 * 6 = 42 and its fifth column is 46. Column 47 and rows 7
        // and 15 are gaps and stay dark.
        QCOMPARE(litBox(image, 0, 6), QRect(QPoint(0, 0), QPoint(46, 6)));
        QCOMPARE(litBox(image, 8, 14), QRect(QPoint(0, 8), QPoint(46, 14)));
        QVERIFY(litBox(image, 7, 7).isNull());
        QVERIFY(litBox(image, 15, 15).isNull());
    }

    void placesLinesPerPanel_data()
    {
        QTest::addColumn<PanelType>("panel");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QRect>("line1");
        QTest::addColumn<QRect>("line2");
        // "mmmmmmmm" in the light font lights glyph columns 2, 4 and 6 of rows 2-6.
        QTest::newRow("HD1 ends at 57") << PanelType::HD1 << "mmmmmmmm\nmmmmmmmm" << QRect(QPoint(4, 5), QPoint(57, 9))
                                        << QRect(QPoint(4, 15), QPoint(57, 19));
        QTest::newRow("HD2") << PanelType::HD2 << "HHHHHHHH\nHHHHHHHH" << QRect(QPoint(6, 5), QPoint(52, 11))
                             << QRect(QPoint(6, 12), QPoint(52, 18));
        // Cells are 9 apart, the widest step: 0 + 7 * 9 + 7 = 70.
        QTest::newRow("HD3") << PanelType::HD3 << "WWWWWWWW\nWWWWWWWW" << QRect(QPoint(0, 2), QPoint(70, 9))
                             << QRect(QPoint(0, 14), QPoint(70, 21));
        // Cells are 8 apart, without a gap: 4 + 7 * 8 + 7 = 67.
        QTest::newRow("HD4") << PanelType::HD4 << "WWWWWWWW\nWWWWWWWW" << QRect(QPoint(4, 3), QPoint(67, 10))
                             << QRect(QPoint(4, 12), QPoint(67, 19));
    }
    void placesLinesPerPanel()
    {
        QFETCH(PanelType, panel);
        QFETCH(QString, text);
        QFETCH(QRect, line1);
        QFETCH(QRect, line2);
        const TwoLineGeometry g = twoLineGeometry(panel);
        const QImage image = render(text, panel);
        // The scan must stop at the font's own row count; one row more would take in the second
        // line on HD2.
        const int rows = glyphRowCount(g.font);
        QCOMPARE(litBox(image, g.line1Top, g.line1Top + rows - 1), line1);
        QCOMPARE(litBox(image, g.line2Top, g.line2Top + rows - 1), line2);
    }

    void blankCellsKeepTheirPlace()
    {
        // "A A": three cells of padding, then A, a blank cell, A.
        const QImage image = render(QStringLiteral("A A"), PanelType::LD0);
        // Three cells of padding put the first A at 3 * 6 = 18. The second A is two cells on, at
        // 30, and ends at 34.
        QCOMPARE(litBox(image, 0, 6), QRect(QPoint(18, 0), QPoint(34, 6)));
        // Columns 24 to 28 are the glyph area of the blank cell between the two letters.
        QVERIFY(litBox(image.copy(24, 0, 5, 16)).isNull());
        // Characters without a glyph draw nothing at all.
        QVERIFY(litBox(render(QString::fromUtf8("\xc3\xa9!?,.\xc3\x84"), PanelType::HD3)).isNull());
    }

    void caseMattersAndCellsAreCutAtTheEdge()
    {
        QVERIFY(render(QStringLiteral("a"), PanelType::LD0) != render(QStringLiteral("A"), PanelType::LD0));
        QVERIFY(render(QStringLiteral("a"), PanelType::HD3) != render(QStringLiteral("A"), PanelType::HD3));
        // Twelve characters: only the first eight cells fit; nothing wraps or crashes.
        QCOMPARE(render(QStringLiteral("ABCDEFGHIJKL"), PanelType::LD0),
                 render(QStringLiteral("ABCDEFGH"), PanelType::LD0));
        // On HD4 the ninth cell starts at column 68 and loses its right half.
        const QImage wide = render(QStringLiteral("WWWWWWWWWWWW"), PanelType::HD4);
        QCOMPARE(litBox(wide).right(), 71);
        QVERIFY(isLitAt(wide, 68, 3));
    }

    void thirdLineIsDropped_data()
    {
        // The stored text joins its lines with CR LF whatever break was typed, and dropped is set
        // only when a third line was cut off.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("dropped");
        QTest::newRow("one line") << "Ouvert"
                                  << "Ouvert" << false;
        QTest::newRow("two lines LF") << "AB\nCD"
                                      << "AB\r\nCD" << false;
        QTest::newRow("two lines CRLF") << "AB\r\nCD"
                                        << "AB\r\nCD" << false;
        QTest::newRow("three lines") << "AB\nCD\nEF"
                                     << "AB\r\nCD" << true;
        QTest::newRow("four lines") << "AB\r\nCD\r\nEF\r\nGH"
                                    << "AB\r\nCD" << true;
        QTest::newRow("empty") << ""
                               << "" << false;
    }
    void thirdLineIsDropped()
    {
        QFETCH(QString, text);
        QFETCH(QString, stored);
        QFETCH(bool, dropped);
        const TwoLineText lines = splitTwoLineText(text);
        QCOMPARE(lines.stored, stored);
        QCOMPARE(lines.dropped, dropped);
        // Drawing the stored text must give the same picture as the typed one, or a saved item
        // would look different when opened again.
        QCOMPARE(render(text, PanelType::HD2), render(stored, PanelType::HD2));
    }
};

VELCREST_GUI_TEST_MAIN(TestPainText2Bmp)
#include "tst_paintext2bmp.moc"
