/*
 * Adds the render subcommand to the shared command list during static initialisation;
 * velcrest::runRenderCommand parses its arguments and does the work.
 */
#include "Command.h"

#include "commands/RenderCommand.h"

namespace velcrest::tool {
namespace {
const Registration kRender{{"render",
                            "render --panel CODE [--two-line] [--size 9|12|16|17] [--bold] [--italic] [--underline]\n"
                            "       [--limit 720|1080] TEXT OUT.bmp",
                            &velcrest::runRenderCommand}};
}
} // namespace velcrest::tool
