#include "core/preview/CrossPicture.h"

namespace velcrest {

namespace {

// An outlined cross with a bold cross inside: the sign of a pharmacy, readable at 16 dots.
const char* const kCrossPattern[16] = {
    "................", ".....######.....", ".....#....#.....", ".....#.##.#.....",
    ".....#.##.#.....", ".#####.##.#####.", ".#.....##.....#.", ".#.##########.#.",
    ".#.##########.#.", ".#.....##.....#.", ".#####.##.#####.", ".....#.##.#.....",
    ".....#.##.#.....", ".....#....#.....", ".....######.....", "................",
};

bool inCorner(int column, int row)
{
    return (column < 16 || column >= 32) && (row < 16 || row >= 32);
}

} // namespace

CrossPicture::CrossPicture() : m_image(kWidth, kHeight, QImage::Format_RGB32)
{
    paintCleared(true);
}

bool CrossPicture::crossPatternLit(int column, int row)
{
    if (column < 0 || row < 0 || column >= 16 || row >= 16)
        return false;
    return kCrossPattern[row][column] == '#';
}

void CrossPicture::fillDot(int x, int y, QRgb colour)
{
    for (int dy = 0; dy < 3; ++dy) {
        const int py = y + dy;
        if (py < 0 || py >= kHeight)
            continue;
        auto* line = reinterpret_cast<QRgb*>(m_image.scanLine(py));
        for (int dx = 0; dx < 3; ++dx) {
            const int px = x + dx;
            if (px >= 0 && px < kWidth)
                line[px] = 0xFF000000u | colour;
        }
    }
}

void CrossPicture::paintCleared(bool crossOption)
{
    m_image.fill(0xFF000000u);
    const QRgb white = 0xFF000000u | kWhite;
    for (const QRect corner :
         {QRect(0, 0, 64, 64), QRect(128, 0, 64, 64), QRect(0, 128, 64, 64), QRect(128, 128, 64, 64)})
        for (int y = corner.top(); y <= corner.bottom(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(m_image.scanLine(y));
            for (int x = corner.left(); x <= corner.right(); ++x)
                line[x] = white;
        }
    // The picture is a little larger than the grid; the spare strips on the
    // right and at the bottom take the corner colour so the cross stands on
    // white instead of a black frame.
    for (int y = 0; y < kHeight; ++y) {
        auto* line = reinterpret_cast<QRgb*>(m_image.scanLine(y));
        const bool band = y >= 64 && y < 128;
        for (int x = y >= 192 ? 0 : (band ? 193 : 192); x < kWidth; ++x)
            line[x] = white;
    }
    for (int j = 0; j < 48; ++j)
        for (int i = 0; i < 48; ++i) {
            QRgb colour = inCorner(i, j) ? kWhite : kBlack;
            const bool arm = i >= 16 && i < 32 && (j < 16 || j >= 32);
            if (arm && crossOption && crossPatternLit(i - 16, j % 32))
                colour = kGreen;
            const QRect r = dotRect(i, j);
            fillDot(r.x(), r.y(), colour);
        }
}

void CrossPicture::paintBandDot(int column, int row, QRgb colour, int xOffset)
{
    fillDot(4 * column + 1 + xOffset, 4 * row + 64, colour);
}

void CrossPicture::bandFinished()
{
    if (m_onFrame)
        m_onFrame();
}

} // namespace velcrest
