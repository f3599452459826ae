// Records a clock send in a history database, or lists the entries, as the
// program does; for scripts and for checking a history file by hand.
#include "Command.h"

#include "core/history/HistoryStore.h"

#include <QDateTime>

namespace velcrest::tool {
namespace {

// Both forms keep FILE at args[1], so one opening step serves add and list. The size is compared
// before args[0] is read, so an empty argument list falls through to the usage text instead of
// being indexed.
int runHistory(const QStringList& args, QTextStream& out, QTextStream& err)
{
    if ((args.size() == 3 && args[0] == u"add") || (args.size() == 2 && args[0] == u"list")) {
        HistoryStore store;
        if (const HistoryStore::Result opened = store.open(args[1]); !opened.ok()) {
            err << "velcrest-tool: cannot open " << args[1] << " (" << opened.message() << ")\n";
            return kExitFailure;
        }
        if (args[0] == u"list") {
            // The name is printed last, so a tab inside it cannot shift the three columns before
            // it. The kind is cast to int and comes out as its number.
            for (const HistoryStore::Row& row : store.list())
                out << row.entryId << '\t' << int(row.kind) << '\t' << row.time << '\t' << row.name << '\n';
            return kExitOk;
        }
        HistoryStore::Entry entry;
        entry.kind = HistoryStore::Clock;
        entry.name = args[2];
        entry.time = QDateTime::currentDateTime();
        const HistoryStore::RecordResult recorded = store.record(entry);
        if (!recorded.ok()) {
            err << "velcrest-tool: " << args[1] << " could not be written (" << recorded.message() << ")\n";
            return kExitFailure;
        }
        // Messages go to err, so out carries just this value and a script can take the whole line.
        out << recorded.value() << '\n';
        return kExitOk;
    }
    err << "usage: velcrest-tool history add FILE NAME | history list FILE\n";
    return kExitUsage;
}

const Registration kHistory{{"history",
                             "history add FILE NAME        record a clock send named NAME\n"
                             "history list FILE            print the entries",
                             &runHistory}};

} // namespace
} // namespace velcrest::tool
