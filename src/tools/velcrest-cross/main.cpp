// velcrest-cross: one or more crosses on a pseudo-terminal, for trying the
// program without hardware and for the integration tests.
#include "CommandLine.h"
#include "CrossSession.h"
#include "PseudoTerminal.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

#include <csignal>
#include <cstdio>
#include <unistd.h>

using namespace velcrest::cross;

namespace {

// Carries a signal into the event loop: onSignal writes to end 1, and the stop notifier in main
// watches end 0.
int g_signalPipe[2] = {-1, -1};

// Runs in signal context, where Qt calls such as quit() are not allowed; write() is
// async-signal-safe. The byte's value does not matter, its arrival makes the pipe readable.
void onSignal(int)
{
    const char c = 1;
    [[maybe_unused]] const auto n = ::write(g_signalPipe[1], &c, 1);
}

// SIGINT and SIGTERM make the read end of the signal pipe readable, so that
// the event loop ends and what the crosses hold is written out.
bool catchStopSignals()
{
    if (::pipe(g_signalPipe) != 0)
        return false;
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    ::sigemptyset(&sa.sa_mask);
    ::sigaction(SIGINT, &sa, nullptr);
    ::sigaction(SIGTERM, &sa, nullptr);
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("velcrest-cross"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VELCREST_VERSION));
    QTextStream err(stderr);
    Settings settings;
    if (const std::optional<int> stop = readCommandLine(app, err, settings))
        return *stop;

    PseudoTerminal terminal;
    if (!terminal.open(err))
        return 1;
    if (!settings.linkPath.isEmpty()) {
        QFile::remove(settings.linkPath);
        if (!QFile::link(terminal.device(), settings.linkPath)) {
            err << "velcrest-cross: cannot create the link " << settings.linkPath << Qt::endl;
            return 1;
        }
    }
    std::printf("%s\n", terminal.device().toLocal8Bit().constData());
    std::fflush(stdout);
    if (!catchStopSignals())
        return 1;

    CrossSession session(settings, terminal.master(), err);
    if (!session.openCapture())
        return 1;
    const int status = session.run(app, g_signalPipe[0]) ? 0 : 1;
    if (!settings.linkPath.isEmpty())
        QFile::remove(settings.linkPath);
    return status;
}
