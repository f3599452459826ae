#pragma once

namespace velcrest::crossshape {

// The 48 × 48 dots of the cross: the 16-row band across the middle and the
// 16-column arm down the middle; the four 16 × 16 corners have no dots.
inline bool isDot(int x, int y)
{
    const bool midRow = y >= 16 && y < 32;
    const bool midCol = x >= 16 && x < 32;
    return x >= 0 && y >= 0 && x < 48 && y < 48 && (midRow || midCol);
}

} // namespace velcrest::crossshape
