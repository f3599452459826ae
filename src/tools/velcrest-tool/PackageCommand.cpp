// Unpacks an upgrade package into UpGrade/ of a program folder as the upgrade
// window does, without a cross; for scripts and for checking that a stopped
// unpacking leaves the old folder or the new one.
#include "Command.h"

#include "core/upgrade/Package.h"

namespace velcrest::tool {
namespace {

int runPackage(const QStringList& args, QTextStream& out, QTextStream& err)
{
    if (args.size() == 3 && args[0] == u"unpack") {
        const upgrade::PackageCheck check = upgrade::unpackPackage(args[1], ProgramFolder(args[2]));
        if (!check.ok()) {
            err << "velcrest-tool: " << args[1] << " not unpacked (" << check.message() << ")\n";
            return kExitFailure;
        }
        out << check->size() << '\n';
        return kExitOk;
    }
    if (args.size() == 2 && args[0] == u"open") {
        upgrade::recoverPackageFolders(ProgramFolder(args[1]));
        return kExitOk;
    }
    err << "usage: velcrest-tool package unpack FILE.cross FOLDER | package open FOLDER\n";
    return kExitUsage;
}

const Registration kPackage{{"package",
                             "package unpack FILE.cross FOLDER  unpack into FOLDER/UpGrade/<package name>\n"
                             "package open FOLDER               finish or undo an unpacking that was stopped",
                             &runPackage}};

} // namespace
} // namespace velcrest::tool
