#pragma once

#include <QPixmap>

namespace velcrest {

// The flag of a language by its picture index: 0 France, 1 United Kingdom,
// 2 Spain, 3 Italy, 4 Germany, 5 the Netherlands. A null pixmap otherwise.
QPixmap flagPicture(int index, QSize size = QSize(30, 20));

} // namespace velcrest
