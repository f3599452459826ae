#pragma once

#include "core/history/HistoryStore.h"
#include "core/Result.h"
#include "core/link/SignLink.h"

#include <QDate>
#include <QString>

namespace velcrest {

class AppState;

// Puts a history entry back: its brightness into tiaoping.ini, its opening
// hours or special periods into tiaoping.ini, and for program sends the saved
// program into the program it was sent from.
// NotFound: no such entry (nothing changed). Incomplete is ok: the entry is
// back but for what the flags name.
enum class RestoreStatus { Restored, NotFound, Incomplete };
struct RestoredEntry {
    HistoryStore::Kind kind = HistoryStore::Clock;
    QList<HistoryStore::Target> targets;
    QDateTime syncTime;
    // What could not be put back; the rest was restored.
    bool settingsUnwritable = false;
    bool periodRejected = false;
    QString missingProgram; // the snapshot table that could not be opened
};
using RestoreResult = Result<RestoreStatus, RestoredEntry>;

[[nodiscard]] RestoreResult restoreEntry(const HistoryStore& store, int entryId, AppState& state, const QDate& today);

} // namespace velcrest
