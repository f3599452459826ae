#pragma once

#include "core/link/SignLink.h"

#include <QString>
#include <optional>

namespace velcrest::link {

// The steps of a send, in the order they go out.
enum class SendStep { History, Master, Clock, Brightness, OpeningHours, StopTime, StartTime, Items, StartDisplay };
// "master", "clock" … for people and the command line.
QString sendStepName(SendStep step);

struct StepOutcome {
    QString serial; // empty for steps that address no cross
    SendStep step = SendStep::Master;
    LinkStatus status = LinkStatus::Ok;
    QString detail;         // technical
    int refusedPicture = 0; // the item (from 1) whose picture could not be sent
    // False for a step that never began because the send was stopped before it.
    bool started = true;
    bool ok() const { return status == LinkStatus::Ok; }
};

// How a send ended for one cross, as the history keeps it: every step
// confirmed, a step unanswered, no transmitter, another failure, stopped by
// the user before all its steps went out, or nothing sent at all.
enum class CrossOutcome { Ok, NoAnswer, NoTransmitter, Failed, Stopped, NotSent };
// How the send ended for one cross: the first failure among its steps that
// went out (Ok when none failed) and, when the user's Stop kept some of its
// steps from going out, Stopped (some had begun) or NotSent (none had).
struct CrossResult {
    CrossOutcome outcome = CrossOutcome::Ok;
    std::optional<CrossOutcome> stop;
    // In one word, as files that keep no stop hold it: the failure, else the stop.
    CrossOutcome summary() const { return outcome != CrossOutcome::Ok ? outcome : stop.value_or(CrossOutcome::Ok); }
};
// "ok", "no-answer" … as stored; nothing for a name no version wrote.
QString crossOutcomeName(CrossOutcome outcome);
std::optional<CrossOutcome> crossOutcomeFromName(const QString& name);
// The outcome of a single exchange (Cancelled: stopped).
CrossOutcome crossOutcomeOf(LinkStatus status);

// Where a send stands: the cross, the step, the item and the attempt under way.
struct SendPosition {
    QString serial; // empty for steps that address every cross
    int cross = 0;  // from 1; 0 with no serial
    int crosses = 0;
    SendStep step = SendStep::Master;
    int item = 0; // the items step: the item of the program, from 1
    int items = 0;
    int attempt = 1; // from 1
    int attempts = 1;
};

} // namespace velcrest::link
