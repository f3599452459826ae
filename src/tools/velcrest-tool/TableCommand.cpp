// velcrest-tool table show FILE.db | table make FILE.json FILE.db
#include "Command.h"

#include "core/program/paradox/ParadoxTable.h"
#include "core/program/paradox/TableJson.h"

#include <QFile>

namespace velcrest::tool {

namespace {

const char* errorText(paradox::Status e)
{
    switch (e) {
    case paradox::Status::OpenFailed:
        return "cannot be opened";
    case paradox::Status::NotATable:
        return "is not a Paradox table";
    case paradox::Status::Unsupported:
        return "is a table this tool cannot read";
    case paradox::Status::Corrupt:
        return "is a damaged table";
    case paradox::Status::BlobFileMissing:
        return "has no readable .mb file; its pictures are left out";
    case paradox::Status::BlobCorrupt:
        return "has pictures that could not be read";
    case paradox::Status::BadValue:
        return "cannot be written";
    case paradox::Status::WriteFailed:
        return "could not be written";
    case paradox::Status::DiskFull:
        return "could not be written: the disk is full";
    // Ok leaves the switch for the empty text. Without a default label, a compiler can warn when a
    // new Status is not handled here.
    case paradox::Status::Ok:
        break;
    }
    return "";
}

int show(const QString& path, QTextStream& out, QTextStream& err)
{
    paradox::Table table;
    const paradox::ReadResult r = paradox::readTableFile(path, table);
    if (!r.ok()) {
        err << "velcrest-tool: " << path << ' ' << errorText(r.error()) << " (" << r.message() << ")\n";
        return kExitFailure;
    }
    // Pictures that fail do not fail the read: ok() was true above, so this is a warning on err,
    // the JSON still follows and the exit status is 0.
    if (r->blobErrors)
        err << "velcrest-tool: warning: " << path << ' ' << errorText(r.error()) << " (" << r.message() << ")\n";
    out << QString::fromUtf8(paradox::tableToJson(table));
    out.flush();
    return kExitOk;
}

// The JSON is read and converted completely before dbPath is used, so a missing or malformed input
// ends the command with nothing written to the table file.
int make(const QString& jsonPath, const QString& dbPath, QTextStream& err)
{
    QFile file(jsonPath);
    if (!file.open(QIODevice::ReadOnly)) {
        err << "velcrest-tool: " << jsonPath << ": " << file.errorString() << '\n';
        return kExitFailure;
    }
    paradox::Table table;
    if (const paradox::Result read = paradox::tableFromJson(file.readAll(), table); !read.ok()) {
        err << "velcrest-tool: " << jsonPath << ": " << read.message() << '\n';
        return kExitFailure;
    }
    const paradox::Result r = paradox::writeTableFile(dbPath, table);
    if (!r.ok()) {
        err << "velcrest-tool: " << dbPath << ' ' << errorText(r.error()) << " (" << r.message() << ")\n";
        return kExitFailure;
    }
    return kExitOk;
}

int runTable(const QStringList& args, QTextStream& out, QTextStream& err)
{
    // The argument count separates the forms along with the word: "show" with two file names
    // matches neither branch and ends in the usage text with status 2.
    if (args.size() == 2 && args[0] == QStringLiteral("show"))
        return show(args[1], out, err);
    if (args.size() == 3 && args[0] == QStringLiteral("make"))
        return make(args[1], args[2], err);
    err << "usage: velcrest-tool table show FILE.db\n"
           "       velcrest-tool table make FILE.json FILE.db\n";
    return kExitUsage;
}

// The constructor adds the entry to commands() before main runs. The list is a static inside that
// function, so it exists by the first call, whichever subcommand file is initialised first. main
// prints each line of the usage text after "velcrest-tool ".
const Registration registration{{"table",
                                 "table show FILE.db          print a program table as JSON\n"
                                 "table make FILE.json FILE.db  write a table from such JSON",
                                 runTable}};

} // namespace

} // namespace velcrest::tool
