/*
 * Writes GIF animations into memory and reads them back with Qt's own GIF reader, so writer and
 * reader share no code. Generated frames go through writeGif, and the decoded pixels, delays and
 * loop setting are compared with the input. Pictures of up to 256 colours must come back exactly,
 * while richer ones may differ within fixed bounds. Input that cannot make a GIF, or a path that
 * cannot be opened, must give a failed result.
 */
#include "core/render/GifWriter.h"

#include <QBuffer>
#include <QImageReader>
#include <QRandomGenerator>
#include <QtTest>

using namespace velcrest;

namespace {

// Noise can take 16 * 4 * 4 = 256 colours, as many as a GIF palette holds, so it must still
// survive without loss. Stripes move with the seed, which makes successive frames differ; solid
// ignores the seed, so its frames are identical. An unknown kind gives a black picture.
QImage pattern(const QString& kind, int w, int h, int seed)
{
    QImage img(w, h, QImage::Format_RGB32);
    // The generator is seeded from the argument, so a run always tests the same pictures and a
    // failure can be repeated.
    QRandomGenerator rnd(quint32(seed + 1));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            QRgb c = qRgb(0, 0, 0);
            if (kind == u"solid")
                c = qRgb(200, 10, 10);
            else if (kind == u"noise")
                c = qRgb(int(rnd.bounded(16)) * 16, int(rnd.bounded(4)) * 80, int(rnd.bounded(4)) * 80);
            else if (kind == u"stripes")
                c = (x + seed) % 3 == 0 ? qRgb(0, 255, 0) : qRgb(0, 0, 0);
            img.setPixel(x, y, c);
        }
    return img;
}

} // namespace

class TestGifWriter : public QObject {
    Q_OBJECT
private slots:
    void roundTrip_data();
    void roundTrip();
    void manyColoursAreApproximated();
    void refusesBadInput();
};

void TestGifWriter::roundTrip_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("frames");
    QTest::addColumn<bool>("loop");
    QTest::newRow("one pixel") << "solid" << 1 << 1 << 1 << false;
    QTest::newRow("solid frames, looping") << "solid" << 48 << 48 << 3 << true;
    QTest::newRow("stripes") << "stripes" << 48 << 48 << 4 << true;
    // Enough distinct runs to fill the 12-bit table and clear it several times.
    QTest::newRow("noise fills the table") << "noise" << 160 << 120 << 2 << false;
}

void TestGifWriter::roundTrip()
{
    QFETCH(QString, kind);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, frames);
    QFETCH(bool, loop);
    std::vector<GifFrame> in;
    // Delays of 7, 8, 9 and so on differ between frames, so a delay attached to the wrong frame is
    // noticed.
    for (int i = 0; i < frames; ++i)
        in.push_back({pattern(kind, width, height, i), 7 + i});
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    const GifWriteResult r = writeGif(buffer, in, loop);
    QVERIFY2(r.ok(), qPrintable(r.message()));

    // Reopening puts the read position back at the start of the data.
    buffer.close();
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "gif");
    QCOMPARE(reader.imageCount(), frames);
    // Qt reports -1 for an endless loop and 0 for an animation played once.
    QCOMPARE(reader.loopCount(), loop ? -1 : 0);
    for (int i = 0; i < frames; ++i) {
        // QImage equality takes the format into account, so the decoded frame is brought to the
        // RGB32 of the input first.
        const QImage out = reader.read().convertToFormat(QImage::Format_RGB32);
        QVERIFY2(!out.isNull(), qPrintable(reader.errorString()));
        QCOMPARE(out, in[size_t(i)].image);
        // Frames carry hundredths of a second and Qt reports milliseconds: the third frame has 9
        // and must read as 90.
        QCOMPARE(reader.nextImageDelay(), (7 + i) * 10); // the frame just read
    }
}

void TestGifWriter::manyColoursAreApproximated()
{
    // Red depends on x and green on y alone, so all 64 * 64 = 4096 pixels have different colours,
    // far more than one palette can hold.
    QImage img(64, 64, QImage::Format_RGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            img.setPixel(x, y, qRgb(x * 4, y * 4, (x + y) * 2));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(writeGif(buffer, {{img, 10}}, false).ok());
    const QImage out = QImage::fromData(buffer.data(), "gif").convertToFormat(QImage::Format_RGB32);
    QCOMPARE(out.size(), img.size());
    // Steps of 7 run from 0 to 63, so the sample of 100 pixels includes the corners of the
    // picture.
    for (int y = 0; y < 64; y += 7)
        for (int x = 0; x < 64; x += 7) {
            const QRgb a = img.pixel(x, y), b = out.pixel(x, y);
            // Blue is allowed a larger error than red and green.
            QVERIFY(qAbs(qRed(a) - qRed(b)) <= 19 && qAbs(qGreen(a) - qGreen(b)) <= 19 &&
                    qAbs(qBlue(a) - qBlue(b)) <= 43);
        }
}

void TestGifWriter::refusesBadInput()
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(!writeGif(buffer, {}, true).ok());
    // Frames of one animation must share a size; here the second is one pixel wider.
    QVERIFY(!writeGif(buffer, {{pattern("solid", 4, 4, 0), 1}, {pattern("solid", 5, 4, 0), 1}}, true).ok());
    QVERIFY(!writeGif(QStringLiteral("/nonexistent/dir/a.gif"), {{pattern("solid", 4, 4, 0), 1}}, true).ok());
}

QTEST_GUILESS_MAIN(TestGifWriter)
#include "tst_gifwriter.moc"
