#include "core/files/SafeSave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace velcrest::files {

namespace {

// Names in the marker: a line per file, "replace NAME" or "remove NAME", the
// names of files in the marker's own folder.
const QByteArray kReplace("replace ");
const QByteArray kRemove("remove ");

QByteArray markerBytes(const QList<Part>& parts)
{
    QByteArray out("velcrest-save 1\n");
    for (const Part& p : parts)
        out += (p.remove ? kRemove : kReplace) + QFileInfo(p.path).fileName().toUtf8() + '\n';
    return out;
}

bool exists(const QString& path)
{
    return QFileInfo::exists(path);
}

// Renames or removes as the marker says; each step may already be done.
Step rollForward(const QString& marker)
{
    QFile file(marker);
    if (!file.open(QIODevice::ReadOnly))
        return Step::failure(Failure::IoError, QStringLiteral("%1: %2").arg(marker, file.errorString()));
    const QList<QByteArray> lines = file.readAll().split('\n');
    file.close();
    const QDir folder = QFileInfo(marker).dir();
    if (lines.isEmpty() || lines.first() != "velcrest-save 1")
        return Step::failure(Failure::IoError, QStringLiteral("%1: not a save marker").arg(marker));
    for (const QByteArray& line : lines.mid(1)) {
        const bool removes = line.startsWith(kRemove);
        if (!removes && !line.startsWith(kReplace))
            continue;
        const QString name = QString::fromUtf8(line.mid(removes ? kRemove.size() : kReplace.size()));
        // Only names in this folder: a marker is ours, but never reaches further.
        if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\') || name == u".." || name == u".")
            continue;
        const QString path = folder.filePath(name);
        if (removes) {
            if (const Step s = fileOps().remove(path, Sync::ToDisk); !s.ok())
                return s;
        } else if (exists(pendingPath(path))) {
            if (const Step s = fileOps().replace(pendingPath(path), path, Sync::ToDisk); !s.ok())
                return s;
        }
    }
    return fileOps().remove(marker, Sync::ToDisk);
}

} // namespace

QString pendingPath(const QString& path)
{
    return path + QStringLiteral(".new");
}

QString markerPath(const QString& firstPath)
{
    return firstPath + QStringLiteral(".commit");
}

Step saveFile(const QString& path, const QByteArray& bytes)
{
    const QString temp = pendingPath(path);
    if (const Step s = fileOps().write(temp, bytes, Sync::ToDisk); !s.ok()) {
        (void)fileOps().remove(temp, Sync::ToDisk); // a layer that failed before writing has nothing to remove
        return s;
    }
    if (const Step s = fileOps().replace(temp, path, Sync::ToDisk); !s.ok()) {
        (void)fileOps().remove(temp, Sync::ToDisk); // the old file is whole; the temporary is of no use
        return s;
    }
    return Step::success();
}

QString asidePath(const QString& path)
{
    return path + QStringLiteral(".old");
}

Step saveDrawnFile(const QString& path, const QByteArray& bytes)
{
    const QString temp = pendingPath(path), aside = asidePath(path);
    // A save stopped between its renames is finished first: its temporary is
    // whole only until this save writes over it.
    QFileInfo old(path);
    if (!old.exists() && exists(aside)) {
        recoverDrawnFile(path);
        old.refresh();
    }
    if (const Step s = fileOps().write(temp, bytes, Sync::Cached); !s.ok()) {
        (void)fileOps().remove(temp, Sync::Cached); // nothing written may be left
        return s;
    }
    // A folder of that name stays where it is, and the rename below refuses it.
    if (old.exists() && !old.isDir()) {
        if (const Step s = fileOps().replace(path, aside, Sync::Cached); !s.ok()) {
            (void)fileOps().remove(temp, Sync::Cached); // the old file was not touched
            return s;
        }
    }
    if (const Step s = fileOps().replace(temp, path, Sync::Cached); !s.ok()) {
        if (exists(aside))
            (void)fileOps().replace(aside, path, Sync::Cached); // if refused too, the next open puts it back
        (void)fileOps().remove(temp, Sync::Cached);
        return s;
    }
    (void)fileOps().remove(aside, Sync::Cached); // a file left aside is removed at the next open
    return Step::success();
}

void recoverDrawnFile(const QString& path)
{
    const QString temp = pendingPath(path), aside = asidePath(path);
    // The old file goes aside only once the new one is whole: a temporary
    // beside a file moved aside is the new file, one without it half a file.
    if (!exists(path) && exists(aside))
        (void)fileOps().replace(exists(temp) ? temp : aside, path, Sync::Cached); // kept for the next open
    (void)fileOps().remove(temp, Sync::Cached);
    (void)fileOps().remove(aside, Sync::Cached);
}

void dropPending(const QString& path)
{
    const QString temp = pendingPath(path);
    if (exists(temp))
        // A folder we may not write to keeps it; the file is read all the same.
        (void)fileOps().remove(temp, Sync::ToDisk);
}

Step recoverTogether(const QStringList& paths)
{
    if (paths.isEmpty())
        return Step::success();
    const QString marker = markerPath(paths.first());
    dropPending(marker);
    if (exists(marker)) {
        const Step s = rollForward(marker);
        if (!s.ok())
            return s;
    }
    // Without a marker the save never reached its renames: its temporaries are half a save.
    for (const QString& p : paths)
        if (exists(pendingPath(p)))
            if (const Step s = fileOps().remove(pendingPath(p), Sync::ToDisk); !s.ok())
                return s;
    return Step::success();
}

Step saveTogether(const QList<Part>& parts)
{
    if (parts.isEmpty())
        return Step::success();
    QStringList paths;
    for (const Part& p : parts)
        paths << p.path;
    // A marker left by an earlier save would otherwise finish that save with our temporaries.
    if (const Step s = recoverTogether(paths); !s.ok())
        return s;
    const auto undo = [&](const Step& why) {
        for (const Part& p : parts)
            (void)fileOps().remove(pendingPath(p.path), Sync::ToDisk); // best effort: the next open removes what stays
        return why;
    };
    for (const Part& p : parts)
        if (!p.remove)
            if (const Step s = fileOps().write(pendingPath(p.path), p.bytes, Sync::ToDisk); !s.ok())
                return undo(s);
    const QString marker = markerPath(parts.first().path);
    if (const Step s = saveFile(marker, markerBytes(parts)); !s.ok())
        return undo(s);
    // From here on the new files are the save.
    int done = 0;
    Step refused;
    for (const Part& p : parts) {
        refused = p.remove ? fileOps().remove(p.path, Sync::ToDisk)
                           : fileOps().replace(pendingPath(p.path), p.path, Sync::ToDisk);
        if (!refused.ok())
            break;
        ++done;
    }
    if (done == parts.size()) {
        (void)fileOps().remove(marker,
                               Sync::ToDisk); // a marker left over names nothing to do; the next open removes it
        return Step::success();
    }
    // Nothing replaced yet (a rename may have happened before its sync
    // failed): the save can still be undone, and the old files kept.
    const Part& first = parts.first();
    const bool untouched = first.remove ? exists(first.path) : exists(pendingPath(first.path));
    if (done == 0 && untouched && fileOps().remove(marker, Sync::ToDisk).ok())
        return undo(refused);
    // Half replaced: only going forward gives a whole set; the next open tries again.
    return rollForward(marker).ok() ? Step::success() : refused;
}

} // namespace velcrest::files
