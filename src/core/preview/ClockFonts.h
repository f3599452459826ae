#pragma once

#include <QChar>
#include <cstdint>

namespace velcrest {

enum class ClockFont { Small, Medium, Large };

// One glyph of the clock fonts: `blocks` blocks of 8 columns, each block
// `rows` bytes (one per row, bit 7 leftmost). The large font keeps its bits
// inverted (a clear bit is lit), as the cross stores it.
struct ClockGlyph {
    const std::uint8_t* bytes = nullptr; // null: a blank glyph
    int rows = 0;
    int blocks = 0;
    bool inverted = false;

    int width() const { return blocks * 8; }
    bool lit(int row, int column) const
    {
        if (!bytes || row < 0 || row >= rows || column < 0 || column >= width())
            return false;
        const bool set = (bytes[(column / 8) * rows + row] & (0x80 >> (column % 8))) != 0;
        return set != inverted;
    }
};

// The glyph of a character (digits, ':', '/', '-'); any other character is blank.
ClockGlyph clockGlyph(ClockFont font, QChar c);
// The degree-Celsius sign: 16 columns for the small and medium fonts, 24 for the large one.
ClockGlyph celsiusSign(ClockFont font);

} // namespace velcrest
