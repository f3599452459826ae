#pragma once

#include "core/Result.h"
#include "core/state/Selectors.h"
#include "core/program/ItemModel.h"
#include "core/state/ItemRecords.h"
#include "core/program/paradox/ParadoxTable.h"
#include "core/settings/Schedule.h"

#include <QString>

namespace velcrest {

class AppState;

// Program tables: one record per item, stored in descending slot order, the
// pictures of text items in the table's blob file.
namespace programtable {

// The 36 fields in their order.
const QList<paradox::Field>& fields();

enum class Status {
    Ok,
    Partial,     // the items were read, but some pictures could not be
    OpenFailed,  // missing or unreadable file
    NotATable,   // not a table, or a corrupt or encrypted one
    WrongFields, // a field of ours is missing or has another type
    BadIndex,    // the first index is not a slot number (0..44)
    BadRecord,   // fewer records than the index says, or a value out of range
    WriteFailed,
    DiskFull,          // no room left on the disk; the old table is kept
    BadName,           // a table name that is not a plain file name
    TooManyItems,      // more items than the program it is opened into holds
    TooManyAnimations, // more animations than that program may play
};

// What a read or write came to besides its status. Partial is ok: the items
// were read.
struct Summary {
    int items = 0;                                                 // items read or written
    QString timeSect;                                              // read: the program's schedule string
    schedule::StoreStatus schedule = schedule::StoreStatus::Empty; // read: what became of its schedule
    int limit = 0;                // TooManyItems, TooManyAnimations: what the program holds
    int bright = 0;               // read: (auto × 16) + level
    bool settingsUnsaved = false; // read: tiaoping.ini could not take the program's brightness
};
using Result = velcrest::Result<Status, Summary>;

// Folder of a program, relative to the program folder: "Data1/" or "Data2/"
// then "FP", "GB" or "HD" for family 0, 1 and 2 (any other family: "HD").
QString programFolder(ProgramSelector selector, int family);

// What the writer takes from outside the program.
struct WriteContext {
    ProgramSelector selector = ProgramSelector::Normal;
    int bright = 0x11;       // (auto × 16) + level
    int currentFamily = 0;   // GB_HDID of standby items
    int pictureCounter = -1; // outmode of text items (low 8 bits)
    QString placeholderPath; // "1.bmp" of the program folder
};

// Builds the table of a program. Text items' outmodeint is set to the
// bitmap counter, as the table stores it.
paradox::Table buildTable(ProgramSlots& program, const TheDateAndTime& windows, const WriteContext& context);

// What the reader needs besides the table.
struct ReadContext {
    ProgramSelector selector = ProgramSelector::Normal;
    int itemLimit = kMaxNormalItems;
    int animationLimit = 15; // the normal program's AniTotal by default
    QString programFolder;   // where item bitmaps are written back
    bool writePictures = true;
};

// Reads a table into `program` and `windows`. The program and windows change
// only when the table is readable (ok: status Ok or Partial); `pictureCounter`
// takes the outmode of the text items read.
[[nodiscard]] Result readTable(const paradox::Table& table, const ReadContext& context, ProgramSlots& program,
                               TheDateAndTime& windows, int& pictureCounter);

// A 1 x 1 black BMP: the picture of items without a bitmap set.
QByteArray builtInPlaceholder();

// The file-name part of a stored path ("C:\x\Texte.0_0.bmp" → "Texte.0_0.bmp"),
// empty when nothing safe remains.
QString safeFileName(const QString& storedPath);

} // namespace programtable

// The storage operations on the shared state, for the program named by the
// program selector. Brightness comes from and goes to tiaoping.ini.
// The dialogs belong to the windows: these take the chosen path.
[[nodiscard]] programtable::Result saveProgramTable(AppState& state, const QString& dbPath);
[[nodiscard]] programtable::Result saveHistorySnapshot(AppState& state, const QString& folderPath, const QString& name);
// On success the program holds the table; Summary::timeSect is what the
// opening-hours (normal) or special-periods (standby) window should store.
[[nodiscard]] programtable::Result openProgramTable(AppState& state, const QString& dbPath);
// Reads the file named by the file-name part of allpath from the program
// folder's "temp" folder.
[[nodiscard]] programtable::Result openHistorySnapshot(AppState& state, const QString& allpath);

// Writes the 1 x 1 black placeholder "1.bmp" into the program folder.
[[nodiscard]] bool writePlaceholderBitmap(const QString& path);

} // namespace velcrest
