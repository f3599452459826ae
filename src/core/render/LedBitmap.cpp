#include "core/render/LedBitmap.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>

namespace velcrest {

bool isLitAt(const QImage& image, int x, int y)
{
    if (!image.valid(x, y))
        return false;
    return isLit(image.pixel(x, y));
}

const QVector<QRgb>& ledPalette()
{
    // The usual 16-colour palette, so that a viewer shows the bitmap as it is meant.
    static const QVector<QRgb> palette = {
        qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
        qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
        qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
        qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255),
    };
    return palette;
}

QImage makeLedImage(int width, int height)
{
    QImage image(width, height, QImage::Format_Indexed8);
    image.setColorTable(ledPalette());
    image.fill(kUnlitIndex);
    return image;
}

namespace {

// Blocks of a fixed length let the compiler convert them with vector instructions; a
// text canvas is up to a thousand pixels wide and every keystroke converts several.
void toLedRow(const QRgb* __restrict in, uchar* __restrict out, int width)
{
    constexpr int kBlock = 16;
    int x = 0;
    for (; x + kBlock <= width; x += kBlock) {
        for (int i = 0; i < kBlock; ++i)
            out[x + i] = isLit(in[x + i]) ? kLitIndex : kUnlitIndex;
    }
    for (; x < width; ++x)
        out[x] = isLit(in[x]) ? kLitIndex : kUnlitIndex;
}

} // namespace

QImage toLedImage(const QImage& canvas)
{
    const QImage rgb = canvas.convertToFormat(QImage::Format_RGB32);
    const int width = rgb.width();
    const int height = rgb.height();
    QImage led = makeLedImage(width, height);
    for (int y = 0; y < height; ++y)
        toLedRow(reinterpret_cast<const QRgb*>(rgb.constScanLine(y)), led.scanLine(y), width);
    return led;
}

QString bitmapSetPath(const QString& basePath, PanelType panel)
{
    return basePath.left(basePath.size() - 4) + u'_' + panelTypeName(panel) + QStringLiteral(".bmp");
}

LedBitmapResult writeLedBitmap(const QImage& image, QIODevice* device)
{
    QImageWriter writer(device, "bmp");
    if (writer.write(image))
        return LedBitmapResult::success();
    return LedBitmapResult::failure(BitmapStatus::WriteFailed, writer.errorString());
}

Result<BitmapStatus, QByteArray> encodeLedBitmap(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const LedBitmapResult written = writeLedBitmap(image, &buffer);
    buffer.close();
    if (!written.ok())
        return Result<BitmapStatus, QByteArray>::failure(written.error(), written.message());
    return Result<BitmapStatus, QByteArray>::success(std::move(bytes));
}

LedBitmapResult writeBitmapFile(const QByteArray& bytes, const QString& path)
{
    // No temporary file and no sync to disk: the set is rewritten on every keystroke and
    // can always be rendered again. Overwritten in place and cut to length afterwards:
    // truncating to zero first makes the file system flush every file on close, which
    // costs milliseconds per bitmap.
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite) || file.write(bytes) != bytes.size() ||
        (file.size() > bytes.size() && !file.resize(bytes.size())))
        return LedBitmapResult::failure(BitmapStatus::WriteFailed, file.errorString());
    file.close();
    if (file.error() != QFileDevice::NoError)
        return LedBitmapResult::failure(BitmapStatus::WriteFailed, file.errorString());
    return LedBitmapResult::success();
}

LedBitmapResult writeLedBitmap(const QImage& image, const QString& path)
{
    // Encoded in memory first so that only the file itself can fail.
    const Result<BitmapStatus, QByteArray> encoded = encodeLedBitmap(image);
    if (!encoded.ok())
        return LedBitmapResult::failure(encoded.error(), encoded.message());
    return writeBitmapFile(encoded.value(), path);
}

} // namespace velcrest
