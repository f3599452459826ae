// Any bytes as a table: a .db, optionally followed by "\nMB\n" and its .mb.
// Reading must not crash; a table that reads and writes must read back the
// same records; the program reader takes whatever reads (writing no files).
#include "core/program/ProgramTable.h"
#include "core/program/paradox/ParadoxTable.h"
#include "core/program/paradox/TableJson.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace velcrest;
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype cut = input.indexOf("\nMB\n");
    const QByteArray db = cut < 0 ? input : input.left(cut);
    const QByteArray mb = cut < 0 ? QByteArray() : input.mid(cut + 4);

    paradox::Table table;
    const paradox::ReadResult r = paradox::readTable(db, cut < 0 ? nullptr : &mb, table);
    (void)paradox::tableToJson(table);
    if (!r.ok())
        return 0;

    ProgramSlots program;
    TheDateAndTime windows;
    int counter = -1;
    programtable::ReadContext context;
    context.writePictures = false;
    (void)programtable::readTable(table, context, program, windows, counter);

    QByteArray db2, mb2;
    if (!paradox::writeTable(table, db2, mb2).ok())
        return 0;
    paradox::Table back;
    const paradox::ReadResult again = paradox::readTable(db2, &mb2, back);
    if (!again.ok() || again->blobErrors != 0 || back.records.size() != table.records.size() ||
        back.fields.size() != table.fields.size())
        std::abort();
    return 0;
}
