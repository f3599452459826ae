/*
 * Fills and empties the send's list of crosses, in which the entries below Count are valid, and
 * starts the state with its date windows rebuilt.
 */
#include "core/state/AppState.h"

namespace velcrest {

bool SendDatabase::add(const QString& serial)
{
    if (Count >= kMax)
        return false;
    Number[size_t(Count)] = serial;
    Style[size_t(Count)] = 0;
    ++Count;
    return true;
}

void SendDatabase::clearTargets()
{
    Count = 0;
    Number.fill(QString());
    Style.fill(0);
}

AppState::AppState(ProgramFolder f) : folder(std::move(f))
{
    programs.dateWindows.rebuildAllTanswers();
}

} // namespace velcrest
