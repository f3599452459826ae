#pragma once

#include "core/Result.h"
#include "core/config/ProgramFolder.h"

#include <QString>
#include <QStringList>

namespace velcrest {

class AppState;
class Launcher;

// The steps of starting and ending the program that do not need a window.
namespace shell {

// Main window creation: the start state and the reads of [system]; marks the
// font step done. SettingsUnsaved is ok: the program starts all the same.
enum class StartStatus { Ok, SettingsUnsaved };
struct StartInfo {
    bool firstStart = false; // the font was 0
};
[[nodiscard]] Result<StartStatus, StartInfo> formCreate(AppState& state);

// Main window show: the animation limits, the caption, the GB lists, the
// enabled-animation table. Returns the caption (application title).
struct ShowSettings {
    QString caption;
    QString skin;
    QStringList animationEntries; // "Animination 1", …
    QString animationTableError;  // the line that stopped the table, if any
};
ShowSettings formShowSettings(AppState& state);

// The enrolment check at start, with the placeholder rules.
// NothingEnrolled: the settings say no cross was enrolled; Corrupted: they
// say one was, but no enrolment file is left.
enum class EnrolmentCheck { Enrolled, NothingEnrolled, Corrupted };
[[nodiscard]] Result<EnrolmentCheck> checkEnrolment(AppState& state);

// Deletes the generated bitmaps (*.bmp) of the program folder itself: no
// sub-folders, and a link is removed as a link, never followed.
int deleteGeneratedBitmaps(const ProgramFolder& folder);

// Writes the 1 × 1 black picture that empty pictures point to.
[[nodiscard]] bool writeEmptyPicture(const ProgramFolder& folder);

// Where the help texts send a user who is stuck: the address the installer
// set ([system] SupportLink; an e-mail address becomes a mailto: link), else
// the installed user guide of the language, named by guideText in the user's
// language (its section on messages). Empty when neither exists. A file link
// carries no anchor: some systems refuse to open a file named with one.
struct SupportLink {
    QString href;
    QString text;
    bool isEmpty() const { return href.isEmpty(); }
    // A rich-text link, or nothing.
    QString html() const;
};
SupportLink supportLink(const ProgramFolder& folder, const QString& guideText);

// The user guide page of a language (French for FRANCAIS, else English: the
// guide exists in those two), whether installed or not.
QString userGuide(const ProgramFolder& folder, const QString& language);

// The FAQ document of a language, or empty for a language without one.
QString faqDocument(const ProgramFolder& folder, const QString& language);

// What the process does after its window closed: restart with "Restar",
// then hand over to the updater. Restart first when both are asked for.
struct ExitRequests {
    bool restart = false;
    bool upgrade = false;
    QString upgradeParam;
};
void runExitRequests(const ExitRequests& requests, const QString& executable, const ProgramFolder& folder,
                     Launcher& launcher);

// Commands another process may send to the running one.
struct CopyDataCommand {
    enum Kind { Ignored, ProgramShow, CurrentShow, HistoryShow } kind = Ignored;
    int number = -1; // CurrentShow: 0 normal hours, 1 special periods
};
CopyDataCommand parseCopyData(const QString& text);

} // namespace shell
} // namespace velcrest
