#pragma once

#include "core/Result.h"

#include "core/render/PanelType.h"

#include <QImage>
#include <QString>
#include <QVector>
#include <QRgb>

class QIODevice;

namespace velcrest {

// Everything that reads a text bitmap (preview, transfer) decides lit or unlit by
// the red component alone, so that any colour depth and palette reads the same.
inline constexpr int kLitRedThreshold = 160;
inline constexpr QRgb kLitColour = 0xffff0000u;   // pure red, the colour value 255
inline constexpr QRgb kUnlitColour = 0xff000000u; // black

inline bool isLit(QRgb colour)
{
    return qRed(colour) >= kLitRedThreshold;
}
// Works for every image format, palette images included; false outside the image.
bool isLitAt(const QImage& image, int x, int y);

// A text bitmap in memory: Indexed8 with the standard 16-colour palette, black
// (index 0) and red (index kLitIndex) only. At most 16 colours makes Qt write it as
// a 4-bit BMP.
inline constexpr int kUnlitIndex = 0;
inline constexpr int kLitIndex = 9;
const QVector<QRgb>& ledPalette();
QImage makeLedImage(int width, int height); // all unlit
// Applies the lit rule to any image (e.g. an RGB32 canvas painted with QPainter).
QImage toLedImage(const QImage& canvas);

// The file of one panel type of a bitmap set: the base path without its last four
// characters (".bmp"), "_", the code, ".bmp".
QString bitmapSetPath(const QString& basePath, PanelType panel);

// The message of a failure is the system's reason.
enum class BitmapStatus { Ok, WriteFailed };
using LedBitmapResult = Result<BitmapStatus>;

// Writes a standard BMP (4 bits per pixel for an LED image).
[[nodiscard]] LedBitmapResult writeLedBitmap(const QImage& image, const QString& path);
[[nodiscard]] LedBitmapResult writeLedBitmap(const QImage& image, QIODevice* device);
// The same in two steps, for one image written to several files: the BMP bytes, then
// a file that gets exactly these bytes.
[[nodiscard]] Result<BitmapStatus, QByteArray> encodeLedBitmap(const QImage& image);
// The file is the old picture or the new one, whole, even when the program is killed.
[[nodiscard]] LedBitmapResult writeBitmapFile(const QByteArray& bytes, const QString& path);
// Finishes or undoes the pictures of `folder` that a killed program was writing.
void dropPendingBitmaps(const QString& folder);

} // namespace velcrest
