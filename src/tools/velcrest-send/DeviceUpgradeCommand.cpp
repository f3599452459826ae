// check-version and upgrade: the same checks and upload as the upgrade window.
#include "Invocation.h"

#include "commands/UpgradeCommand.h"
#include "core/shell/Launcher.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace velcrest::send {
namespace {

// Can only start programs: a request to open a document or an address is answered with false.
class ProcessLauncher : public Launcher {
public:
    bool startDetached(const QString& program, const QStringList& arguments) override
    {
        // The started program gets its own folder as working directory, not the one the command
        // was typed in.
        return QProcess::startDetached(program, arguments, QFileInfo(program).path());
    }
    bool openDocument(const QString&) override { return false; }
    bool openAddress(const QString&) override { return false; }
};

} // namespace

int runDeviceUpgrade(const Invocation& inv)
{
    ProcessLauncher launcher;
    upgrade::UpgradeCommandContext context;
    context.folder = inv.programFolder();
    context.port = inv.port.value_or(QString());
    context.targets = inv.targets;
    // A null launcher is how --no-updater reaches the upgrade code; otherwise this points to a
    // local that outlives both calls below.
    context.launcher = inv.noUpdater ? nullptr : &launcher;
    const QStringList& pos = inv.positional;
    // The positionals include KIND itself, so size 1 means no argument and size 2 means one.
    if (inv.kind() == u"check-version" && pos.size() == 1)
        return upgrade::runCheckVersionCommand(context, inv.out, inv.err);
    // A relative PACKAGE.cross is taken from the current directory, not from the program folder.
    if (inv.kind() == u"upgrade" && pos.size() == 2)
        return upgrade::runUpgradeCommand(context, QDir::current().absoluteFilePath(pos[1]), inv.out, inv.err);
    return inv.usageError(QStringLiteral("check-version takes no argument; upgrade wants PACKAGE.cross"));
}

} // namespace velcrest::send
