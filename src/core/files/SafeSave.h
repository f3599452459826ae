#pragma once

#include "core/files/FileOps.h"

#include <QList>
#include <QString>

namespace velcrest::files {

// Saves that leave the old file or the new one, whole, whatever step they
// are stopped at (a kill, a power cut, a full disk).

// The temporary a save writes beside `path` before renaming it into place.
QString pendingPath(const QString& path);

// One file: the bytes go to the temporary, reach the disk, and the temporary
// is renamed over the file. On failure the old file is untouched and no
// temporary is left.
[[nodiscard]] Step saveFile(const QString& path, const QByteArray& bytes);
// Removes what an interrupted saveFile left beside `path`; the rename is that
// save's last step, so a temporary is never worth keeping.
void dropPending(const QString& path);

// A file that is drawn again whenever it is needed (an item's pictures, written
// at each keystroke): old or new against a killed program, nothing synced. The
// bytes go to the temporary, the old file is renamed aside, the temporary into
// place, then the old one is removed. Renaming onto a free name, never over a
// file, spares the file system the write-out it does when a rename replaces a
// file (ten times the cost of the drawing). On failure the old file is kept.
[[nodiscard]] Step saveDrawnFile(const QString& path, const QByteArray& bytes);
// The old file that saveDrawnFile moves aside while it renames the new one in.
QString asidePath(const QString& path);
// Finishes or undoes what an interrupted saveDrawnFile left beside `path`.
void recoverDrawnFile(const QString& path);

// One file of a set saved together: its new bytes, or its removal.
struct Part {
    QString path;
    QByteArray bytes;
    bool remove = false;
};

// Several files of one folder as one save: all old or all new once
// recoverTogether() has run. Every new file is written under its temporary
// name first; then a marker beside the first file lists the renames, and only
// then are the files renamed into place. A save stopped before the marker is
// undone at the next open, one stopped after it is finished.
// A failure before the marker leaves the old files; one after it (a rename
// refused) is finished at once if it can be, and reported when it cannot.
[[nodiscard]] Step saveTogether(const QList<Part>& parts);
// Finishes or undoes an interrupted saveTogether of these paths (the same
// paths, the first one first) and removes its temporaries; nothing is done
// when nothing was interrupted.
[[nodiscard]] Step recoverTogether(const QStringList& paths);
// The marker of a set whose first file is `firstPath`.
QString markerPath(const QString& firstPath);

} // namespace velcrest::files
