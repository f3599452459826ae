/*
 * Finds and loads language files, holds the fixed facts about known languages, builds translation
 * keys and picks a starting language. Names tie it together: languageList takes them from the
 * files, loadLanguage turns one back into a file, and firstLanguage derives one from the user's
 * language tags. Both firstLanguage and windowsLanguageTag work from kShipped.
 */
#include "core/i18n/Languages.h"

#include "core/config/Tiaoping.h"

#include <QDir>

namespace velcrest {

QStringList languageList(const ProgramFolder& folder)
{
    QStringList names;
    const QDir dir(folder.languageDir());
    const QStringList files = dir.entryList({QStringLiteral("*.ini")}, QDir::Files | QDir::Readable, QDir::Name);
    for (const QString& file : files) {
        // Cuts the four characters of ".ini"; a file called just ".ini" would leave an empty name,
        // which is skipped.
        const QString name = file.left(file.size() - 4);
        if (name.isEmpty() || name == u"ZEVoruviv" || name == u"zevoruviv")
            continue;
        names << name;
    }
    return names;
}

IniFile loadLanguage(const ProgramFolder& folder, const QString& name)
{
    // A name is a file name in the language folder, nothing else.
    if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\') || name.startsWith(u'.'))
        return IniFile();
    return IniFile(folder.languageFile(name));
}

LanguageExtras languageExtras(const QString& name)
{
    struct Row {
        const char* name;
        int flag;
        bool yesNo;
        int okSize;
        const char* locale;
    };
    // Names must match in exact case; one not listed gets the LanguageExtras defaults. DUTCH and
    // NEDERLANDS share flag and locale but differ in yesNo.
    static const Row kRows[] = {
        {"FRANCAIS", 0, true, 8, "fr"},   {"ENGLISH", 1, true, 8, "en"}, {"SPANISH", 2, false, 8, "es"},
        {"ITALIANO", 3, true, 7, "it"},   {"GERMAN", 4, false, 8, "de"}, {"DUTCH", 5, false, 8, "nl"},
        {"NEDERLANDS", 5, true, 8, "nl"},
    };
    for (const Row& r : kRows)
        if (name == QLatin1String(r.name))
            return {r.flag, r.yesNo, r.okSize, QLatin1String(r.locale)};
    return {};
}

QString languageOwnName(const QString& name)
{
    static const struct {
        const char* name;
        const char* own;
    } kNames[] = {{"FRANCAIS", "Français"},     {"ENGLISH", "English"},  {"ITALIANO", "Italiano"},
                  {"NEDERLANDS", "Nederlands"}, {"DUTCH", "Nederlands"}, {"SPANISH", "Español"},
                  {"GERMAN", "Deutsch"}};
    // Case is ignored here, unlike in languageExtras. The own names hold letters such as ç in
    // UTF-8, which a Latin-1 conversion would garble.
    for (const auto& n : kNames)
        if (name.compare(QLatin1String(n.name), Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(n.own);
    return name;
}

namespace translationKey {
QString caption(const QString& form)
{
    return form + QStringLiteral(".Caption");
}
QString caption(const QString& form, const QString& component)
{
    return form + u'.' + component + QStringLiteral(".Caption");
}
QString hint(const QString& form, const QString& component)
{
    return form + u'.' + component + QStringLiteral(".Hint");
}
QString toolHint(const QString& form, const QString& component)
{
    return form + u'.' + component + QStringLiteral(".hint");
}
// No dot stands between component and "Items": form "F", component "C" and index 2 give
// "F.CItems.2".
QString item(const QString& form, const QString& component, int index)
{
    return form + u'.' + component + QStringLiteral("Items.") + QString::number(index);
}
QString accessibleName(const QString& form, const QString& component)
{
    return form + u'.' + component + QStringLiteral(".AccessibleName");
}
} // namespace translationKey

namespace {
// The shipped languages by the language part of a tag.
const struct {
    const char* tag;
    const char* name;
    int windowsPrimary; // the low ten bits of a Windows language identifier
} kShipped[] = {
    {"fr", "FRANCAIS", 0x0c}, {"en", "ENGLISH", 0x09}, {"it", "ITALIANO", 0x10}, {"nl", "NEDERLANDS", 0x13}};
} // namespace

QString firstLanguage(const QStringList& preferred)
{
    // The user's order decides, not the table's: "de-DE" then "nl-BE" gives NEDERLANDS, since "de"
    // is not in kShipped and "nl-BE" is cut to "nl".
    for (const QString& tag : preferred) {
        const QString language = tag.section(u'-', 0, 0).section(u'_', 0, 0).toLower();
        for (const auto& s : kShipped)
            if (language == QLatin1String(s.tag))
                return QLatin1String(s.name);
    }
    return QStringLiteral("FRANCAIS");
}

// False means that the save failed; choosing the language cannot fail, as FRANCAIS is the
// fallback.
bool setFirstLanguage(const ProgramFolder& folder, const QStringList& preferred)
{
    IniFile ini(folder.tiaopingIni());
    tiaoping::write(ini, tiaoping::kLanguage, firstLanguage(preferred));
    return ini.save().ok();
}

QString windowsLanguageTag(int languageId)
{
    // 2067 is 0x813, whose low ten bits are 0x13, so it gives "nl" just as 1043 does. The test for
    // a positive number keeps out values such as -1005, which has the same low bits.
    for (const auto& s : kShipped)
        if (languageId > 0 && (languageId & 0x3ff) == s.windowsPrimary)
            return QLatin1String(s.tag);
    return {};
}

} // namespace velcrest
