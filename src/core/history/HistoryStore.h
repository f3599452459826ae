#pragma once

#include "core/Result.h"
#include "core/link/SendSteps.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>
#include <QStringList>

class QSqlDatabase;

namespace velcrest {

// The history of every send: what kind of send, when, to which crosses, with
// which settings and program. SQLite through Qt SQL; every value is a bound
// parameter. One connection for the run.
class HistoryStore {
public:
    // Entry kinds as stored in List.ID.
    enum Kind {
        Clock = 0,
        Brightness = 1,
        OpeningHours = 2,
        SpecialPeriods = 3,
        NormalProgram = 4,
        StandbyProgram = 5,
        // The single settings of the port and cross settings window and the
        // About box's test signal: recorded with their cross and outcome,
        // never restored or sent again from the history.
        Outline = 6,
        TemperatureCorrection = 7,
        HardwareStyle = 8,
        Rotation = 9,
        TestSignal = 10
    };
    // Whether the history can put an entry of this kind back and send it again.
    static bool resendable(Kind kind) { return kind <= StandbyProgram; }
    // The kind a stored List.ID names; nothing for a value no send writes.
    static std::optional<Kind> kindOf(int stored);

    struct Target {
        QString serial;
        bool selected = true;
        bool master = false;
    };

    // Everything one send writes, recorded in one transaction in the fixed order.
    struct Entry {
        Kind kind = Clock;
        QString name;
        QDateTime time;
        int brightLevel = 0;
        int brightMode = 0;
        QString timePeriod; // opening hours (kinds 2, 4) or special periods (kind 5)
        QList<Target> targets;
        QString programPath; // kinds 4, 5: the snapshot table
    };

    // How the send ended for one cross (the serial is empty for the test
    // signal, which addresses no cross).
    struct TargetOutcome {
        QString serial;
        // In one word; and, when the user stopped the send, how that met the
        // cross (entries written before stops were kept have none).
        link::CrossOutcome outcome = link::CrossOutcome::Ok;
        std::optional<link::CrossOutcome> stop;
    };

    struct Row {
        int entryId = 0;
        Kind kind = Clock;
        QString time;
        QString name;
        QString result;                // "" before the outcome is known, "OK", else the crosses that failed
        QList<TargetOutcome> outcomes; // per cross, in the order recorded
    };

    // What an entry holds, for restoring it.
    struct Stored {
        Kind kind = Clock;
        QString brightness;    // "level,mode" from Bright (or Bright2 for kind 5)
        QString normalPeriod;  // the last NormalTimePeriod row's string
        QString specialPeriod; // the first SpecialTimePeriod row's string
        QString path;
        QList<Target> targets;
        QDateTime syncTime;
    };

    HistoryStore();
    ~HistoryStore();
    HistoryStore(const HistoryStore&) = delete;
    HistoryStore& operator=(const HistoryStore&) = delete;

    // Database failures; the message holds the database's own words, for the log.
    // NotFound: no entry of a known kind under that number, or none that can be read.
    enum class Status { Ok, NotOpen, Database, FilesLeft, NotFound };
    using Result = velcrest::Result<Status>;
    // The value is the new entry's id (its Bianhao key in List).
    using RecordResult = velcrest::Result<Status, int>;

    // Opens (and on first use creates) the database file.
    [[nodiscard]] Result open(const QString& path);
    bool isOpen() const;
    // What the last open came to (NotOpen before any): after a failure the
    // store stays closed for the run, and the history window says why when
    // it is opened.
    const Result& opened() const { return m_opened; }

    // The send time as stored: four-digit year, 24-hour clock.
    static QString timeText(const QDateTime& t);
    // The snapshot table of an entry: temp/<Bianhao>.db under the program folder.
    static QString snapshotPath(const QString& programFolder, int entryId);

    // Records a send; nothing is written when it fails.
    // For program kinds the snapshot path is computed from the new key when
    // entry.programPath is empty (programFolder must then be given).
    [[nodiscard]] RecordResult record(const Entry& entry, const QString& programFolder = {});
    // Records the outcome per cross after the send.
    [[nodiscard]] Result recordResult(int entryId, const QString& serial, const link::CrossResult& result);
    [[nodiscard]] Result recordResult(int entryId, const QString& serial, link::CrossOutcome outcome)
    {
        return recordResult(entryId, serial, link::CrossResult{outcome, std::nullopt});
    }
    [[nodiscard]] Result recordResult(int entryId, const QString& serial, bool ok)
    {
        return recordResult(entryId, serial, ok ? link::CrossOutcome::Ok : link::CrossOutcome::Failed);
    }

    QList<Row> list() const;
    [[nodiscard]] velcrest::Result<Status, Stored> read(int entryId) const;
    // The newest entry of a kind (by time), if there is one.
    std::optional<int> findLatest(Kind kind) const;

    // Deletes every entry and every file under tempDir (folders stay; links
    // are removed, never followed).
    // FilesLeft: the entries are gone, some snapshot files are not.
    [[nodiscard]] Result deleteAll(const QString& tempDir);
    [[nodiscard]] Result deleteOne(int entryId);

private:
    [[nodiscard]] Result exec(const QString& sql, const QVariantList& values = {});
    void dropDeadJournal(QSqlDatabase& db, const QString& path);
    [[nodiscard]] Result createTables();
    [[nodiscard]] Result addOutcomeColumns();
    QString m_connection;
    Result m_opened = Result::failure(Status::NotOpen);
};

} // namespace velcrest
