/*
 * Records sends in a HistoryStore on a real SQLite file and checks the result twice: through the
 * store's own calls, and by counting table rows over a separate connection. Most expected totals
 * follow from normalSend, whose three targets give three Sn rows per entry, against one row in
 * each other table that its kind fills. The remaining tests cover failed and interrupted writes,
 * files with fewer SendResult columns, deletion, and files that can't be opened. A store has to be
 * opened before it records, and the id from record links the later results, reads and deletions to
 * the entry.
 */
#include "TempProgramFolder.h"
#include "core/history/HistoryStore.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace velcrest;

namespace {
int count(const QString& dbPath, const QString& table)
{
    // Stays -1 when the query fails, so a missing table can't pass for an empty one, which gives
    // 0.
    int n = -1;
    {
        // The connection and the query live in an inner block because Qt wants every object using
        // a connection gone before removeDatabase is called. The connection has its own name, so
        // it doesn't replace the default one.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "count");
        db.setDatabaseName(dbPath);
        db.open();
        QSqlQuery q(db);
        // A table name can't be a bound SQL parameter, so it is joined into the text. Callers here
        // pass only fixed names.
        if (q.exec("SELECT COUNT(*) FROM " + table) && q.next())
            n = q.value(0).toInt();
        db.close();
    }
    QSqlDatabase::removeDatabase("count");
    return n;
}

// An entry with brightness, period and targets all filled in, whatever the kind needs. Tests
// change the kind or the targets afterwards and can then see which parts the store really writes.
HistoryStore::Entry normalSend(const QString& name)
{
    HistoryStore::Entry e;
    e.kind = HistoryStore::NormalProgram;
    e.name = name;
    // Hour, minute and second are single digits on purpose: the list has to show them padded, as
    // 09:05:07.
    e.time = QDateTime(QDate(2026, 12, 13), QTime(9, 5, 7));
    e.brightLevel = 3;
    e.brightMode = 2;
    e.timePeriod = QString(128, u'0');
    // Only the first target has the last flag set, and it is read back as master.
    e.targets = {{"LD010-0006", true, true}, {"LD010-0007", true, false}, {"HD110-0001", true, false}};
    return e;
}
} // namespace

class TestHistoryStore : public QObject {
    Q_OBJECT
private slots:
    void fullSendWritesEveryTableInOneEntry()
    {
        test::TempProgramFolder dir;
        const QString db = dir.file("history.db");
        HistoryStore store;
        const HistoryStore::Result opened = store.open(db);
        QVERIFY2(opened.ok(), qPrintable(opened.message()));
        const int first = store.record(normalSend("Programme normal"), dir.path()).value();
        // The same send a second time must become an entry of its own with the next id, not be
        // merged with the first.
        const int second = store.record(normalSend("Programme normal"), dir.path()).value();
        QVERIFY(first > 0);
        QCOMPARE(second, first + 1);

        const QList<HistoryStore::Row> rows = store.list();
        QCOMPARE(rows.size(), 2);
        // The list runs from newest to oldest, so the second entry comes first.
        QCOMPARE(rows[0].entryId, second);
        QCOMPARE(rows[0].time, QString("2026-12-13 09:05:07"));
        QCOMPARE(rows[0].kind, 4);

        QCOMPARE(count(db, "NormalTimePeriod"), 2);
        QCOMPARE(count(db, "Bright"), 2);
        // A normal send keeps its brightness in Bright. Bright2 is filled by the standby kind, so
        // it stays empty here.
        QCOMPARE(count(db, "Bright2"), 0);
        // Two entries with three targets each give 2 x 3 = 6 rows.
        QCOMPARE(count(db, "Sn"), 6);
        QCOMPARE(count(db, "SYNtime"), 2);
        QCOMPARE(count(db, "Program"), 2);

        const auto read = store.read(second);
        QVERIFY(read.ok());
        const HistoryStore::Stored& s = read.value();
        QCOMPARE(s.kind, 4);
        // Level and mode are read back as one text, level first: level 3 and mode 2 give "3,2".
        QCOMPARE(s.brightness, QString("3,2"));
        QCOMPARE(s.normalPeriod, QString(128, u'0'));
        QCOMPARE(s.path, HistoryStore::snapshotPath(dir.path(), second));
        QCOMPARE(s.targets.size(), 3);
        QCOMPARE(s.targets[0].serial, QString("LD010-0006"));
        QVERIFY(s.targets[0].master);
        QVERIFY(!s.targets[1].master);
        QCOMPARE(s.syncTime, QDateTime(QDate(2026, 12, 13), QTime(9, 5, 7)));
        // Of two entries of the same kind the later id wins. A kind that was never recorded gives
        // an empty optional, and reading an unknown id gives NotFound.
        QCOMPARE(store.findLatest(HistoryStore::NormalProgram), std::optional<int>(second));
        QVERIFY(!store.findLatest(HistoryStore::StandbyProgram));
        QCOMPARE(store.read(999).error(), HistoryStore::Status::NotFound);
    }

    void perKindTables_data()
    {
        // Each row names the tables that one kind fills. A table left out of the list is expected
        // to stay empty, so a kind that starts writing elsewhere fails the test too.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("filled");
        QTest::newRow("clock") << 0 << QStringList{"SYNtime", "Sn"};
        QTest::newRow("brightness") << 1 << QStringList{"Bright", "Sn"};
        QTest::newRow("hours") << 2 << QStringList{"NormalTimePeriod", "Sn"};
        QTest::newRow("standby") << 5 << QStringList{"SpecialTimePeriod", "Bright2", "Sn", "SYNtime", "Program"};
    }
    void perKindTables()
    {
        QFETCH(int, kind);
        QFETCH(QStringList, filled);
        test::TempProgramFolder dir;
        HistoryStore store;
        QVERIFY(store.open(dir.file("history.db")).ok());
        HistoryStore::Entry e = normalSend("x");
        e.kind = HistoryStore::Kind(kind);
        // With a single target, Sn gets one row like the other tables, so the loop below can
        // expect 1 or 0 throughout.
        e.targets.resize(1);
        QVERIFY(store.record(e, dir.path()).ok());
        for (const char* table :
             {"Bright", "Bright2", "NormalTimePeriod", "SpecialTimePeriod", "Program", "Sn", "SYNtime"})
            QCOMPARE(count(dir.file("history.db"), table), filled.contains(table) ? 1 : 0);
        // Standby brightness sits in Bright2 instead of Bright but must read back in the same
        // "level,mode" form.
        if (kind == 5)
            QCOMPARE(store.read(store.findLatest(HistoryStore::StandbyProgram).value_or(0))->brightness,
                     QString("3,2"));
    }

    void quotesAndSqlAreStoredAsTyped()
    {
        test::TempProgramFolder dir;
        HistoryStore store;
        QVERIFY(store.open(dir.file("history.db")).ok());
        HistoryStore::Entry e = normalSend("Pharmacie de l'Église");
        // Pasted into an SQL text, this serial would close the string and drop List. Reading it
        // back unchanged, with List still holding its one row, shows that it was handled as data.
        // The name tests a lone quote and an accented letter in the same way.
        e.targets = {{"'); DROP TABLE List;--", true, false}};
        const int id = store.record(e, dir.path()).value();
        QVERIFY(id > 0);
        QCOMPARE(store.list().first().name, QString::fromUtf8("Pharmacie de l'Église"));
        QCOMPARE(store.read(id)->targets.first().serial, QString("'); DROP TABLE List;--"));
        QCOMPARE(count(dir.file("history.db"), "List"), 1);
    }

    void aFailingWriteLeavesNoHalfEntry()
    {
        test::TempProgramFolder dir;
        const QString db = dir.file("history.db");
        HistoryStore store;
        QVERIFY(store.open(db).ok());
        {
            // A second connection removes Sn after the store has created its tables, so record
            // fails at that table. List, NormalTimePeriod and Bright must then all be empty: the
            // entry is written whole or not at all.
            QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "breaker");
            other.setDatabaseName(db);
            QVERIFY(other.open());
            QVERIFY(QSqlQuery(other).exec("DROP TABLE Sn"));
            other.close();
        }
        QSqlDatabase::removeDatabase("breaker");
        const HistoryStore::RecordResult r = store.record(normalSend("x"), dir.path());
        QVERIFY(!r.ok());
        QVERIFY(!r.message().isEmpty());
        QCOMPARE(count(db, "List"), 0);
        QCOMPARE(count(db, "NormalTimePeriod"), 0);
        QCOMPARE(count(db, "Bright"), 0);
    }

    void killedWhileRecordingLeavesWholeEntries()
    {
#ifdef Q_OS_UNIX
        test::TempProgramFolder dir;
        const QString db = dir.file("history.db");
        {
            // The tables are created and this store is closed before the fork, since an SQLite
            // connection must not be carried into a child process.
            HistoryStore create;
            QVERIFY(create.open(db).ok());
        }
        const pid_t child = fork();
        if (child == 0) {
            HistoryStore store;
            // _exit ends the child without running the exit handlers and buffer flushes it
            // inherited from the test process.
            if (!store.open(db).ok())
                _exit(1);
            for (;;)
                (void)store.record(normalSend("loop"), dir.path()); // until the plug is pulled
        }
        QVERIFY(child > 0);
        // Let it record a few entries, then pull the plug mid-way.
        while (count(db, "List") < 2)
            QTest::qWait(5);
        // SIGKILL can't be caught, so the child gets no chance to finish a write or close the
        // file.
        kill(child, SIGKILL);
        // Waits until the child is really gone. Otherwise a last write could land between the
        // counts below and make them disagree.
        waitpid(child, nullptr, 0);
        // If the kill cut a transaction short, SQLite discards it when the file is next used. The
        // number of entries varies from run to run, so the other tables are compared with it, Sn
        // at three rows per entry.
        const int entries = count(db, "List");
        QVERIFY(entries >= 2);
        QCOMPARE(count(db, "NormalTimePeriod"), entries);
        QCOMPARE(count(db, "Bright"), entries);
        QCOMPARE(count(db, "Sn"), 3 * entries);
        QCOMPARE(count(db, "SYNtime"), entries);
        QCOMPARE(count(db, "Program"), entries);
#else
        QSKIP("needs fork");
#endif
    }

    void outcomeColumn()
    {
        test::TempProgramFolder dir;
        HistoryStore store;
        QVERIFY(store.open(dir.file("history.db")).ok());
        const int a = store.record(normalSend("a"), dir.path()).value();
        const int b = store.record(normalSend("b"), dir.path()).value();
        QVERIFY(store.recordResult(a, "LD010-0006", true).ok());
        QVERIFY(store.recordResult(b, "LD010-0006", true).ok());
        QVERIFY(store.recordResult(b, "LD010-0007", false).ok());
        QVERIFY(store.recordResult(b, "HD110-0001", false).ok());
        const auto rows = store.list();
        // The later entry b comes first. Its result lists just the serials that failed, joined
        // with a comma, and leaves out LD010-0006, which succeeded. Entry a has one reported
        // outcome, a success, and reads OK although its other two targets have none.
        QCOMPARE(rows[0].result, QString("LD010-0007, HD110-0001"));
        QCOMPARE(rows[1].result, QString("OK"));
    }

    // Outcomes are kept in words (no answer, stopped …), with the user's Stop
    // beside a failure; files written when only Ok was kept, or no Stop, open
    // and their rows read as they were written.
    void outcomesInWordsAlsoInOlderFiles_data()
    {
        QTest::addColumn<QString>("columns");
        QTest::addColumn<QString>("values");
        QTest::addColumn<QList<link::CrossOutcome>>("older");
        using O = link::CrossOutcome;
        // With no word stored, Ok alone decides: -1 reads as Ok and 0 as Failed.
        QTest::newRow("only Ok") << "ID INTEGER, Sn TEXT, Ok INTEGER"
                                 << "(1, 'LD010-0006', -1), (1, 'LD010-0007', 0)" << QList<O>({O::Ok, O::Failed});
        // Both rows have Ok at 0, yet they must read as Stopped and NoAnswer, not Failed: a stored
        // word counts before the number.
        QTest::newRow("no Stop") << "ID INTEGER, Sn TEXT, Ok INTEGER, Outcome TEXT"
                                 << "(1, 'LD010-0006', 0, 'stopped'), (1, 'LD010-0007', 0, 'no-answer')"
                                 << QList<O>({O::Stopped, O::NoAnswer});
    }
    void outcomesInWordsAlsoInOlderFiles()
    {
        QFETCH(QString, columns);
        QFETCH(QString, values);
        QFETCH(QList<link::CrossOutcome>, older);
        test::TempProgramFolder dir;
        const QString path = dir.file("history.db");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "older");
            db.setDatabaseName(path);
            QVERIFY(db.open());
            QSqlQuery q(db);
            // The file gets only List and SendResult. The store has to add the tables and columns
            // it lacks on opening, or the record call further down would fail.
            QVERIFY(q.exec("CREATE TABLE List (Bianhao INTEGER PRIMARY KEY AUTOINCREMENT, ID TEXT, Datatime TEXT, "
                           "Name TEXT)"));
            QVERIFY(q.exec("CREATE TABLE SendResult (" + columns + ")"));
            // The first row of an AUTOINCREMENT table gets 1, which is the ID used in the
            // SendResult values. Those values are inserted without column names, so they must
            // follow the order in columns.
            QVERIFY(q.exec("INSERT INTO List (ID, Datatime, Name) VALUES ('0', '2026-12-01 08:00:00', 'SET TIME')"));
            QVERIFY(q.exec("INSERT INTO SendResult VALUES " + values));
            db.close();
        }
        QSqlDatabase::removeDatabase("older");

        HistoryStore store;
        const HistoryStore::Result opened = store.open(path);
        QVERIFY2(opened.ok(), qPrintable(opened.message()));
        const int b = store.record(normalSend("b"), dir.path()).value();
        using O = link::CrossOutcome;
        // A CrossResult carries the outcome of the send and that of the Stop. The third call
        // passes a plain outcome, which is expected to read back with no stop at all.
        QVERIFY(store.recordResult(b, "LD010-0006", link::CrossResult{O::NoAnswer, O::Stopped}).ok());
        QVERIFY(store.recordResult(b, "LD010-0007", link::CrossResult{O::Ok, O::NotSent}).ok());
        QVERIFY(store.recordResult(b, "HD110-0001", O::Ok).ok());
        const auto rows = store.list();
        QCOMPARE(rows.size(), 2);
        const auto outcomes = [](const HistoryStore::Row& row) {
            QList<O> o;
            for (const HistoryStore::TargetOutcome& c : row.outcomes)
                o << c.outcome;
            return o;
        };
        const auto stops = [](const HistoryStore::Row& row) {
            QList<std::optional<O>> o;
            for (const HistoryStore::TargetOutcome& c : row.outcomes)
                o << c.stop;
            return o;
        };
        // The second cross was stored as Ok with a Stop of NotSent and reads back as NotSent, so a
        // failed Stop overrides a good send. That is why LD010-0007 also appears among the
        // failures in result.
        QCOMPARE(outcomes(rows[0]), QList<O>({O::NoAnswer, O::NotSent, O::Ok}));
        QCOMPARE(stops(rows[0]), QList<std::optional<O>>({O::Stopped, O::NotSent, std::nullopt}));
        QCOMPARE(rows[0].outcomes[1].serial, QString("LD010-0007"));
        QCOMPARE(rows[0].result, QString("LD010-0006, LD010-0007"));
        QCOMPARE(outcomes(rows[1]), older);
        // Rows from the prepared file have no Stop to report, so there is one empty optional for
        // each of them.
        QCOMPARE(stops(rows[1]), QList<std::optional<O>>(older.size(), std::nullopt));
    }

    void deleteAllEmptiesTempWithoutFollowingLinks()
    {
        test::TempProgramFolder outside;
        outside.write("precious.db", "x");
        test::TempProgramFolder dir;
        HistoryStore store;
        QVERIFY(store.open(dir.file("history.db")).ok());
        const int id = store.record(normalSend("a"), dir.path()).value();
        dir.write("temp/" + QString::number(id) + ".db", "table");
        dir.write("temp/sub/other.txt", "x");
        // The link points to a whole folder outside temp. Following it would delete precious.db,
        // which has to be there at the end.
        QVERIFY(QFile::link(outside.path(), dir.file("temp/linked")));
        QVERIFY(store.deleteAll(dir.file("temp")).ok());
        QVERIFY(store.list().isEmpty());
        QCOMPARE(count(dir.file("history.db"), "Sn"), 0);
        // Files in subfolders are deleted, but the subfolder itself stays.
        QVERIFY(QDir(dir.file("temp/sub")).exists());
        QVERIFY(!QFile::exists(dir.file("temp/sub/other.txt")));
        QVERIFY(QFile::exists(outside.file("precious.db")));
    }

    void deleteOneEntry()
    {
        test::TempProgramFolder dir;
        HistoryStore store;
        QVERIFY(store.open(dir.file("history.db")).ok());
        const int a = store.record(normalSend("a"), dir.path()).value();
        const int b = store.record(normalSend("b"), dir.path()).value();
        QVERIFY(store.deleteOne(a).ok());
        QCOMPARE(store.list().size(), 1);
        QCOMPARE(store.list().first().entryId, b);
        // Two entries made six Sn rows. Three left means the targets of the deleted entry went
        // with it and those of the other were not touched.
        QCOMPARE(count(dir.file("history.db"), "Sn"), 3);
    }

    void unusableFilesAreReported()
    {
        test::TempProgramFolder dir;
        // The file exists but has no SQLite header, so opening it as a database has to fail.
        dir.write("history.db", QByteArray(4096, 'x'));
        HistoryStore store;
        QCOMPARE(store.opened().error(), HistoryStore::Status::NotOpen);
        QVERIFY(!store.open(dir.file("history.db")).ok());
        // The reason of the failed opening is kept: NotOpen before the first try, Database after
        // it. Calls on such a store must not crash: record answers NotOpen and list is empty.
        QCOMPARE(store.opened().error(), HistoryStore::Status::Database);
        QVERIFY(!store.opened().message().isEmpty());
        QCOMPARE(store.record(normalSend("a"), dir.path()).error(), HistoryStore::Status::NotOpen);
        QVERIFY(store.list().isEmpty());

        HistoryStore missingFolder;
        // SQLite creates a missing file but not the folders above it, so this fails for a
        // different reason than the damaged file.
        QVERIFY(!missingFolder.open(dir.file("no/such/folder/history.db")).ok());
    }
};

QTEST_GUILESS_MAIN(TestHistoryStore)
#include "tst_historystore.moc"
