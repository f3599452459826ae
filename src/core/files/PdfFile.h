#pragma once

#include "core/files/FileOps.h"

#include <QRect>
#include <QString>

#include <functional>

class QPainter;

namespace velcrest::files {

// Paints one landscape A4 page (10 mm margins) titled `title` and saves it as
// `path`, old or new: the document is made in memory, then saved as saveFile()
// saves, so a failure at any step keeps the previous file whole. `paint` gets
// the page's painter and its printable area.
[[nodiscard]] Step savePdfPage(const QString& path, const QString& title,
                               const std::function<void(QPainter&, const QRect&)>& paint);

} // namespace velcrest::files
