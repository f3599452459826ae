#pragma once

#include <QStringList>
#include <QTextStream>

namespace velcrest {

// "render": renders one text the way the item editor would and writes the BMP of one
// panel type. Arguments after the subcommand name:
//   --panel CODE [--two-line] [--size 9|12|16|17] [--bold] [--italic] [--underline]
//   [--limit 720|1080] TEXT OUT.bmp
// Prints the text actually drawn and the bitmap size. Needs a QGuiApplication.
// Returns 0 on success, 1 when the file cannot be written, 2 for bad arguments.
int runRenderCommand(const QStringList& args, QTextStream& out, QTextStream& err);

} // namespace velcrest
