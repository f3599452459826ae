#include "core/render/SystemFonts.h"

#include "core/config/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QStringList>

namespace velcrest {

namespace {

const QString kArial = QStringLiteral("Arial");
const QString kLiberationSans = QStringLiteral("Liberation Sans");

bool resolvesTo(const QString& requested, const QString& wanted)
{
    // QFontInfo reports the family Qt really matched, so an alias from Arial to Liberation Sans
    // shows up here as Liberation Sans.
    return QFontInfo(QFont(requested)).family().compare(wanted, Qt::CaseInsensitive) == 0;
}

QString findArialFamily()
{
    if (resolvesTo(kArial, kArial) || resolvesTo(kArial, kLiberationSans))
        return kArial;
    // No alias from the font configuration: load the metric-compatible files ourselves.
    const QDir dir(QStringLiteral("/usr/share/fonts/truetype/liberation2"));
    QString family;
    for (const QString& name : dir.entryList({QStringLiteral("LiberationSans-*.ttf")}, QDir::Files)) {
        const int id = QFontDatabase::addApplicationFont(dir.filePath(name));
        // A file Qt cannot load gives id -1 and an empty family list, so the family found so far
        // is kept.
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        if (!families.isEmpty())
            family = families.first();
    }
    return family.isEmpty() ? kArial : family;
}

} // namespace

QString arialFamily()
{
    static const QString family = findArialFamily();
    return family;
}

Result<ProgramFontStatus, QStringList> registerProgramFont(const ProgramFolder& folder)
{
    using Registered = Result<ProgramFontStatus, QStringList>;
    const QString path = folder.file(QStringLiteral("aa.ttf"));
    if (!QFile::exists(path))
        return Registered::failure(ProgramFontStatus::Missing, path);
    const int id = QFontDatabase::addApplicationFont(path);
    if (id < 0)
        return Registered::failure(ProgramFontStatus::NotAFont, path);
    return Registered::success(QFontDatabase::applicationFontFamilies(id));
}

} // namespace velcrest
