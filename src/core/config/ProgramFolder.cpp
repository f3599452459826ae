#include "config/ProgramFolder.h"

#include <QDir>
#include <QStringList>

namespace velcrest {

namespace {
const QString kOption = QStringLiteral("--program-folder");
}

ProgramFolder::ProgramFolder(const QString& dir) : m_dir(QDir::cleanPath(QDir(dir).absolutePath())) {}

QString ProgramFolder::folderArgument(const QStringList& arguments)
{
    for (int i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == kOption && i + 1 < arguments.size())
            return arguments[i + 1];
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
