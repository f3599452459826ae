// Saves a page as the week view saves its PDF (the page holds only its
// title); for checking that a stopped save keeps the previous file.
#include "Command.h"

#include "core/files/PdfFile.h"

#include <QPainter>

namespace velcrest::tool {
namespace {

int runPdf(const QStringList& args, QTextStream& out, QTextStream& err)
{
    if (args.size() == 3 && args[0] == u"save") {
        const QString title = args[2];
        const files::Step saved = files::savePdfPage(args[1], title, [&](QPainter& painter, const QRect& page) {
            painter.drawText(page, Qt::AlignCenter, title);
        });
        if (!saved.ok()) {
            err << "velcrest-tool: " << args[1] << " not saved"
                << (saved.error() == files::Failure::NoSpace ? ": the disk is full" : "") << " (" << saved.message()
                << ")\n";
            return kExitFailure;
        }
        return kExitOk;
    }
    (void)out;
    err << "usage: velcrest-tool pdf save OUT.pdf TITLE\n";
    return kExitUsage;
}

const Registration kPdf{{"pdf", "pdf save OUT.pdf TITLE  save a page holding TITLE as the week view saves", &runPdf}};

} // namespace
} // namespace velcrest::tool
