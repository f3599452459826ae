#pragma once

#include <QImage>
#include <QString>
#include <cstdint>
#include <vector>

namespace velcrest {

// The preview matrix: rows of byte columns, 1 for a lit cell and 0 for an unlit one.
class TMyArray {
public:
    static constexpr int kRows = 16;

    TMyArray() = default;
    TMyArray(int rows, int columns);

    int rows() const { return m_rows; }
    int columns() const { return m_columns; }

    // Cells outside the matrix read as unlit.
    std::uint8_t at(int row, int column) const
    {
        if (column < 0)
            ++m_readsBeforeColumn0;
        if (row < 0 || column < 0 || row >= m_rows || column >= m_columns)
            return 0;
        return m_cells[std::size_t(row) * std::size_t(m_columns) + std::size_t(column)];
    }
    void set(int row, int column, std::uint8_t value);

    // Fills kRows rows from the top-left of a bitmap, at most maxColumns wide
    // (all columns when negative), by the lit rule. A null image leaves the
    // matrix as it was and returns false.
    [[nodiscard]] bool loadFromImage(const QImage& image, int maxColumns = -1);
    [[nodiscard]] bool loadFromFile(const QString& path, int maxColumns = -1);

    // How often a column left of column 0 was asked for (an effect reading
    // outside its content).
    int readsBeforeColumn0() const { return m_readsBeforeColumn0; }

private:
    int m_rows = 0;
    int m_columns = 0;
    std::vector<std::uint8_t> m_cells;
    mutable int m_readsBeforeColumn0 = 0;
};

} // namespace velcrest
