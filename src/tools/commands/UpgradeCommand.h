#pragma once

#include "core/config/ProgramFolder.h"

#include <QString>
#include <QStringList>

class QTextStream;

namespace velcrest {
class Launcher;
namespace link {
class Clock;
class Transport;
} // namespace link
} // namespace velcrest

namespace velcrest::upgrade {

// What the command-line upgrade works with.
struct UpgradeCommandContext {
    ProgramFolder folder;
    QString port;                         // device; empty: tiaoping.ini PortPath
    QStringList targets;                  // empty: every enrolled cross
    link::Transport* transport = nullptr; // default: the serial port
    link::Clock* clock = nullptr;         // default: the system clock
    Launcher* launcher = nullptr;         // starts the updater when the package asks for it
};

// Prints each cross with its version name (empty when it does not answer).
// 0 when every cross answered, 1 otherwise, 2 for a usage problem.
int runCheckVersionCommand(const UpgradeCommandContext& context, QTextStream& out, QTextStream& err);

// Checks the versions, unpacks the package, prints the columns and uploads,
// printing progress and the end message. 0 only when every compatible cross
// was upgraded (or none needed it), 1 when an upload failed, a cross was
// incompatible or did not answer, 2 for a usage or package problem.
int runUpgradeCommand(const UpgradeCommandContext& context, const QString& packagePath, QTextStream& out,
                      QTextStream& err);

} // namespace velcrest::upgrade
