#pragma once

#include "core/Result.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

namespace velcrest::link {

// A text item's picture as the cross takes it: column groups of eight pixels
// from the left, each group row by row from the top, bit 7 the group's
// leftmost pixel; cut into chunks of one panel width each.
struct EncodedBitmap {
    int chunkCount = 0; // n: whole panel widths in the picture
    QByteArray pixels;  // every column group, W div 8 of them
    QList<QByteArray> chunks;
};

enum class BitmapError { None, Missing, Unreadable, TooNarrow, TooWide, WrongHeight };

// The encoded picture; a failure says, technically, the file and what is wrong with it.
using BitmapResult = Result<BitmapError, EncodedBitmap>;

// The most panel widths a picture may hold: the part byte keeps the chunk
// count in its high nibble.
inline constexpr int kMaxChunks = 15;

// The bitmap-set member sent to a cross of this panel type code: GB2 crosses
// take the LD0 picture, GB3 the LD1 picture, the others their own.
QString pictureCodeFor(const QString& panelCode);
// The picture file of a text item (its dirstr) for a panel type code.
QString itemPicturePath(const QString& dirstr, const QString& panelCode);

// Column groups and the chunk count n = W div (3 × H); no chunking.
EncodedBitmap encodePixels(const QImage& image);
// Encodes and cuts into chunks of chunkLength bytes. A picture that does not
// fill whole chunks of that length (another panel height), that is narrower
// than one panel or wider than kMaxChunks panels is refused.
[[nodiscard]] BitmapResult encodeItemBitmap(const QImage& image, int chunkLength);
// The same from a file.
[[nodiscard]] BitmapResult loadItemBitmap(const QString& path, int chunkLength);

} // namespace velcrest::link
