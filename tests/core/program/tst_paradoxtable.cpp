/*
 * Checks the Paradox table reader and writer, mostly in memory: writeTable turns a Table into the
 * bytes of a main file and a blob file, and readTable turns them back. Some tests compare a full
 * round trip, while others look at bytes at fixed offsets or patch a good file to see how the
 * reader reacts. Positions in the record area are counted from the header size, which is taken
 * from the file itself. A read can succeed and still carry a status other than plain success, when
 * only the blobs are affected.
 */
#include "TempProgramFolder.h"
#include "core/program/paradox/ParadoxTable.h"

#include <QDate>
#include <QFile>
#include <QtTest>

using namespace velcrest;
using namespace velcrest::paradox;

// Qt Test stores column values in QVariant, so both types must be declared as metatypes, outside
// any namespace, before a test uses them as columns.
Q_DECLARE_METATYPE(velcrest::paradox::Status)
Q_DECLARE_METATYPE(velcrest::paradox::Field)

namespace {

quint16 le16(const QByteArray& b, int off)
{
    // The low byte comes first. The quint8 casts matter because char may be signed: without them a
    // byte such as 0xE9 would extend its sign into the high byte.
    return quint16(quint8(b[off]) | quint8(b[off + 1]) << 8);
}
void put16(QByteArray& b, int off, int v)
{
    // Low byte first: 437 is 0x01B5 and is stored as B5 01.
    b[off] = char(v & 0xFF);
    b[off + 1] = char((v >> 8) & 0xFF);
}

Table sampleTable()
{
    // The records cover ordinary values, values at the edge of their range and blanks. They hold
    // four non-empty blobs of 3, 3000, 5000 and 1 bytes, a number the blob error test relies on.
    Table t;
    t.fields = {{"name", FieldType::Alpha, 10}, {"n", FieldType::Long, 4},       {"s", FieldType::Short, 2},
                {"x", FieldType::Number, 8},    {"ok", FieldType::Logical, 1},   {"day", FieldType::Date, 4},
                {"at", FieldType::Time, 4},     {"pic", FieldType::Graphic, 10}, {"raw", FieldType::Blob, 10}};
    t.records = {
        {QString("Arrivée"), qint64(0), qint64(-1), -2.5, true, QDate(1996, 5, 4), QTime(9, 30), QByteArray("BM1"),
         QByteArray(3000, 'r')},
        {QString(), qint64(-2147483647), qint64(32767), 0.0, false, QVariant(), QVariant(), QVariant(), QVariant()},
        {QString("x"), QVariant(), QVariant(), QVariant(), QVariant(), QDate(1, 1, 1), QTime(0, 0),
         QByteArray(5000, 'g'), QByteArray(1, 'b')},
    };
    return t;
}

} // namespace

class TestParadoxTable : public QObject {
    Q_OBJECT
private slots:
    void roundTripsEveryWritableType()
    {
        const Table t = sampleTable();
        QByteArray db, mb;
        QVERIFY(writeTable(t, db, mb).ok());
        // The blob file is made of whole 4096-byte units, so even a one-byte blob pads it to such
        // a boundary.
        QCOMPARE(mb.size() % 4096, 0);
        Table back;
        const ReadResult r = readTable(db, &mb, back);
        QVERIFY2(r.ok(), qPrintable(r.message()));
        QCOMPARE(r->blobErrors, 0);
        QCOMPARE(back.fields, t.fields);
        QCOMPARE(back.version, 70);
        QCOMPARE(back.codePage, 1252);
        QCOMPARE(back.records.size(), t.records.size());
        for (int i = 0; i < t.records.size(); ++i)
            for (int f = 0; f < t.fields.size(); ++f) {
                // Alpha fields are compared as strings, where a null QString equals an empty one;
                // a blank text need not come back as null.
                const QVariant want =
                    t.fields[f].type == FieldType::Alpha ? QVariant(t.records[i][f].toString()) : t.records[i][f];
                // Two nulls of different types may not compare equal, so a pair of nulls is
                // accepted separately.
                QVERIFY2(back.records[i][f] == want || (want.isNull() && back.records[i][f].isNull()),
                         qPrintable(QString("record %1 field %2").arg(i).arg(t.fields[f].name)));
            }
    }

    void storesFieldsHighByteFirstWithSignFlipped()
    {
        Table t;
        t.fields = {{"n", FieldType::Long, 4}, {"b", FieldType::Logical, 1}, {"m", FieldType::Long, 4}};
        t.records = {{qint64(0), true, qint64(-1)}, {QVariant(), false, qint64(256)}};
        QByteArray db, mb;
        QVERIFY(writeTable(t, db, mb).ok());
        QVERIFY(mb.isEmpty());
        const int headerSize = le16(db, 2);
        QCOMPARE(int(quint8(db[0x39])), 0x0C); // Paradox 7
        QCOMPARE(int(le16(db, 0x6A)), 1252);
        // Each data block starts with six bytes of its own, and a record here is 4 + 1 + 4 = 9
        // bytes long, so the second one starts nine bytes further on.
        const QByteArray rec1 = db.mid(headerSize + 6, 9);
        const QByteArray rec2 = db.mid(headerSize + 6 + 9, 9);
        // Flipping the sign bit makes 0 into 80000000 and -1 into 7fffffff, so stored bytes sort
        // in the order of the numbers.
        QCOMPARE(rec1.toHex(), QByteArray("80000000"
                                          "81"
                                          "7fffffff"));
        // A blank is all zero bytes, which is distinct from the number 0 and from false, stored as
        // 80. The value 256 gives 80000100.
        QCOMPARE(rec2.toHex(), QByteArray("00000000"
                                          "80"
                                          "80000100"));
        // Field names follow a 261-byte table name.
        QVERIFY(db.indexOf(QByteArray("n\0b\0m\0", 6)) == 0x78 + 6 + 4 + 12 + 261);
    }

    void blobsSubAllocatedOrInTheirOwnBlocks_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("count");
        QTest::newRow("tiny") << 1 << 1;
        QTest::newRow("16 with header") << 8 << 1;
        QTest::newRow("below threshold") << 2039 << 3;
        // The graphic header adds 8 bytes, so 2040 makes exactly 2048 and the row above stays one
        // byte short of it.
        QTest::newRow("at threshold") << 2040 << 2;
        QTest::newRow("one block exactly") << 4096 - 17 << 2;
        QTest::newRow("large") << 30000 << 2;
        QTest::newRow("sixty-five small") << 20 << 65;
    }
    void blobsSubAllocatedOrInTheirOwnBlocks()
    {
        QFETCH(int, size);
        QFETCH(int, count);
        Table t;
        t.fields = {{"i", FieldType::Long, 4}, {"pic", FieldType::Graphic, 10}};
        for (int i = 0; i < count; ++i) {
            QByteArray pic(size, '\0');
            // The pattern depends on the record number as well as the position, so blobs that were
            // swapped or read from a wrong offset don't compare equal.
            for (int k = 0; k < size; ++k)
                pic[k] = char((k * 7 + i) & 0xFF);
            t.records.push_back({qint64(i), pic});
        }
        QByteArray db, mb;
        QVERIFY(writeTable(t, db, mb).ok());
        QCOMPARE(mb.size() % 4096, 0);
        // The graphic header: 01 00 00 01 and the picture's size.
        QByteArray head("\x01\x00\x00\x01", 4);
        // The size follows low byte first: 30000 is 0x7530 and gives 30 75 00 00. The last byte
        // can be fixed at 0 because no size here needs it.
        head.append(char(size & 0xFF)).append(char((size >> 8) & 0xFF)).append(char(size >> 16)).append('\0');
        QVERIFY(mb.indexOf(head) > 0);
        Table back;
        const ReadResult r = readTable(db, &mb, back);
        QVERIFY(r.ok());
        QCOMPARE(r->blobErrors, 0);
        QCOMPARE(back.records.size(), count);
        for (int i = 0; i < count; ++i)
            QCOMPARE(back.records[i][1].toByteArray(), t.records[i][1].toByteArray());
    }

    void textInTheTableCodePage_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("readBack");
        QTest::newRow("accents") << "Arrivée €" << 20 << "Arrivée €";
        QTest::newRow("cut to size") << "Pharmacie" << 5 << "Pharm";
        // A character that the code page lacks becomes a question mark, and the rest of the text
        // is kept.
        QTest::newRow("no room in 1252") << "Ωmega" << 10 << "?mega";
        // The emoji takes two UTF-16 units but must give one question mark, so the replacement
        // can't work unit by unit.
        QTest::newRow("one ? per character") << "a😀b" << 10 << "a?b";
        // The e and its separate accent must be joined before encoding, as code page 1252 has the
        // letter é but no combining accent.
        QTest::newRow("decomposed accent") << QString("e\u0301t\u00e9") << 10 << "été";
        QTest::newRow("CR LF kept") << "one\r\ntwo" << 20 << "one\r\ntwo";
        QTest::newRow("all lost stays visible") << "日本語" << 10 << "???";
    }
    void textInTheTableCodePage()
    {
        QFETCH(QString, text);
        QFETCH(int, size);
        QFETCH(QString, readBack);
        Table t;
        t.fields = {{"s", FieldType::Alpha, size}};
        t.records = {{text}};
        QByteArray db, mb;
        QVERIFY(writeTable(t, db, mb).ok());
        Table back;
        // A table without blob fields can be read with no blob file at all.
        QVERIFY(readTable(db, nullptr, back).ok());
        QCOMPARE(back.records[0][0].toString(), readBack);
    }

    void foreignCodePageFromTheHeader()
    {
        Table t;
        t.fields = {{"s", FieldType::Alpha, 4}};
        t.records = {{QString("é")}}; // 0xE9 in 1252
        QByteArray db, mb;
        QVERIFY(writeTable(t, db, mb).ok());
        // Changes the code page in the header only. The text byte still has to be changed to
        // match, because é is a different byte in 437.
        put16(db, 0x6A, 437);
        // The search starts behind the header, so an equal byte inside the header can't be hit by
        // mistake.
        const int at = db.indexOf('\xE9', le16(db, 2));
        db[at] = char(0x82); // é in code page 437
        Table back;
        QVERIFY(readTable(db, nullptr, back).ok());
        QCOMPARE(back.codePage, 437);
        QCOMPARE(back.records[0][0].toString(), QStringLiteral("é"));
    }

    void followsTheBlockChain()
    {
        Table t;
        // Eight fields of 255 bytes make a record of 2040, so two fit in a 4096-byte block beside
        // its six leading bytes. Five records therefore need three blocks.
        for (int i = 0; i < 8; ++i)
            t.fields.push_back({QString("f%1").arg(i), FieldType::Alpha, 255});
        for (int i = 1; i <= 5; ++i)
            t.records.push_back({QString::number(i)});
        QByteArray db, mb;
        QVERIFY(writeTable(t, db, mb).ok());
        const int hs = le16(db, 2), bs = 4096;
        QCOMPARE(int(le16(db, 0x0C)), 3);
        // Swap the last two blocks in the file and relink them: 1 → 3 → 2.
        QByteArray b2 = db.mid(hs + bs, bs), b3 = db.mid(hs + 2 * bs, bs);
        // The first word of a block is the next block's number and the second the previous one's,
        // counted from 1, with 0 for none. The old block 2 now lies third, so it points on to 2
        // and back to 1.
        put16(b2, 0, 2), put16(b2, 2, 1);
        put16(b3, 0, 0), put16(b3, 2, 3);
        db.replace(hs + bs, bs, b3);
        db.replace(hs + 2 * bs, bs, b2);
        put16(db, hs, 3);
        Table back;
        QVERIFY(readTable(db, nullptr, back).ok());
        QStringList order;
        for (const auto& r : back.records)
            order << r[0].toString();
        // Reading in file order instead of along the links would give 1,2,5,3,4.
        QCOMPARE(order.join(','), QStringLiteral("1,2,3,4,5"));
    }

    void brokenTables_data()
    {
        QTest::addColumn<QByteArray>("db");
        QTest::addColumn<Status>("error");
        QByteArray good, mb;
        QVERIFY(writeTable(sampleTable(), good, mb).ok());
        const int hs = le16(good, 2);
        // Overwrites bytes in a copy without changing the length, so each row has one defect and
        // the good table stays intact for the next.
        auto patched = [&](int off, QByteArray bytes) {
            QByteArray b = good;
            b.replace(off, bytes.size(), bytes);
            return b;
        };
        QTest::newRow("empty") << QByteArray() << Status::NotATable;
        QTest::newRow("text file") << QByteArray("hello, this is not a table at all, really "
                                                 "not!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!")
                                   << Status::NotATable;
        QTest::newRow("header cut") << good.left(0x100) << Status::NotATable;
        // Once the header is complete, a cut in the data is reported as Corrupt, while a cut
        // header means the file isn't taken for a table at all.
        QTest::newRow("data cut") << good.left(hs + 100) << Status::Corrupt;
        QTest::newRow("index file type") << patched(4, QByteArray(1, 1)) << Status::NotATable;
        QTest::newRow("unknown field type") << patched(0x78, QByteArray(1, 0x33)) << Status::Unsupported;
        // The sample's fields add up to 53 bytes, so a record size of 16 contradicts them.
        QTest::newRow("record size mismatch") << patched(0, QByteArray("\x10\x00", 2)) << Status::NotATable;
        QTest::newRow("encrypted") << patched(0x5C, QByteArray("\x01\x02\x03\x04", 4)) << Status::Unsupported;
        QTest::newRow("header size beyond file") << patched(2, QByteArray("\x00\xF0", 2)) << Status::NotATable;
        // Following this link without a check would never end, so the reader has to notice a block
        // it has already visited.
        QTest::newRow("block linked to itself") << patched(hs, QByteArray("\x01\x00", 2)) << Status::Corrupt;
        QTest::newRow("block beyond end") << patched(hs, QByteArray("\x09\x00", 2)) << Status::Corrupt;
        // The value is 0x7F00, or 32512, far more than a 4096-byte block can hold.
        QTest::newRow("too many records in block") << patched(hs + 4, QByteArray("\x00\x7F", 2)) << Status::Corrupt;
        // A count of 32767 fields can't fit in this header, so it has to be refused before field
        // descriptions are read beyond it.
        QTest::newRow("many fields") << patched(0x21, QByteArray("\xFF\x7F", 2)) << Status::NotATable;
        QTest::newRow("block size code 0") << patched(5, QByteArray(1, 0)) << Status::NotATable;
    }
    void brokenTables()
    {
        QFETCH(QByteArray, db);
        QFETCH(Status, error);
        Table back;
        const ReadResult r = readTable(db, nullptr, back);
        QVERIFY(!r.ok());
        QCOMPARE(r.error(), error);
        QVERIFY(!r.message().isEmpty());
    }

    void missingOrDamagedBlobFileKeepsTheRecords()
    {
        QByteArray db, mb;
        QVERIFY(writeTable(sampleTable(), db, mb).ok());
        Table back;
        // A missing blob file is not a failure: ok() stays true, error() names the condition, and
        // the blobs come back as null.
        ReadResult r = readTable(db, nullptr, back);
        QVERIFY(r.ok());
        QCOMPARE(r.error(), Status::BlobFileMissing);
        QCOMPARE(r->blobErrors, 4); // every non-empty blob lives in the blob file
        QCOMPARE(back.records.size(), 3);
        QCOMPARE(back.records[0][0].toString(), QStringLiteral("Arrivée"));
        QVERIFY(back.records[0][7].isNull());
        // Keeps the first 4096-byte block and 100 bytes of the next, so at least one blob points
        // beyond the end.
        const QByteArray cut = mb.left(4096 + 100);
        r = readTable(db, &cut, back);
        QVERIFY(r.ok());
        QCOMPARE(r.error(), Status::BlobCorrupt);
        QVERIFY(r->blobErrors > 0);
        QByteArray scrambled = mb;
        // Damages every seventh byte after the first block. What the blobs contain afterwards is
        // left open; the read only has to finish and still return ok.
        for (int i = 4096; i < scrambled.size(); i += 7)
            scrambled[i] = char(0xA5);
        QVERIFY(readTable(db, &scrambled, back).ok());
    }

    void filesAndTheirErrors()
    {
        test::TempProgramFolder dir;
        const QString path = dir.file("Prog.DB");
        QVERIFY(writeTableFile(path, sampleTable()).ok());
        QVERIFY(QFile::exists(dir.file("Prog.MB")));
        Table back;
        QVERIFY(readTableFile(path, back).ok());
        // The table takes its name from the file name alone, with the extension and without the
        // folder.
        QCOMPARE(back.name, QStringLiteral("Prog.DB"));
        QCOMPARE(back.records[2][7].toByteArray(), QByteArray(5000, 'g'));
        // A blob file of another case is found.
        QVERIFY(QFile::rename(dir.file("Prog.MB"), dir.file("Prog.mb")));
        QVERIFY(readTableFile(path, back).ok());
        QCOMPARE(back.records[2][7].toByteArray(), QByteArray(5000, 'g'));
        // A table without blobs leaves no stale blob file behind.
        Table plain;
        plain.fields = {{"a", FieldType::Alpha, 3}};
        QVERIFY(writeTableFile(path, plain).ok());
        // The file was renamed to lower case above, so the writer must also find the old blob file
        // under another case in order to remove it.
        QVERIFY(!QFile::exists(dir.file("Prog.mb")));
        QCOMPARE(readTableFile(dir.file("none.db"), back).error(), Status::OpenFailed);
        QCOMPARE(writeTableFile(dir.file("no/such/dir/x.db"), plain).error(), Status::WriteFailed);
    }

    void refusesWhatItCannotWrite_data()
    {
        QTest::addColumn<Field>("field");
        QTest::addColumn<QVariant>("value");
        // The block chain test writes Alpha fields of 255, so 256 is the first size that is
        // refused.
        QTest::newRow("alpha of 256") << Field{"a", FieldType::Alpha, 256} << QVariant("x");
        QTest::newRow("short overflow") << Field{"s", FieldType::Short, 2} << QVariant(40000);
        // With its sign bit flipped this number becomes four zero bytes, the same as a blank. The
        // lowest value that can be kept is -2147483647, which the sample table uses.
        QTest::newRow("long that would read as blank")
            << Field{"l", FieldType::Long, 4} << QVariant(qint64(-2147483648LL));
        QTest::newRow("not a number") << Field{"l", FieldType::Long, 4} << QVariant("abc");
        // The value is blank, so it is the field type itself that gets refused here.
        QTest::newRow("bcd") << Field{"b", FieldType::Bcd, 17} << QVariant();
        QTest::newRow("memo") << Field{"m", FieldType::Memo, 11} << QVariant("x");
    }
    void refusesWhatItCannotWrite()
    {
        QFETCH(Field, field);
        QFETCH(QVariant, value);
        Table t;
        t.fields = {field};
        t.records = {{value}};
        QByteArray db, mb;
        const paradox::Result r = writeTable(t, db, mb);
        QVERIFY(!r.ok());
        QCOMPARE(r.error(), Status::BadValue);
    }
};

QTEST_GUILESS_MAIN(TestParadoxTable)
#include "tst_paradoxtable.moc"
