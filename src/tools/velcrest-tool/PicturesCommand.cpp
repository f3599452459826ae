// Writes the bitmap set of a text item as the item editor does at each
// keystroke, or opens a folder's pictures as the program does at its start;
// for scripts and for checking that a stopped write leaves whole pictures.
#include "Command.h"

#include "core/render/LedBitmap.h"
#include "core/render/TextRenderPass.h"

namespace velcrest::tool {
namespace {

int runPictures(const QStringList& args, QTextStream& out, QTextStream& err)
{
    if (args.size() == 3 && args[0] == u"write") {
        TextRenderRequest request;
        request.text = args[1];
        request.basePath = args[2];
        const RenderPassResult pass = renderBitmapSet(request);
        if (!pass.ok()) {
            err << "velcrest-tool: picture not written (" << pass.message() << ")\n";
            return kExitFailure;
        }
        out << pass->written << '\n';
        return kExitOk;
    }
    if (args.size() == 2 && args[0] == u"open") {
        dropPendingBitmaps(args[1]);
        return kExitOk;
    }
    err << "usage: velcrest-tool pictures write TEXT BASE.bmp | pictures open FOLDER\n";
    return kExitUsage;
}

const Registration kPictures{{"pictures",
                              "pictures write TEXT BASE.bmp  write the bitmap set of a text item\n"
                              "pictures open FOLDER          finish or undo the pictures a stopped write left",
                              &runPictures}};

} // namespace
} // namespace velcrest::tool
