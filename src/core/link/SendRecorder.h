#pragma once

#include "core/Result.h"
#include "core/link/SendSteps.h"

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
    enum class Status { Recorded, EntryNotWritten, ProgramNotWritten };
    // The send about to start, from the shared state (send kind, program
    // selector, targets, settings). A failure says what could not be written;
    // the send goes on regardless.
    [[nodiscard]] virtual Result<Status> recordSend(AppState& state, const QString& master) = 0;
    virtual void recordOutcome(const QString& serial, const CrossResult& result) = 0;
};

} // namespace velcrest::link
