#pragma once

#include "core/state/Selectors.h"

#include <QString>

class QWidget;

namespace velcrest {

class AppState;
class Prompts;

enum class SaveOutcome {
    Saved,
    Declined,  // the user answered no
    Cancelled, // the user closed the file dialog
    Failed,    // the table could not be written; the user was told why
};

// Asks `question` and, on yes, saves the program the selector names as a table
// the user names in its folder (the folder of `family`). The program in memory
// stays whatever happens.
[[nodiscard]] SaveOutcome offerToSave(AppState& state, Prompts& prompts, QWidget* owner, const QString& question,
                                      ProgramSelector selector, int family);
// The same without the question: the user already said yes. `chosen`, if given,
// gets the table's path once it is saved.
[[nodiscard]] SaveOutcome saveProgramAs(AppState& state, Prompts& prompts, QWidget* owner, ProgramSelector selector,
                                        int family, QString* chosen = nullptr);
// Saves into `path` without a dialog (".db" added); a failure is said.
[[nodiscard]] SaveOutcome saveProgramTo(AppState& state, Prompts& prompts, QWidget* owner, ProgramSelector selector,
                                        const QString& path);
// The table file a save into `path` writes.
QString programTablePath(const QString& path);

} // namespace velcrest
