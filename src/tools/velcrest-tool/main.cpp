// velcrest-tool: program tables, rendering, the preview engine and settings
// files from the command line, for support staff, scripts and tests. Each subcommand lives in its own file.
#include "Command.h"
#include "commands/ConsoleProgram.h"

#include <QGuiApplication>

#include <algorithm>
#include <cstdio>

namespace velcrest::tool {

std::vector<Command>& commands()
{
    static std::vector<Command> list;
    return list;
}

} // namespace velcrest::tool

using namespace velcrest::tool;

static void printUsage(QTextStream& s)
{
    s << "usage:\n";
    auto list = commands();
    std::sort(list.begin(), list.end(), [](const Command& a, const Command& b) { return qstrcmp(a.name, b.name) < 0; });
    for (const Command& c : list)
        for (const QString& line : QString::fromUtf8(c.usage).split(u'\n', Qt::SkipEmptyParts))
            s << "  velcrest-tool " << line << '\n';
}

int main(int argc, char** argv)
{
    prepareConsoleProgram();
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList args = QGuiApplication::arguments().mid(1);
    if (args.isEmpty() || args.first() == QStringLiteral("--help") || args.first() == QStringLiteral("-h")) {
        printUsage(args.isEmpty() ? err : out);
        return args.isEmpty() ? kExitUsage : kExitOk;
    }
    const QString name = args.takeFirst();
    for (const Command& c : commands())
        if (name == QString::fromUtf8(c.name))
            return c.run(args, out, err);
    err << "velcrest-tool: unknown command \"" << name << "\"\n";
    printUsage(err);
    return kExitUsage;
}
