/*
 * Turns a text item's picture into the bytes a cross takes. loadItemBitmap() reads the file and
 * passes the image to encodeItemBitmap(), which has encodePixels() pack it and then checks height
 * and width before cutting. Because the pixels are packed column group by column group, each panel
 * width is one unbroken run of bytes and a chunk is a plain slice.
 */
#include "core/link/ItemBitmap.h"

#include "core/link/SerialInfo.h"
#include "core/program/ItemModel.h"
#include "core/render/LedBitmap.h"

#include <QFileInfo>

namespace velcrest::link {

QString pictureCodeFor(const QString& panelCode)
{
    // The marks count anywhere in the code, and GB2 is tested first. A code shorter than three
    // characters comes back whole.
    if (panelCode.contains(QStringLiteral("GB2")))
        return QStringLiteral("LD0");
    if (panelCode.contains(QStringLiteral("GB3")))
        return QStringLiteral("LD1");
    return panelCode.left(3);
}

QString itemPicturePath(const QString& dirstr, const QString& panelCode)
{
    return item::bitmapSetFile(dirstr, pictureCodeFor(panelCode));
}

EncodedBitmap encodePixels(const QImage& image)
{
    EncodedBitmap out;
    const int w = image.width();
    const int h = image.height();
    // Leaves chunkCount at 0 and keeps the division by the height further down from dividing by
    // zero.
    if (w <= 0 || h <= 0)
        return out;
    // One conversion so that every palette and depth reads through the same lit rule.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    // Columns past the last multiple of eight are dropped: a width of 100 gives 12 groups.
    const int groups = w / 8;
    out.pixels.reserve(groups * h);
    for (int g = 0; g < groups; ++g) {
        for (int y = 0; y < h; ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
            std::uint8_t byte = 0;
            for (int bit = 0; bit < 8; ++bit)
                if (isLit(line[g * 8 + bit]))
                    byte |= std::uint8_t(0x80u >> bit);
            out.pixels.append(char(byte));
        }
    }
    // A panel is three times as wide as it is high. At 16 rows it is 48 pixels wide, or six groups
    // of 16 bytes, so 120 pixels hold two panels.
    out.chunkCount = w / (3 * h);
    return out;
}

BitmapResult encodeItemBitmap(const QImage& image, int chunkLength)
{
    EncodedBitmap bitmap = encodePixels(image);
    const int rows = panelRows(chunkLength);
    // Height is checked before width because the chunk count was worked out from the height and
    // means nothing if that is wrong.
    if (image.height() != rows)
        return BitmapResult::failure(BitmapError::WrongHeight,
                                     QStringLiteral("%1 rows, the panel has %2").arg(image.height()).arg(rows));
    const int n = bitmap.chunkCount;
    if (n < 1)
        return BitmapResult::failure(BitmapError::TooNarrow,
                                     QStringLiteral("%1 pixels wide, less than one panel").arg(image.width()));
    if (n > kMaxChunks)
        return BitmapResult::failure(BitmapError::TooWide,
                                     QStringLiteral("%1 panel widths, at most %2").arg(n).arg(kMaxChunks));
    // Bytes past the last whole panel stay in pixels but go into no chunk.
    for (int k = 0; k < n; ++k)
        bitmap.chunks.append(bitmap.pixels.mid(qsizetype(k) * chunkLength, chunkLength));
    return BitmapResult::success(std::move(bitmap));
}

BitmapResult loadItemBitmap(const QString& path, int chunkLength)
{
    if (!QFileInfo(path).isFile())
        return BitmapResult::failure(BitmapError::Missing, QStringLiteral("no picture %1").arg(path));
    QImage image;
    if (!image.load(path) || image.isNull())
        return BitmapResult::failure(BitmapError::Unreadable, QStringLiteral("cannot read the picture %1").arg(path));
    // A refusal keeps its error code and only gains the path in front of its message.
    BitmapResult r = encodeItemBitmap(image, chunkLength);
    if (!r.ok())
        return BitmapResult::failure(r.error(), path + QStringLiteral(": ") + r.message());
    return r;
}

} // namespace velcrest::link
