// Reads or changes one key of a settings file the way the program does
// (encoding, line endings and every other line kept), for scripts.
#include "Command.h"

#include "core/config/IniFile.h"

namespace velcrest::tool {
namespace {

int runIni(const QStringList& args, QTextStream& out, QTextStream& err)
{
    if (args.size() == 4 && args[0] == u"get") {
        const IniFile ini(args[1]);
        if (!ini.hasKey(args[2], args[3]))
            return kExitFailure;
        out << ini.readString(args[2], args[3]) << '\n';
        return kExitOk;
    }
    if (args.size() == 5 && args[0] == u"set") {
        auto read = IniFile::read(args[1]);
        IniFile& ini = read.value();
        if (read.error() == IniFile::Status::Unreadable) {
            err << "velcrest-tool: cannot read " << args[1] << '\n';
            return kExitFailure;
        }
        ini.writeString(args[2], args[3], args[4]);
        if (const IniFile::Saved saved = ini.save(); !saved.ok()) {
            err << "velcrest-tool: cannot write " << args[1]
                << (saved.error() == IniFile::Status::DiskFull ? ": the disk is full" : "") << '\n';
            return kExitFailure;
        }
        return kExitOk;
    }
    err << "usage: velcrest-tool ini get FILE SECTION KEY | ini set FILE SECTION KEY VALUE\n";
    return kExitUsage;
}

const Registration kIni{{"ini", "ini get FILE SECTION KEY\nini set FILE SECTION KEY VALUE", &runIni}};

} // namespace
} // namespace velcrest::tool
