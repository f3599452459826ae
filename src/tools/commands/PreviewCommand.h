#pragma once

#include <QStringList>
#include <QTextStream>

namespace velcrest {

// The "preview" command of the command-line tool: plays one item's preview
// on a manual clock and prints the band after each tick.
//   preview --effect N [--speed S] [--pause P] [--invert]
//           (--bitmap LD0.bmp | --time HH:MM | --date DD/MM/YYYY [--static] | --temperature)
//           [--size 32|48|64] [--ticks N]
// args excludes the program name. Returns the process exit code: 0 done,
// 1 unreadable bitmap, 2 bad arguments.
int runPreviewCommand(const QStringList& args, QTextStream& out, QTextStream& err);

} // namespace velcrest
