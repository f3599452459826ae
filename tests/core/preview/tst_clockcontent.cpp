/*
 * Checks how a time, date or temperature becomes a dot matrix of 16 rows. The size picks a layout,
 * the layout names a font, and glyphs of that font stand side by side in the matrix. The tests
 * follow that path: layout numbers, widths, glyph shapes, then the composed matrix compared with
 * the glyphs. The last tests fill a matrix from a bitmap instead and pin the colour threshold and
 * the outcome of a failed load.
 */
#include "core/preview/ClockContent.h"

#include <QtTest>

using namespace velcrest;

// QtTest runs the private slots; one ending in _data is no test itself but supplies the rows for
// the slot of the same name.
class TestClockContent : public QObject {
    Q_OBJECT
private slots:
    void layoutBySize_data();
    void layoutBySize();
    void contentWidths_data();
    void contentWidths();
    void glyphsAreDistinctAndFitTheirRows_data();
    void glyphsAreDistinctAndFitTheirRows();
    void largeFontStoredInverted();
    void matrixFollowsGlyphs();
    void dateText_data();
    void dateText();
    void litRule_data();
    void litRule();
    void unreadableBitmapKeepsMatrix();
};

void TestClockContent::layoutBySize_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("charWidth");
    QTest::addColumn<int>("firstRow");
    QTest::addColumn<int>("rows");
    // First row plus row count stays within the 16 rows: small covers 4 to 11, medium 1 to 15,
    // large 0 to 15.
    QTest::newRow("small") << 32 << 8 << 4 << 8;
    QTest::newRow("medium") << 48 << 8 << 1 << 15;
    QTest::newRow("large") << 64 << 16 << 0 << 16;
    QTest::newRow("unknown is small") << 7 << 8 << 4 << 8;
}

void TestClockContent::layoutBySize()
{
    QFETCH(int, size);
    const ClockLayout l = clockLayout(size);
    QTEST(l.characterWidth, "charWidth");
    QTEST(l.firstBandRow, "firstRow");
    QTEST(l.bandRows, "rows");
}

void TestClockContent::contentWidths_data()
{
    QTest::addColumn<int>("kind"); // 0 time, 1 date, 2 static date, 3 temperature
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("columns");
    // The time matrix is wider than its text: 5 characters of 8 make 40 in 48 columns, 5 of 16
    // make 80 in 96. The date and temperature rows expect matrix and text to be equally wide.
    QTest::newRow("time small") << 0 << 32 << 40 << 48;
    QTest::newRow("time medium") << 0 << 48 << 40 << 48;
    QTest::newRow("time large") << 0 << 64 << 80 << 96;
    QTest::newRow("date medium") << 1 << 48 << 80 << 80;
    QTest::newRow("date large") << 1 << 64 << 160 << 160;
    // 40 is 5 characters of 8, so the static date keeps the narrow glyphs even at size 64.
    QTest::newRow("static date large") << 2 << 64 << 40 << 40;
    QTest::newRow("temperature small") << 3 << 32 << 32 << 32;
    // Two digits of 16 plus a 24-column sign make 56. Size 40 below yields empty content, unlike
    // clockLayout, which falls back to small.
    QTest::newRow("temperature large") << 3 << 64 << 56 << 56;
    QTest::newRow("temperature odd size") << 3 << 40 << 0 << 0;
}

void TestClockContent::contentWidths()
{
    QFETCH(int, kind);
    QFETCH(int, size);
    const QDate date(2026, 12, 13);
    const ClockContent c = kind == 0   ? buildTimeContent(QTime(9, 5), size)
                           : kind == 3 ? buildTemperatureContent(size)
                                       : buildDateContent(date, size, kind == 2);
    QTEST(c.width, "width");
    QTEST(c.matrix.columns(), "columns");
    QCOMPARE(c.matrix.rows(), 16);
}

void TestClockContent::glyphsAreDistinctAndFitTheirRows_data()
{
    QTest::addColumn<int>("size");
    QTest::newRow("small") << 32;
    QTest::newRow("medium") << 48;
    QTest::newRow("large") << 64;
}

void TestClockContent::glyphsAreDistinctAndFitTheirRows()
{
    QFETCH(int, size);
    const ClockLayout layout = clockLayout(size);
    QStringList shapes;
    for (QChar ch : QStringLiteral("0123456789:/-")) {
        const ClockGlyph g = clockGlyph(layout.font, ch);
        QCOMPARE(g.width(), layout.characterWidth);
        QString shape;
        // The shape string serves to tell glyphs apart, and the check inside rejects lit dots at
        // or below row bandRows, which lie outside the rows this size uses.
        for (int r = 0; r < g.rows; ++r)
            for (int c = 0; c < g.width(); ++c) {
                shape += g.lit(r, c) ? u'#' : u'.';
                if (g.lit(r, c))
                    QVERIFY2(r < layout.bandRows, qPrintable(QStringLiteral("%1 row %2").arg(ch).arg(r)));
            }
        QVERIFY2(shape.contains(u'#'), qPrintable(QString(ch)));
        QVERIFY2(!shapes.contains(shape), qPrintable(QString(ch)));
        shapes << shape;
    }
    const ClockGlyph sign = celsiusSign(layout.font);
    QCOMPARE(sign.width(), size == 64 ? 24 : 16);
    QVERIFY(!clockGlyph(layout.font, u'x').lit(3, 3));
}

void TestClockContent::largeFontStoredInverted()
{
    // A large glyph is 16 by 16, so 32 bytes or 256 bits. Stored inverted, a glyph with 60 lit
    // dots has 196 set bits.
    const ClockGlyph one = clockGlyph(ClockFont::Large, u'1');
    int lit = 0;
    int setBits = 0;
    for (int i = 0; i < 32; ++i)
        setBits += qPopulationCount(one.bytes[i]);
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 16; ++c)
            lit += one.lit(r, c);
    QCOMPARE(setBits, 256 - lit);
    // Fewer than 128 lit dots means that lit() reports the strokes and not the background.
    QVERIFY(lit > 0 && lit < 128);
}

void TestClockContent::matrixFollowsGlyphs()
{
    // At size 64 the digits take columns 0 to 15 and 16 to 31, and the sign takes 32 to 55. The
    // second digit is expected to be a 5.
    const ClockContent c = buildTemperatureContent(64);
    const ClockGlyph five = clockGlyph(ClockFont::Large, u'5');
    const ClockGlyph sign = celsiusSign(ClockFont::Large);
    for (int r = 0; r < 16; ++r) {
        for (int col = 0; col < 16; ++col)
            QCOMPARE(c.matrix.at(r, 16 + col) != 0, five.lit(r, col));
        for (int col = 0; col < 24; ++col)
            QCOMPARE(c.matrix.at(r, 32 + col) != 0, sign.lit(r, col));
    }
    // Rows outside the size's band rows stay dark.
    const ClockContent small = buildTimeContent(QTime(8, 8), 32);
    for (int col = 0; col < small.matrix.columns(); ++col)
        for (int r : {0, 1, 2, 3, 12, 13, 14, 15})
            QCOMPARE(int(small.matrix.at(r, col)), 0);
}

void TestClockContent::dateText_data()
{
    QTest::addColumn<bool>("isStatic");
    QTest::addColumn<QString>("text");
    QTest::newRow("full") << false << "07/03/2026";
    QTest::newRow("static") << true << "07/03";
}

void TestClockContent::dateText()
{
    QFETCH(bool, isStatic);
    QTEST(clockDateText(QDate(2026, 3, 7), isStatic), "text");
    // The seconds are cut off, not rounded: 21:07:59 is still 21:07.
    QCOMPARE(clockTimeText(QTime(21, 7, 59)), QStringLiteral("21:07"));
}

void TestClockContent::litRule_data()
{
    QTest::addColumn<QRgb>("pixel");
    QTest::addColumn<int>("lit");
    QTest::newRow("renderer red") << qRgb(255, 0, 0) << 1;
    // Red decides, with 160 as the lowest lit value; full green and blue don't help a red of 159.
    QTest::newRow("red 160") << qRgb(160, 0, 0) << 1;
    QTest::newRow("red 159") << qRgb(159, 255, 255) << 0;
    QTest::newRow("white") << qRgb(255, 255, 255) << 1;
    QTest::newRow("green") << qRgb(0, 255, 0) << 0;
    QTest::newRow("black") << qRgb(0, 0, 0) << 0;
}

void TestClockContent::litRule()
{
    QFETCH(QRgb, pixel);
    QImage image(60, 20, QImage::Format_RGB32);
    image.fill(Qt::black);
    image.setPixel(5, 3, pixel);
    image.setPixel(55, 3, qRgb(255, 0, 0)); // beyond the 48 columns asked for
    image.setPixel(5, 18, qRgb(255, 0, 0)); // below the band
    TMyArray m;
    // The indexed format makes the loader go through a colour table. The rows for 159 and 160 rely
    // on the conversion keeping the exact red value.
    QVERIFY(m.loadFromImage(image.convertToFormat(QImage::Format_Indexed8), 48));
    QCOMPARE(m.columns(), 48);
    QTEST(int(m.at(3, 5)), "lit");
    int total = 0;
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 48; ++c)
            total += m.at(r, c);
    // The sum equals the single pixel's result, so neither of the two red pixels outside the area
    // was read.
    QTEST(total, "lit");
}

void TestClockContent::unreadableBitmapKeepsMatrix()
{
    // Rows come first, then columns. The set dot shows that a failed load leaves both size and
    // content alone.
    TMyArray m(16, 8);
    m.set(2, 2, 1);
    QVERIFY(!m.loadFromFile(QStringLiteral("/nonexistent/Texte.0_0_LD0.bmp")));
    QCOMPARE(m.columns(), 8);
    QCOMPARE(int(m.at(2, 2)), 1);
}

QTEST_GUILESS_MAIN(TestClockContent)
#include "tst_clockcontent.moc"
