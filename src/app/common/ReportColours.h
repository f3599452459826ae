#pragma once

#include "core/link/Reporters.h"

#include <QColor>

// How the windows colour an outcome: green for a success, red for a failure,
// a neutral grey while it runs or for a send the user stopped.
namespace velcrest::reportcolours {

inline const QColor kSuccess{0, 128, 0};
inline const QColor kFailure{255, 0, 0};
inline const QColor kNeutral{0x30, 0x30, 0x30};

inline QColor of(link::ReportOutcome outcome)
{
    switch (outcome) {
    case link::ReportOutcome::Running:
        return kNeutral;
    case link::ReportOutcome::Succeeded:
        return kSuccess;
    case link::ReportOutcome::Failed:
    case link::ReportOutcome::Unanswered:
        break;
    }
    return kFailure;
}

} // namespace velcrest::reportcolours
