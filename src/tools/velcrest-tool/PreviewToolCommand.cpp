/*
 * Registers the preview subcommand while static objects are initialised, and leaves all the work
 * to velcrest::runPreviewCommand.
 */
#include "Command.h"

#include "commands/PreviewCommand.h"

namespace velcrest::tool {
namespace {
const Registration kPreview{
    {"preview",
     "preview --effect N [--speed S] [--pause P] [--invert] (--bitmap LD0.bmp | --time HH:MM |\n"
     "        --date DD/MM/YYYY [--static] | --temperature) [--size 32|48|64] [--ticks N]",
     &velcrest::runPreviewCommand}};
}
} // namespace velcrest::tool
