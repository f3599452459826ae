#pragma once

#include <QPixmap>

namespace velcrest {

// The pictures of the four brightness buttons (0 automatic, 1 low, 2 normal,
// 3 strong), drawn here: a sun whose size and rays grow with the level, and
// an "A" for automatic. Highlighted pictures are lit in amber on dark, plain
// ones grey on white.
QPixmap brightnessIcon(int index, bool highlighted, int size = 48);

} // namespace velcrest
