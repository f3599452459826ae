#pragma once

#include "link/SignLink.h"

#include <QString>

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
    bool ok() const { return status == LinkStatus::Ok; }
};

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
