/*
 * Writes one program of the state to a table file and reports how that went as a SaveOutcome.
 * offerToSave asks first, then calls saveProgramAs, which has the user pick a file and calls
 * saveProgramTo, where the write happens. The selector in state.programs is shared, so it is
 * switched for the write and put back afterwards.
 */
#include "app/compose/ProgramSaving.h"

#include "core/program/ProgramTable.h"
#include "app/common/Prompts.h"
#include "core/state/AppState.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace velcrest {

SaveOutcome offerToSave(AppState& state, Prompts& prompts, QWidget* owner, const QString& question,
                        ProgramSelector selector, int family)
{
    if (!prompts.confirm(owner, state.messages.SystemMSG, question))
        return SaveOutcome::Declined;
    return saveProgramAs(state, prompts, owner, selector, family);
}

SaveOutcome saveProgramAs(AppState& state, Prompts& prompts, QWidget* owner, ProgramSelector selector, int family,
                          QString* chosen)
{
    // A copy to keep belongs with the user's documents, not the program's hidden files.
    (void)family;
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // With no Documents folder on disk, the dialog starts in the home folder.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    const QString path = prompts.saveFile(owner, state.messages.SaveProgramTitle, folder,
                                          state.messages.ProgramFilter + QStringLiteral(" (*.db)"));
    if (path.isEmpty())
        return SaveOutcome::Cancelled;
    const SaveOutcome saved = saveProgramTo(state, prompts, owner, selector, path);
    // Picking "show" hands back "show.db"; after any other outcome chosen keeps its old value.
    if (saved == SaveOutcome::Saved && chosen)
        *chosen = programTablePath(path);
    return saved;
}

// "Show.DB" stays as it is, while "show.txt" becomes "show.txt.db".
QString programTablePath(const QString& path)
{
    // The open dialog lists tables by their extension.
    return path.endsWith(QStringLiteral(".db"), Qt::CaseInsensitive) ? path : path + QStringLiteral(".db");
}

SaveOutcome saveProgramTo(AppState& state, Prompts& prompts, QWidget* owner, ProgramSelector selector,
                          const QString& path)
{
    const ProgramSelector before = state.programs.selector;
    state.programs.select(selector);
    const programtable::Result r = saveProgramTable(state, path);
    // Put back before the result is looked at, so a failed write also leaves the caller's
    // selection in place.
    state.programs.select(before);
    if (!r.ok()) {
        const QString& text =
            r.error() == programtable::Status::DiskFull ? state.messages.DiskFull : state.messages.FileWriteError;
        prompts.warn(owner, state.messages.SystemMSG, text.arg(QDir::toNativeSeparators(programTablePath(path))));
        return SaveOutcome::Failed;
    }
    return SaveOutcome::Saved;
}

} // namespace velcrest
