/*
 * Reduces a bitmap to a matrix of 0 and 1 cells kept row by row in one vector.
 */
#include "core/preview/TMyArray.h"

#include "core/render/LedBitmap.h"

#include <algorithm>

namespace velcrest {

TMyArray::TMyArray(int rows, int columns)
    : m_rows(std::max(rows, 0)), m_columns(std::max(columns, 0)),
      m_cells(std::size_t(m_rows) * std::size_t(m_columns), 0)
{}

void TMyArray::set(int row, int column, std::uint8_t value)
{
    if (row < 0 || column < 0 || row >= m_rows || column >= m_columns)
        return;
    // Row 2, column 3 at 48 columns is index 2 * 48 + 3 = 99.
    m_cells[std::size_t(row) * std::size_t(m_columns) + std::size_t(column)] = value;
}

bool TMyArray::loadFromImage(const QImage& image, int maxColumns)
{
    if (image.isNull())
        return false;
    // A limit wider than the image leaves unlit columns on the right.
    const int columns = maxColumns < 0 ? image.width() : maxColumns;
    TMyArray loaded(kRows, columns);
    // RGB32 gives one 32-bit QRgb per pixel, which the scan-line cast relies on.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    const int h = std::min(kRows, rgb.height());
    const int w = std::min(columns, rgb.width());
    for (int r = 0; r < h; ++r) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(r));
        for (int c = 0; c < w; ++c)
            loaded.set(r, c, isLit(line[c]) ? 1 : 0);
    }
    // Carried over because the assignment below replaces the whole object, counter included.
    loaded.m_readsBeforeColumn0 = m_readsBeforeColumn0;
    *this = std::move(loaded);
    return true;
}

bool TMyArray::loadFromFile(const QString& path, int maxColumns)
{
    return loadFromImage(QImage(path), maxColumns);
}

} // namespace velcrest
