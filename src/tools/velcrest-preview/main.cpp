#include "preview/PreviewCommand.h"

#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

// Plays an item's preview without a window; see PreviewCommand.h.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList args = app.arguments();
    args.removeFirst();
    return velcrest::runPreviewCommand(args, out, err);
}
