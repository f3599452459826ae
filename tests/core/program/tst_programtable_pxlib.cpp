// pxlib, an independent reader of the format, must read what we write: field
// names, types and sizes, and the text and number fields of every record.
// It cannot read the pictures and is never given the blob file.
#include "GuiTestMain.h"
#include "TempProgramFolder.h"
#include "core/program/ItemModel.h"
#include "core/program/ProgramTable.h"
#include "core/state/AppState.h"

#include <QtTest>

#ifdef VELCREST_HAVE_PXLIB
// The C header declares no C linkage itself.
extern "C" {
#include <paradox.h>
}
#endif

using namespace velcrest;

// Saves one program with the program's own code, then reads the file back twice, with the
// project's paradox reader and with pxlib, and compares the two field by field. Five items are
// built first, four texts and a date, since the record numbers checked at the end depend on that
// order. The field list the program declares supplies the expected names, types and sizes, and
// also tells which pxlib getter to use for each value. Without pxlib the test is skipped.
class TestProgramTablePxlib : public QObject {
    Q_OBJECT
private slots:
    void pxlibReadsOurTables()
    {
#ifndef VELCREST_HAVE_PXLIB
        QSKIP("pxlib is not installed");
#else
        test::TempProgramFolder dir;
        AppState state(dir.folder());
        state.programs.selector = ProgramSelector::Normal;
        state.crosses.family = 2;
        // Accents and a euro sign test the code page, since the euro is 0x80 in 1252 and absent
        // from Latin-1. The others are spaces only, a null string and a text with a line break.
        const QStringList texts = {QStringLiteral("Arrivée du Père Noël €5"), QStringLiteral("   "), QString(),
                                   QStringLiteral("Ligne 1\r\nLigne 2")};
        for (const QString& t : texts) {
            program::NewItem request;
            request.kind = TLedProgram::mbtext;
            QCOMPARE(program::createItem(state, ProgramSelector::Normal, request).error(),
                     program::CreateStatus::Created);
            // The new item sits at index count until commitItem, so its text has to be set between
            // the two calls.
            state.programs.all[0].items[size_t(state.programs.all[0].count)].datastring = t;
            QVERIFY(program::commitItem(state, ProgramSelector::Normal));
        }
        program::NewItem date;
        date.kind = TLedProgram::mbdate;
        date.kindEntryName = QStringLiteral("Date");
        // A fixed day keeps the saved item independent of when the test runs.
        date.today = QDate(2024, 3, 5);
        QCOMPARE(program::createItem(state, ProgramSelector::Normal, date).error(), program::CreateStatus::Created);
        state.programs.all[0].items[4].Check_BB = true;
        // A negative number shows that the sign survives in a long field.
        state.programs.all[0].items[4].fontbold = -7;
        QVERIFY(program::commitItem(state, ProgramSelector::Normal));
        state.programs.all[0].timeSect = QStringLiteral("0900120014001900");
        state.programs.dateWindows.flag[2] = 3;
        state.programs.dateWindows.date_time[2][0] = 0xFE;
        const QString path = dir.file("px.db");
        QVERIFY(saveProgramTable(state, path).ok());

        paradox::Table ours;
        QVERIFY(paradox::readTableFile(path, ours).ok());

        pxdoc_t* doc = PX_new();
        QVERIFY(doc);
        QVERIFY(PX_open_file(doc, QFile::encodeName(path).constData()) == 0);
        // Alpha values are decoded below with fromUtf8, so this must be set before any is read.
        PX_set_targetencoding(doc, "UTF-8");
        const auto& fields = programtable::fields();
        QCOMPARE(PX_get_num_fields(doc), int(fields.size()));
        QCOMPARE(PX_get_num_records(doc), int(ours.records.size()));
        QCOMPARE(doc->px_head->px_fileversion, 70);
        QCOMPARE(doc->px_head->px_doscodepage, 1252);
        pxfield_t* pf = PX_get_fields(doc);
        for (int i = 0; i < fields.size(); ++i) {
            QCOMPARE(QString::fromLatin1(pf[i].px_fname), fields[i].name);
            QCOMPARE(int(quint8(pf[i].px_ftype)), int(fields[i].type));
            QCOMPARE(pf[i].px_flen, fields[i].size);
        }
        QByteArray record(PX_get_recordsize(doc), '\0');
        for (int r = 0; r < ours.records.size(); ++r) {
            QVERIFY(PX_get_record(doc, r, record.data()));
            int offset = 0;
            for (int i = 0; i < fields.size(); ++i) {
                // A record is its fields packed end to end, so each one starts where the lengths
                // before it add up to.
                char* data = record.data() + offset;
                const QVariant want = ours.records[r][i];
                const QString where = QStringLiteral("record %1 field %2").arg(r).arg(fields[i].name);
                if (fields[i].type == paradox::FieldType::Alpha) {
                    char* s = nullptr;
                    const int got = PX_get_data_alpha(doc, data, pf[i].px_flen, &s);
                    QVERIFY2(got >= 0, qPrintable(where));
                    // A result of 0 means a blank field, which has to match the empty string that
                    // a null value converts to.
                    QCOMPARE(got > 0 ? QString::fromUtf8(s) : QString(), want.toString());
                    if (s)
                        doc->free(doc, s);
                } else if (fields[i].type == paradox::FieldType::Long) {
                    long v = 0;
                    const int got = PX_get_data_long(doc, data, 4, &v);
                    // A blank long is accepted only where our reader also sees null; v then keeps
                    // its 0, which is what toLongLong gives for null.
                    QVERIFY2(got > 0 || want.isNull(), qPrintable(where));
                    QCOMPARE(qint64(v), want.toLongLong());
                } else if (fields[i].type == paradox::FieldType::Logical) {
                    char v = 0;
                    QVERIFY(PX_get_data_byte(doc, data, 1, &v) > 0);
                    QCOMPARE(v != 0, want.toBool());
                }
                // Advance for the types not compared too, such as pictures, or the fields after
                // them would be read from the wrong bytes.
                offset += pf[i].px_flen;
            }
        }
        // Spot checks against the program itself (records are in descending slot order).
        QCOMPARE(ours.records[4][2].toString(), texts[0]);
        // Record r holds item 4 - r, so this is item 1, the text of three spaces.
        QCOMPARE(ours.records[3][2].toString(), QStringLiteral("NULL"));
        QCOMPARE(ours.records[2][2].toString(), QStringLiteral("NULL")); // an emptied text stays blank
        QCOMPARE(ours.records[0][6].toLongLong(), qint64(131));
        QCOMPARE(ours.records[0][13].toLongLong(), qint64(-7));
        // Row 2 of the date windows goes with item 2, hence record 2; its first byte 0xFE appears
        // as the hex digits "FE".
        QCOMPARE(ours.records[2][30].toString().left(2), QStringLiteral("FE"));
        PX_close(doc);
        PX_delete(doc);
#endif
    }
};

VELCREST_GUI_TEST_MAIN(TestProgramTablePxlib)
#include "tst_programtable_pxlib.moc"
