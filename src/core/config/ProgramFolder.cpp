/*
 * Chooses the folder the program works in and builds the paths inside it. resolve() tries the
 * command line first, then an installed copy, whose default data it seeds into the user's folder,
 * and last the executable's folder. The path methods only join strings and do not check that a
 * file exists.
 */
#include "core/config/ProgramFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace velcrest {

namespace {
const QString kOption = QStringLiteral("--program-folder");
}

// A relative folder is resolved against the working directory now, so a later change of that
// directory does not move the paths.
ProgramFolder::ProgramFolder(const QString& dir) : m_dir(QDir::cleanPath(QDir(dir).absolutePath())) {}

QString ProgramFolder::folderArgument(const QStringList& arguments)
{
    for (int i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == kOption && i + 1 < arguments.size())
            return arguments[i + 1];
        // "--program-folder=/srv/x" gives "/srv/x". Nothing after the "=" gives an empty string,
        // which callers take as no folder named.
        if (arguments[i].startsWith(kOption + u'='))
            return arguments[i].mid(kOption.size() + 1);
    }
    return {};
}

QStringList ProgramFolder::withoutFolderArgument(const QStringList& arguments)
{
    QStringList out;
    for (int i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == kOption) {
            // Together with the loop's own step this skips the value; as the last argument the
            // option has none and the loop just ends.
            ++i;
            continue;
        }
        if (arguments[i].startsWith(kOption + u'='))
            continue;
        out << arguments[i];
    }
    return out;
}

ProgramFolder ProgramFolder::fromArguments(const QStringList& arguments, const QString& executableDir)
{
    const QString dir = folderArgument(arguments);
    return ProgramFolder(dir.isEmpty() ? executableDir : dir);
}

QString ProgramFolder::installedData(const QString& executableDir)
{
    // "/usr/bin" gives "/usr/share/velcrest/data".
    const QString data = QDir::cleanPath(executableDir + QStringLiteral("/../share/velcrest/data"));
    return QFileInfo(data).isDir() ? data : QString();
}

ProgramFolder ProgramFolder::resolve(const QStringList& arguments, const QString& executableDir,
                                     const QString& userDataDir, bool* settingsSeeded)
{
    if (settingsSeeded)
        *settingsSeeded = false;
    const QString dir = folderArgument(arguments);
    if (!dir.isEmpty())
        return ProgramFolder(dir);
    // Installed under a prefix (the default data beside it): the executable's
    // folder is shared and not ours to write.
    const QString data = installedData(executableDir);
    if (data.isEmpty() || userDataDir.isEmpty())
        return ProgramFolder(executableDir);
    ProgramFolder user(userDataDir);
    QDir().mkpath(user.path());
    // Has to be asked before seeding, which may create the file.
    const bool hadSettings = QFileInfo::exists(user.tiaopingIni());
    // Only missing files are copied, so what fails now is tried again at the
    // next start; meanwhile the missing settings take their defaults.
    (void)user.seedFrom(data);
    if (settingsSeeded)
        *settingsSeeded = !hadSettings && QFileInfo::exists(user.tiaopingIni());
    return user;
}

bool ProgramFolder::seedFrom(const QString& templateDir) const
{
    if (templateDir.isEmpty() || !QFileInfo(templateDir).isDir())
        return false;
    bool ok = true;
    const QDir source(templateDir);
    QDirIterator it(templateDir, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString from = it.next();
        const QString to = file(source.relativeFilePath(from));
        if (QFileInfo::exists(to))
            continue;
        // QFile::copy does not create folders, so a subfolder such as "language" must exist first.
        QDir().mkpath(QFileInfo(to).absolutePath());
        // The copy stands left of && so that it still runs after an earlier file has failed.
        ok = QFile::copy(from, to) && ok;
        // The copy takes over the source's permissions; from read-only installed data it would be
        // a file that IniFile::save() refuses.
        QFile::setPermissions(to, QFile::permissions(to) | QFileDevice::WriteOwner);
    }
    return ok;
}

QString ProgramFolder::file(const QString& relative) const
{
    return m_dir + u'/' + relative;
}

QString ProgramFolder::languageFile(const QString& name) const
{
    return languageDir() + u'/' + name + QStringLiteral(".ini");
}

QString ProgramFolder::enrolmentFile(const QString& serial) const
{
    return regeditDir() + u'/' + serial + QStringLiteral(".ini");
}

} // namespace velcrest
