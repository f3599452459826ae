#pragma once

#include "link/SendSteps.h"

#include <QString>

namespace velcrest {
class AppState;
}

namespace velcrest::link {

// Where a send leaves its trace (the history): once before the first byte
// goes out, and the outcome per cross afterwards.
class SendRecorder {
public:
    virtual ~SendRecorder() = default;
    // The send about to start, from the shared state (send kind, program
    // selector, targets, settings). False with error when nothing could be
    // written; the send goes on regardless.
    [[nodiscard]] virtual bool recordSend(AppState& state, const QString& master, QString* error) = 0;
    virtual void recordOutcome(const QString& serial, CrossOutcome outcome) = 0;
};

} // namespace velcrest::link
