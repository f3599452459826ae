/*
 * Keeps the record of sends in one SQLite file: a List row per entry, with its details spread over
 * side tables under the entry's number. open() has to succeed first; it adds missing tables and
 * columns and clears a dead journal. record() then writes an entry in one transaction and returns
 * its number, under which recordResult() adds the outcome for a serial. list(), read() and
 * findLatest() turn the rows back into values. The methods share one named Qt connection, so a
 * statement run through exec() belongs to the transaction its caller began.
 */
#include "core/history/HistoryStore.h"

#include "core/files/FileOps.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>

namespace velcrest {

namespace {

// List.Bianhao is the entry's number, while List.ID holds its kind as text; in the other tables ID
// is the entry's number. AUTOINCREMENT keeps SQLite from giving a deleted entry's number to a new
// one, which matters because snapshot files are named after it. SendResult is created here without
// its later columns; addOutcomeColumns() adds them to new and old files alike.
const char* const kSchema[] = {
    "CREATE TABLE IF NOT EXISTS List (Bianhao INTEGER PRIMARY KEY AUTOINCREMENT, ID TEXT, Datatime TEXT, Name TEXT)",
    "CREATE TABLE IF NOT EXISTS Bright (ID INTEGER, Bright TEXT, Brightauto TEXT)",
    "CREATE TABLE IF NOT EXISTS Bright2 (ID INTEGER, Bright TEXT, Brightauto TEXT)",
    "CREATE TABLE IF NOT EXISTS NormalTimePeriod (ID INTEGER, time1 TEXT)",
    "CREATE TABLE IF NOT EXISTS SpecialTimePeriod (Key INTEGER PRIMARY KEY AUTOINCREMENT, ID INTEGER, time1 TEXT)",
    "CREATE TABLE IF NOT EXISTS Program (Key INTEGER PRIMARY KEY AUTOINCREMENT, ID INTEGER, Path TEXT)",
    "CREATE TABLE IF NOT EXISTS Sn (Key INTEGER PRIMARY KEY AUTOINCREMENT, ID INTEGER, Sn TEXT, SnSelect INTEGER, "
    "Master INTEGER)",
    "CREATE TABLE IF NOT EXISTS SYNtime (Key INTEGER PRIMARY KEY AUTOINCREMENT, ID INTEGER, Datatimes TEXT)",
    "CREATE TABLE IF NOT EXISTS SendResult (ID INTEGER, Sn TEXT, Ok INTEGER)",
};

// Booleans as the tables have always held them.
int boolValue(bool b)
{
    // True is -1, so readers have to test for non-zero, not for 1.
    return b ? -1 : 0;
}

HistoryStore::Result databaseError(const QSqlError& error)
{
    return HistoryStore::Result::failure(HistoryStore::Status::Database, error.text());
}

} // namespace

// The UUID gives each store a connection name of its own, so one store cannot close or replace the
// connection of another in the same process.
HistoryStore::HistoryStore() : m_connection(QStringLiteral("history-") + QUuid::createUuid().toString()) {}

HistoryStore::~HistoryStore()
{
    {
        // The inner scope ends this handle before removeDatabase(), which requires that no
        // QSqlDatabase object still uses the connection.
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        if (db.isValid())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
}

HistoryStore::Result HistoryStore::open(const QString& path)
{
    // Opening again reuses the registered connection and closes it first, so one store can move
    // from one file to another.
    QSqlDatabase db = QSqlDatabase::contains(m_connection)
                          ? QSqlDatabase::database(m_connection, false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    if (db.isOpen())
        db.close();
    db.setDatabaseName(path);
    if (!db.open()) {
        m_opened = databaseError(db.lastError());
        return m_opened;
    }
    // A rollback journal, synced at each commit: a send recorded when the
    // program is killed or the power fails is there whole or not at all, and
    // the earlier ones stay readable. The history stays one file between runs
    // (no write-ahead log or shared-memory file beside it to lose on a copy),
    // and it is written a few times per send, so the journal's cost is none.
    QSqlQuery journal(db);
    (void)journal.exec(QStringLiteral("PRAGMA journal_mode=DELETE")); // the default mode: a refusal changes nothing
    (void)journal.exec(QStringLiteral("PRAGMA synchronous=FULL"));
    // A file that is not a database fails here rather than at the first send.
    Result created = createTables();
    if (!created.ok()) {
        // Once closed, isOpen() is false and record() answers NotOpen instead of writing to a file
        // with missing tables.
        db.close();
        m_opened = created;
        return created;
    }
    m_opened = created;
    // Has to follow createTables(): its reads let SQLite roll back a valid journal, and removing
    // that one earlier would lose what repairs the database.
    dropDeadJournal(db, path);
    return created;
}

void HistoryStore::dropDeadJournal(QSqlDatabase& db, const QString& path)
{
    // A send killed before its journal was complete leaves a journal whose
    // header SQLite does not take as valid: it ignores the file, which holds
    // nothing of the history, and keeps it beside the database. A complete
    // one was rolled back by the reads above; under our own write lock no
    // other writer's journal can be there.
    const QString journal = path + QStringLiteral("-journal");
    // The usual case, no journal, ends here without taking the write lock.
    if (!QFile::exists(journal))
        return;
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("BEGIN IMMEDIATE")))
        return; // another writer holds the database: the journal may be its own
    // Looked for again under the lock, since a writer that was active at the first check may have
    // finished and removed its own journal meanwhile. The transaction is there only for its lock
    // and changes nothing, hence the rollback.
    if (QFile::exists(journal))
        (void)files::fileOps().remove(journal,
                                      files::Sync::ToDisk); // kept when it cannot go: SQLite ignores it all the same
    (void)q.exec(QStringLiteral("ROLLBACK"));
}

bool HistoryStore::isOpen() const
{
    // Passing false keeps database() from opening a closed connection just because it was asked
    // about.
    return QSqlDatabase::contains(m_connection) && QSqlDatabase::database(m_connection, false).isOpen();
}

HistoryStore::Result HistoryStore::createTables()
{
    // IF NOT EXISTS makes this harmless on a file that already has its tables, so it runs at every
    // open. The first failure ends it.
    for (const char* sql : kSchema)
        if (Result r = exec(QString::fromLatin1(sql)); !r.ok())
            return r;
    return addOutcomeColumns();
}

HistoryStore::Result HistoryStore::addOutcomeColumns()
{
    // Files written before outcomes were kept in words have only Ok; files
    // written before a Stop was kept beside a failure have no Stop.
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    if (!q.exec(QStringLiteral("PRAGMA table_info(SendResult)")))
        return databaseError(q.lastError());
    // Column 1 of table_info is the column's name.
    QStringList columns;
    while (q.next())
        columns << q.value(1).toString();
    // SQLite has no IF NOT EXISTS for added columns, and adding one twice is an error, so only
    // missing ones are added. The comparison ignores case as SQLite does for column names.
    for (const char* column : {"Outcome", "Stop"})
        if (!columns.contains(QLatin1String(column), Qt::CaseInsensitive))
            if (Result r = exec(QStringLiteral("ALTER TABLE SendResult ADD COLUMN %1 TEXT").arg(QLatin1String(column)));
                !r.ok())
                return r;
    return Result::success();
}

// Binds the values to the question marks by position, so their order must match the statement. It
// opens no transaction: outside record() and the delete methods each call commits by itself.
HistoryStore::Result HistoryStore::exec(const QString& sql, const QVariantList& values)
{
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    if (!q.prepare(sql))
        return databaseError(q.lastError());
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (!q.exec())
        return databaseError(q.lastError());
    return Result::success();
}

QString HistoryStore::timeText(const QDateTime& t)
{
    // Fixed width with the largest unit first, so sorting the text sorts by time; findLatest()
    // depends on that.
    return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString HistoryStore::snapshotPath(const QString& programFolder, int entryId)
{
    // Entry 7 gets programFolder + "/temp/7.db". Only the name is made here, not the file.
    return programFolder + QStringLiteral("/temp/") + QString::number(entryId) + QStringLiteral(".db");
}

// Writes the List row first because its number keys all the others, then the rows that the kind
// calls for. Any failed statement rolls the whole entry back, and the caller gets the first error;
// on success it gets the new entry's number.
HistoryStore::RecordResult HistoryStore::record(const Entry& e, const QString& programFolder)
{
    if (!isOpen())
        return RecordResult::failure(Status::NotOpen, QStringLiteral("history database not open"));
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (!db.transaction())
        return RecordResult::failure(Status::Database, db.lastError().text());
    // The first statement that failed says why.
    QString why;
    auto fail = [&] {
        db.rollback();
        return RecordResult::failure(Status::Database, why);
    };
    // Wraps the member of the same name to keep the first error's text, so the steps below can be
    // chained as plain booleans.
    auto exec = [&](const QString& sql, const QVariantList& values) {
        const Result r = HistoryStore::exec(sql, values);
        if (!r.ok() && why.isEmpty())
            why = r.message();
        return r.ok();
    };

    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO List (ID, Datatime, Name) VALUES (?, ?, ?)"));
    q.addBindValue(QString::number(e.kind));
    q.addBindValue(timeText(e.time));
    q.addBindValue(e.name);
    if (!q.exec()) {
        why = q.lastError().text();
        return fail();
    }
    // SQLite keeps the last inserted id per connection, so it has to be read before any other
    // insert.
    const int id = q.lastInsertId().toInt();

    // read() picks the table by the same test; the two must stay in step or a standby brightness
    // would not be found again.
    const QString brightTable = e.kind == StandbyProgram ? QStringLiteral("Bright2") : QStringLiteral("Bright");
    auto insertBright = [&] {
        return exec(QStringLiteral("INSERT INTO %1 (ID, Bright, Brightauto) VALUES (?, ?, ?)").arg(brightTable),
                    {id, QString::number(e.brightLevel), QString::number(e.brightMode)});
    };
    auto insertTargets = [&] {
        for (const Target& t : e.targets)
            if (!exec(QStringLiteral("INSERT INTO Sn (ID, Sn, SnSelect, Master) VALUES (?, ?, ?, ?)"),
                      {id, t.serial, boolValue(true), boolValue(t.master)}))
                return false;
        return true;
    };
    auto insertTime = [&] {
        // ISO format, as read() parses it: "2024-05-01T08:30:00", where the List row has a space
        // in place of the T.
        return exec(QStringLiteral("INSERT INTO SYNtime (ID, Datatimes) VALUES (?, ?)"),
                    {id, e.time.toString(Qt::ISODate)});
    };

    bool ok = true;
    switch (e.kind) {
    case NormalProgram:
    case StandbyProgram:
        // The && chain stops at the first insert that fails. Without a path from the caller, the
        // entry points to the snapshot named after its own number, which is not known before the
        // List row exists.
        ok = (e.kind == NormalProgram
                  ? exec(QStringLiteral("INSERT INTO NormalTimePeriod (ID, time1) VALUES (?, ?)"), {id, e.timePeriod})
                  : exec(QStringLiteral("INSERT INTO SpecialTimePeriod (ID, time1) VALUES (?, ?)"),
                         {id, e.timePeriod})) &&
             insertBright() && insertTargets() && insertTime() &&
             exec(QStringLiteral("INSERT INTO Program (ID, Path) VALUES (?, ?)"),
                  {id, e.programPath.isEmpty() ? snapshotPath(programFolder, id) : e.programPath});
        break;
    case Clock:
        ok = insertTime() && insertTargets();
        break;
    case Brightness:
        ok = insertBright() && insertTargets();
        break;
    case OpeningHours:
        ok = exec(QStringLiteral("INSERT INTO NormalTimePeriod (ID, time1) VALUES (?, ?)"), {id, e.timePeriod}) &&
             insertTargets();
        break;
    case SpecialPeriods:
        ok = exec(QStringLiteral("INSERT INTO SpecialTimePeriod (ID, time1) VALUES (?, ?)"), {id, e.timePeriod}) &&
             insertTargets();
        break;
    case Outline:
    case TemperatureCorrection:
    case HardwareStyle:
    case Rotation:
    case TestSignal:
        // These kinds keep only who they were sent to; the values sent are not stored.
        ok = insertTargets();
        break;
    }
    // A commit can fail after every insert went through, and then the entry is rolled back like
    // any other failure.
    if (ok && !db.commit()) {
        why = db.lastError().text();
        ok = false;
    }
    if (!ok)
        return fail();
    return RecordResult::success(id);
}

HistoryStore::Result HistoryStore::recordResult(int entryId, const QString& serial, const link::CrossResult& result)
{
    // Outcome keeps one word, as older versions read it; Stop adds the stop to a failure.
    const link::CrossOutcome summary = result.summary();
    // Ok is derived from the summary, so the two agree. Without a stop, a null of string type is
    // bound and the column stays NULL. Calling this twice for one serial adds a second row, it
    // does not replace the first.
    return exec(
        QStringLiteral("INSERT INTO SendResult (ID, Sn, Ok, Outcome, Stop) VALUES (?, ?, ?, ?, ?)"),
        {entryId, serial, boolValue(summary == link::CrossOutcome::Ok), link::crossOutcomeName(summary),
         result.stop ? QVariant(link::crossOutcomeName(*result.stop)) : QVariant(QMetaType(QMetaType::QString))});
}

// A range check that relies on Clock being the lowest kind and TestSignal the highest; a kind
// added outside them would disappear from list() and read().
std::optional<HistoryStore::Kind> HistoryStore::kindOf(int stored)
{
    if (stored < Clock || stored > TestSignal)
        return std::nullopt;
    return Kind(stored);
}

// Loads the entries newest first, then fills in each one's outcomes with a second query.
QList<HistoryStore::Row> HistoryStore::list() const
{
    QList<Row> rows;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    // An unreadable history lists nothing; the window shows it empty.
    if (!q.exec(QStringLiteral("SELECT Bianhao, ID, Datatime, Name FROM List ORDER BY Bianhao DESC")))
        return rows;
    // Rows of no known kind (written by something else) are not listed.
    while (q.next())
        if (const std::optional<Kind> kind = kindOf(q.value(1).toInt()))
            rows.append({q.value(0).toInt(), *kind, q.value(2).toString(), q.value(3).toString(), {}, {}});

    QSqlQuery r(QSqlDatabase::database(m_connection, false));
    for (Row& row : rows) {
        r.prepare(QStringLiteral("SELECT Sn, Ok, Outcome, Stop FROM SendResult WHERE ID = ? ORDER BY rowid"));
        r.addBindValue(row.entryId);
        // An entry whose outcomes cannot be read is still listed, with an empty result.
        if (!r.exec())
            continue;
        bool any = false;
        QStringList failed;
        while (r.next()) {
            any = true;
            const bool ok = r.value(1).toInt() != 0;
            // Rows from before the Outcome column hold NULL there, which names no outcome, so the
            // Ok column decides between Ok and Failed below.
            const std::optional<link::CrossOutcome> outcome = link::crossOutcomeFromName(r.value(2).toString());
            std::optional<link::CrossOutcome> stop = link::crossOutcomeFromName(r.value(3).toString());
            // Only these two values mean a stop; anything else in the column reads as none.
            if (stop != link::CrossOutcome::Stopped && stop != link::CrossOutcome::NotSent)
                stop.reset();
            row.outcomes.append({r.value(0).toString(),
                                 outcome.value_or(ok ? link::CrossOutcome::Ok : link::CrossOutcome::Failed), stop});
            // The summary text goes by Ok, not by Outcome. With A at -1 and B at 0 the result is
            // "B"; with both at -1 it is "OK"; with no rows it stays empty, which tells an entry
            // without outcomes from a successful one.
            if (!ok)
                failed << r.value(0).toString();
        }
        if (any)
            row.result = failed.isEmpty() ? QStringLiteral("OK") : failed.join(QStringLiteral(", "));
    }
    return rows;
}

// Only the List row decides whether the entry exists. The queries after it fill one field each,
// and a table that has no row for the entry leaves its field at the default, as is normal for
// kinds that do not use it.
auto HistoryStore::read(int entryId) const -> velcrest::Result<Status, Stored>
{
    using Read = velcrest::Result<Status, Stored>;
    const Read notFound = Read::failure(Status::NotFound, QStringLiteral("no entry %1").arg(entryId));
    Stored s;
    const QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlQuery q(db);
    auto select = [&](const QString& sql) {
        q.prepare(sql);
        q.addBindValue(entryId);
        // What cannot be read is not restored; the entry reads as not found.
        return q.exec();
    };
    if (!select(QStringLiteral("SELECT ID FROM List WHERE Bianhao = ?")) || !q.next())
        return notFound;
    const std::optional<Kind> kind = kindOf(q.value(0).toInt());
    if (!kind)
        return notFound;
    s.kind = *kind;
    const QString brightTable = s.kind == StandbyProgram ? QStringLiteral("Bright2") : QStringLiteral("Bright");
    // Joined as "level,mode", the form that splitBrightness() in the restore code takes apart.
    if (select(QStringLiteral("SELECT Bright, Brightauto FROM %1 WHERE ID = ?").arg(brightTable)) && q.next())
        s.brightness = q.value(0).toString() + u',' + q.value(1).toString();
    // This table has no Key to order by; if an entry has several rows, the last one returned is
    // kept, while the tables below give their first.
    if (select(QStringLiteral("SELECT time1 FROM NormalTimePeriod WHERE ID = ?")))
        while (q.next())
            s.normalPeriod = q.value(0).toString();
    if (select(QStringLiteral("SELECT time1 FROM SpecialTimePeriod WHERE ID = ? ORDER BY Key")) && q.next())
        s.specialPeriod = q.value(0).toString();
    if (select(QStringLiteral("SELECT Path FROM Program WHERE ID = ? ORDER BY Key")) && q.next())
        s.path = q.value(0).toString();
    if (select(QStringLiteral("SELECT Sn, SnSelect, Master FROM Sn WHERE ID = ? ORDER BY Key")))
        while (q.next())
            s.targets.append({q.value(0).toString(), q.value(1).toInt() != 0, q.value(2).toInt() != 0});
    // A text that is not an ISO date gives an invalid QDateTime, not an error.
    if (select(QStringLiteral("SELECT Datatimes FROM SYNtime WHERE ID = ? ORDER BY Key")) && q.next())
        s.syncTime = QDateTime::fromString(q.value(0).toString(), Qt::ISODate);
    return Read::success(std::move(s));
}

std::optional<int> HistoryStore::findLatest(Kind kind) const
{
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    // The kind is bound as text because List.ID is a text column. Entries of the same second are
    // told apart by their number, the higher being the later.
    q.prepare(QStringLiteral("SELECT Bianhao FROM List WHERE ID = ? ORDER BY Datatime DESC, Bianhao DESC LIMIT 1"));
    q.addBindValue(QString::number(kind));
    if (!q.exec() || !q.next())
        return std::nullopt;
    return q.value(0).toInt();
}

// Empties the tables in one transaction, then removes the files below tempDir. The rows are gone
// for good by the time the files are tried, so FilesLeft means an empty history with files
// remaining.
HistoryStore::Result HistoryStore::deleteAll(const QString& tempDir)
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (!db.transaction())
        return databaseError(db.lastError());
    for (const char* table : {"List", "Bright", "Bright2", "NormalTimePeriod", "Sn", "SpecialTimePeriod", "SYNtime",
                              "Program", "SendResult"})
        if (Result r = exec(QStringLiteral("DELETE FROM ") + QLatin1String(table)); !r.ok()) {
            db.rollback();
            return r;
        }
    if (!db.commit())
        return databaseError(db.lastError());
    QStringList left;
    // isDir() follows links, so a tempDir that is itself a link is ruled out separately and its
    // target keeps its files. An empty tempDir skips this step.
    if (!tempDir.isEmpty() && QFileInfo(tempDir).isDir() && !QFileInfo(tempDir).isSymLink()) {
        // QDirIterator without FollowSymlinks never walks into a linked folder.
        QDirIterator it(tempDir, QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            // One file that cannot be removed does not stop the rest; its path goes into the
            // message. Subfolders themselves stay.
            if (!QFile::remove(it.filePath()))
                left << it.filePath();
        }
    }
    if (!left.isEmpty())
        return Result::failure(Status::FilesLeft, left.join(QStringLiteral(", ")));
    return Result::success();
}

// Removes the entry's rows from all nine tables or from none. An unknown number matches nothing
// and still succeeds. Only rows are deleted here: the file named in Program is not touched.
HistoryStore::Result HistoryStore::deleteOne(int entryId)
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (!db.transaction())
        return databaseError(db.lastError());
    // A new table keyed by the entry's number has to be added here and in deleteAll(), or its rows
    // would outlive their entry.
    for (const char* sql :
         {"DELETE FROM List WHERE Bianhao = ?", "DELETE FROM Bright WHERE ID = ?", "DELETE FROM Bright2 WHERE ID = ?",
          "DELETE FROM NormalTimePeriod WHERE ID = ?", "DELETE FROM SpecialTimePeriod WHERE ID = ?",
          "DELETE FROM Sn WHERE ID = ?", "DELETE FROM SYNtime WHERE ID = ?", "DELETE FROM Program WHERE ID = ?",
          "DELETE FROM SendResult WHERE ID = ?"})
        if (Result r = exec(QLatin1String(sql), {entryId}); !r.ok()) {
            db.rollback();
            return r;
        }
    if (!db.commit())
        return databaseError(db.lastError());
    return Result::success();
}

} // namespace velcrest
