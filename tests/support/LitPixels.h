#pragma once

#include "core/render/LedBitmap.h"

#include <QImage>

namespace velcrest::test {

// A picture as a cross shows it: lit dots red, the rest black, whatever
// colours and format the picture was drawn in.
inline QImage litOnly(const QImage& img)
{
    QImage out(img.size(), QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            out.setPixel(x, y, isLitAt(img, x, y) ? qRgb(255, 0, 0) : qRgb(0, 0, 0));
    return out;
}

} // namespace velcrest::test
