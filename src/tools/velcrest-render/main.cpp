/*
 * Hands the arguments after the program name to runRenderCommand and exits with its result,
 * choosing Qt's offscreen platform unless the environment names one.
 */
#include "render/RenderCommand.h"

#include <QGuiApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char** argv)
{
    // Rendering needs fonts, not a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    return velcrest::runRenderCommand(app.arguments().mid(1), out, err);
}
