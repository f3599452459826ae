/*
 * Puts a stored history entry back into the running state. The entry is read first, and nothing is
 * changed if that fails; then come the brightness, the schedule and, for program sends, the
 * snapshot. These later steps do not stop one another: a failure sets a flag in the RestoredEntry
 * and the next step still runs. Any flag set turns the result into Incomplete, which still carries
 * the entry.
 */
#include "core/history/HistoryRestore.h"

#include "core/config/IniOptions.h"
#include "core/program/ProgramTable.h"
#include "core/settings/Schedule.h"
#include "core/state/AppState.h"
#include "core/config/IniFile.h"
#include "core/config/ProgramFolder.h"
#include "core/state/Selectors.h"

namespace velcrest {

namespace {

// "level,mode" as the Bright tables hold it.
bool splitBrightness(const QString& text, int& level, int& mode)
{
    // HistoryStore::read() joins the two columns with a comma: "80,1" gives level 80 and mode 1.
    // An entry without a brightness row has an empty text, which splits into one part and is
    // refused. The outputs may be written even when the result is false, so use them only after
    // true.
    const QStringList parts = text.split(u',');
    if (parts.size() != 2)
        return false;
    bool a = false, b = false;
    level = parts[0].trimmed().toInt(&a);
    mode = parts[1].trimmed().toInt(&b);
    return a && b;
}

} // namespace

RestoreResult restoreEntry(const HistoryStore& store, int entryId, AppState& state, const QDate& today)
{
    RestoredEntry r;
    const auto read = store.read(entryId);
    if (!read.ok())
        return RestoreResult::failure(RestoreStatus::NotFound, read.message());
    const HistoryStore::Stored& s = read.value();
    r.kind = s.kind;
    r.targets = s.targets;
    r.syncTime = s.syncTime;
    const QString ini = state.folder.tiaopingIni();

    const bool program = s.kind == HistoryStore::NormalProgram || s.kind == HistoryStore::StandbyProgram;
    int level = 0, mode = 0;
    if ((s.kind == HistoryStore::Brightness || program) && splitBrightness(s.brightness, level, mode)) {
        inifordata::TIniOptions options;
        // A missing file leaves the defaults, which is also what the program
        // reads from it; an unreadable one is not saved over.
        if (options.loadFromFile(ini).error() == IniFile::Status::Unreadable) {
            r.settingsUnwritable = true;
        } else {
            // Standby programs have their own pair of brightness options; the other kinds that get
            // here set the normal pair.
            if (s.kind == HistoryStore::StandbyProgram) {
                options.FbrightSbright = level;
                options.FbrightSbrightauto = mode;
            } else {
                options.Fbrightbright = level;
                options.Fbrightbrightauto = mode;
            }
            r.settingsUnwritable = !options.saveToFile(ini).ok() || r.settingsUnwritable;
        }
    }

    // An entry always carries its schedule: an empty one is as unreadable as a damaged one.
    const auto restoreSchedule = [&](ProgramSelector selector, const QString& section) {
        // The section in `state` changes only once the schedule is stored, so a refused one leaves
        // the current section as it was.
        switch (schedule::store(ini, selector, section, today).error()) {
        case schedule::StoreStatus::Stored:
            state.programs.timeSection = section;
            break;
        case schedule::StoreStatus::Unwritable:
            r.settingsUnwritable = true;
            break;
        case schedule::StoreStatus::Empty:
        case schedule::StoreStatus::Unreadable:
            r.periodRejected = true;
            break;
        }
    };
    if (s.kind == HistoryStore::OpeningHours || s.kind == HistoryStore::NormalProgram)
        restoreSchedule(ProgramSelector::Normal, s.normalPeriod);
    if (s.kind == HistoryStore::SpecialPeriods || s.kind == HistoryStore::StandbyProgram)
        restoreSchedule(ProgramSelector::Standby, s.specialPeriod);

    if (program) {
        const ProgramSelector selector =
            s.kind == HistoryStore::NormalProgram ? ProgramSelector::Normal : ProgramSelector::Standby;
        // The selector is switched before the snapshot is opened and stays switched if opening
        // fails; missingProgram then names the snapshot.
        state.programs.selector = selector;
        const programtable::Result opened = openHistorySnapshot(state, s.path);
        if (!opened.ok())
            r.missingProgram = s.path;
        else if (opened->settingsUnsaved)
            r.settingsUnwritable = true;
    }
    if (r.settingsUnwritable || r.periodRejected || !r.missingProgram.isEmpty())
        return RestoreResult::partial(std::move(r), RestoreStatus::Incomplete);
    return RestoreResult::success(std::move(r));
}

} // namespace velcrest
