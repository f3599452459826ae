#include "commands/ConsoleProgram.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace velcrest::tool {

namespace {

void toErrorOutput(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    const QByteArray text = qFormatLogMessage(type, context, message).toLocal8Bit() + '\n';
    std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stderr);
    std::fflush(stderr);
    // Qt would abort next, which on Windows may ask the user what to do.
    if (type == QtFatalMsg)
        std::_Exit(kExitQtFailed);
}

} // namespace

void prepareConsoleProgram()
{
#ifdef Q_OS_WIN
    // No system box for a crash or a missing drive either.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    // The one platform plugin the installer ships, and the one that sees the system's
    // fonts. Qt shows a box, even to a console program without a console, when the
    // platform asked for is missing: whatever the environment names is not taken.
    // It opens no window, so screen scaling is no concern: unaware, which every
    // system accepts, where a refused per-monitor setting would be warned about.
    qputenv("QT_QPA_PLATFORM", "windows:dpiawareness=0");
#else
    // Rendering needs fonts, not a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    qInstallMessageHandler(toErrorOutput);
}

} // namespace velcrest::tool
