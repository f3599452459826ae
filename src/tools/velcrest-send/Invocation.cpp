/*
 * Holds the usage text and the two helpers the kinds share: finding the program folder and ending
 * a run on a usage error. A folder given on the command line wins; without one,
 * ProgramFolder::resolve chooses from the argument list, the executable's folder and a per-user
 * data folder. Commands return the result of usageError() directly as their exit status.
 */
#include "Invocation.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTextStream>

namespace velcrest::send {

// Plain text, not built from the option table: a change to a kind, an option, a limit or an exit
// status has to be repeated here by hand.
const char* const kUsage =
    "Usage: velcrest-send [--program-folder DIR] [--port DEVICE] [--to SERIAL]... KIND\n"
    "KIND: clock | brightness | hours | program normal [TABLE.db] | program standby [TABLE.db]\n"
    "      | standby [--rota FILE.ics|ADDRESS] [TABLE.db] | check-version | upgrade PACKAGE.cross [--no-updater]\n"
    "      | enrol SERIAL\n"
    "  --program-folder DIR  the folder of tiaoping.ini, Regedit, the programs and history.db\n"
    "  --port DEVICE         the serial device (default: tiaoping.ini, then detection)\n"
    "  --to SERIAL           send to this cross (repeatable; default: every enrolled cross)\n"
    "  --ack-timeout MS      wait this long for each acknowledgement (default 5000)\n"
    "  --clock-input         for tests: each line of the standard input moves the link's clock on by\n"
    "                        that many milliseconds\n"
    "  --rota FILE.ics       standby only: the special periods become the next three on-duty spans of\n"
    "                        this calendar (events whose summary holds [rota] Filter of tiaoping.ini,\n"
    "                        every event when it is empty); they are stored in tiaoping.ini, then sent\n"
    "                        (an http://, https:// or webcal:// address is fetched; the last calendar\n"
    "                        fetched is kept and used, and said, when the address cannot be reached)\n"
    "  --now yyyy-MM-ddTHH:mm  act as if it were this moment for the rota and the special periods'\n"
    "                        dates (the clock the crosses are set to stays the real one)\n"
    "Without TABLE.db a program send takes the program last sent of that kind (history).\n"
    "standby without --rota is program standby.\n"
    "Exit status: 0 every step acknowledged, 1 a step failed or the rota cannot be used, 2 usage error.\n";

ProgramFolder Invocation::programFolder() const
{
    // A relative DIR is resolved against the current directory, so the paths built on it are
    // absolute.
    if (folder)
        return ProgramFolder(QFileInfo(*folder).absoluteFilePath());
        // The executable's folder, or the user's for an installed program.
#ifdef Q_OS_WIN
    const QString userFolderName = QStringLiteral("/Velcrest");
#else
    const QString userFolderName = QStringLiteral("/velcrest");
#endif
    return ProgramFolder::resolve(arguments, QCoreApplication::applicationDirPath(),
                                  QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                                      userFolderName);
}

int Invocation::usageError(const QString& message) const
{
    // Goes to the error stream, so that the output stream carries only results; the flush is
    // needed because '\n' alone does not write out the buffer.
    err << "velcrest-send: " << message << '\n' << kUsage;
    err.flush();
    return kExitUsage;
}

} // namespace velcrest::send
