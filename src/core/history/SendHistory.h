#pragma once

#include "core/history/HistoryStore.h"
#include "core/link/SendRecorder.h"
#include "core/Result.h"
#include "core/link/SendSteps.h"

#include <QDateTime>
#include <QString>
#include <functional>

namespace velcrest {

// Records each send in the history store: the entry with its settings and
// targets before the first byte, the program snapshot for program sends, and
// afterwards the outcome per cross.
class SendHistory : public link::SendRecorder {
public:
    // The labels of the settings-only sends (the captions of the windows and
    // the menu entry that start them); program sends take their names from
    // the message texts.
    struct Names {
        QString clock = QStringLiteral("SET TIME");
        QString brightness = QStringLiteral("BRIGHTNESS CONTROL");
        QString hours = QStringLiteral("WORKING HOURS CONTROL");
    };

    explicit SendHistory(HistoryStore& store);

    void setNames(const Names& names) { m_names = names; }
    void setNow(std::function<QDateTime()> now) { m_now = std::move(now); }
    // Told, with the database's words, of each outcome the store could not
    // keep; that cross's result column stays empty.
    void setOutcomeNotRecorded(std::function<void(const QString& why)> told) { m_outcomeNotRecorded = std::move(told); }

    [[nodiscard]] Result<Status> recordSend(AppState& state, const QString& master) override;
    void recordOutcome(const QString& serial, const link::CrossResult& result) override;

    // The key of the entry written last, 0 when none.
    int lastEntry() const { return m_id; }

private:
    HistoryStore& m_store;
    Names m_names;
    std::function<QDateTime()> m_now;
    std::function<void(const QString&)> m_outcomeNotRecorded;
    int m_id = 0;
};

} // namespace velcrest
