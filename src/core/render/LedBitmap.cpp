#include "core/render/LedBitmap.h"

#include "core/files/SafeSave.h"
#include "core/files/FileOps.h"

#include <QBuffer>
#include <QDir>
#include <QImageWriter>
#include <QSet>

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
    // Not synced: the set is drawn again on every keystroke, and the table
    // save that keeps the pictures syncs its own copy.
    if (const files::Step saved = files::saveDrawnFile(path, bytes); !saved.ok())
        return LedBitmapResult::failure(BitmapStatus::WriteFailed, saved.message());
    return LedBitmapResult::success();
}

void dropPendingBitmaps(const QString& folder)
{
    const QDir dir(folder);
    const QString temp = files::pendingPath(QStringLiteral("*.bmp")), aside = files::asidePath(QStringLiteral("*.bmp"));
    QSet<QString> pictures;
    for (const QString& name : dir.entryList({temp, aside}, QDir::Files | QDir::Hidden))
        pictures.insert(dir.filePath(name.left(name.lastIndexOf(u'.'))));
    for (const QString& picture : std::as_const(pictures))
        files::recoverDrawnFile(picture);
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
