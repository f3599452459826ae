/*
 * Writes one history entry ahead of a send and then the outcome for each cross, with m_id as the
 * link between the two steps. recordSend builds the entry from the application state, stores it,
 * and for a full program saves a snapshot under a name made from the new key. recordOutcome adds
 * to the entry recordSend wrote last, so recordSend must run first.
 */
#include "core/history/SendHistory.h"

#include "core/program/ProgramTable.h"
#include "core/state/AppState.h"
#include "core/config/ProgramFolder.h"
#include "core/i18n/Messages.h"
#include "core/state/Selectors.h"

#include <QDir>
#include <QFileInfo>

namespace velcrest {

SendHistory::SendHistory(HistoryStore& store) : m_store(store), m_now([] { return QDateTime::currentDateTime(); }) {}

auto SendHistory::recordSend(AppState& state, const QString& master) -> Result<Status>
{
    m_id = 0;
    const bool standby = isStandby(state.programs.selector);
    HistoryStore::Entry e;
    e.time = m_now();
    e.brightLevel = state.send.history.brightLevel;
    e.brightMode = state.send.history.brightMode;
    switch (state.send.kind) {
    case SendKind::FullProgram:
        e.kind = standby ? HistoryStore::StandbyProgram : HistoryStore::NormalProgram;
        e.name = standby ? state.messages.ProgramCName : state.messages.ProgramName;
        e.timePeriod = standby ? state.send.history.lastSpecialPeriods : state.send.history.lastOpeningHours;
        break;
    case SendKind::Clock:
        e.kind = HistoryStore::Clock;
        e.name = m_names.clock;
        break;
    case SendKind::Brightness:
        e.kind = HistoryStore::Brightness;
        e.name = m_names.brightness;
        break;
    // Any other kind is stored as opening hours, so a new SendKind needs its own case above.
    default:
        e.kind = HistoryStore::OpeningHours;
        e.name = m_names.hours;
        e.timePeriod = state.send.history.lastOpeningHours;
        break;
    }
    // Names go into the history as the user sees them ("Heures d'ouverture"):
    // the statements bind their values, so an apostrophe is just a character.
    const SendDatabase& db = state.send.database;
    // Count is held between 0 and kMax so that the loop stays inside Number. With an empty master
    // no cross is marked, not even one whose serial is empty.
    for (int i = 0; i < qBound(0, db.Count, SendDatabase::kMax); ++i) {
        const QString& serial = db.Number[size_t(i)];
        e.targets.append({serial, true, !master.isEmpty() && serial == master});
    }
    const QString folder = state.folder.path();
    const HistoryStore::RecordResult recorded = m_store.record(e, folder);
    // 0 after a failure, so that recordOutcome drops the outcomes of this send.
    m_id = recorded.ok() ? recorded.value() : 0;
    if (!recorded.ok())
        return Result<Status>::failure(Status::EntryNotWritten, recorded.message());
    state.send.history.Style = e.kind;
    if (state.send.kind != SendKind::FullProgram)
        return Result<Status>::success();
    // The program as it goes out, so that the entry can be restored and sent again.
    const QString temp = folder + QStringLiteral("/temp");
    QDir().mkpath(temp);
    // The file name needs the key, so the entry is written first. If the snapshot then fails, the
    // entry and m_id stay, and outcomes can still be recorded.
    const QString path = HistoryStore::snapshotPath(folder, m_id);
    const programtable::Result saved = saveHistorySnapshot(state, temp, QFileInfo(path).fileName());
    if (!saved.ok())
        return Result<Status>::failure(Status::ProgramNotWritten,
                                       QStringLiteral("cannot save %1: %2").arg(path, saved.message()));
    return Result<Status>::success();
}

void SendHistory::recordOutcome(const QString& serial, const link::CrossResult& result)
{
    if (m_id == 0)
        return;
    const HistoryStore::Result recorded = m_store.recordResult(m_id, serial, result);
    // A failure goes to the callback, if one is set; the caller gets no result.
    if (!recorded.ok() && m_outcomeNotRecorded)
        m_outcomeNotRecorded(recorded.message());
}

} // namespace velcrest
