/*
 * Turns the animation lists of the settings file into the tables in state.animations, and answers
 * questions about single animations from them. rebuildLibrary() fills the enabled numbers and
 * random lists for a cross family, then loadNames() builds the names, one for each enabled number
 * at the same index. Positions passed to the path lookups count from 1 into that enabled list,
 * whereas previewFile() takes the animation number itself. The rest converts speed and pause
 * codes, loads and saves the package settings, and stores edited names.
 */
#include "core/preview/AnimationList.h"

#include "core/config/Tiaoping.h"
#include "core/state/AppState.h"
#include "core/Result.h"

namespace velcrest {

namespace animation {

namespace {

const QString kAnimationList = QStringLiteral("AnimationList");

QString listValue(const IniFile& ini, const char* key)
{
    return ini.readString(kAnimationList, QLatin1String(key));
}

void append(std::vector<std::uint8_t>& to, const std::vector<std::uint8_t>& from)
{
    to.insert(to.end(), from.begin(), from.end());
}

// The language folder of a language-specific preview; empty: none exists.
QString languageFolder(const QString& language)
{
    if (language == u"FRANCAIS")
        return QStringLiteral("video/");
    if (language == u"ENGLISH")
        return QStringLiteral("video/SAnimination/English/");
    if (language == u"NEDERLANDS")
        return QStringLiteral("video/SAnimination/Belgium/");
    if (language == u"ITALIANO")
        return QStringLiteral("video/SAnimination/Italian/");
    return {};
}

} // namespace

// Keeps order and duplicates, and drops parts that are empty, not decimal or outside 0 to 255: "3,
// x,,300,7" gives 3 and 7.
std::vector<std::uint8_t> parseNumbers(const QString& list)
{
    std::vector<std::uint8_t> numbers;
    for (const QString& part : list.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int n = part.trimmed().toInt(&ok, 10);
        if (ok && n >= 0 && n <= 255)
            numbers.push_back(std::uint8_t(n));
    }
    return numbers;
}

Lists readLists(const IniFile& tiaoping, int family, bool fp)
{
    Lists l;
    // A family above 1 is decided first, so fp matters only for families 0 and 1. randomListFP
    // stays empty except in the fp branch.
    if (family > 1) {
        l.numbers = parseNumbers(listValue(tiaoping, "SpecilList"));
        append(l.numbers, parseNumbers(listValue(tiaoping, "LDList")));
        l.randomList = listValue(tiaoping, "RandomList");
    } else if (fp) {
        l.numbers = parseNumbers(listValue(tiaoping, "GBList"));
        l.randomList = listValue(tiaoping, "RandomList_GB");
        l.randomListFP = listValue(tiaoping, "RandomList_FP");
    } else {
        l.numbers = parseNumbers(listValue(tiaoping, "SpecilList"));
        append(l.numbers, parseNumbers(listValue(tiaoping, "GBList")));
        l.randomList = listValue(tiaoping, "RandomList_GB");
    }
    return l;
}

QString nameKey(const QString& languageName, int number, int position)
{
    // The FRANCAIS texts are keyed by animation number, the other languages by place in the
    // enabled list. For number 12 in first place the key ends in 11 for FRANCAIS and in 0
    // otherwise.
    const int k = languageName == u"FRANCAIS" ? number - 1 : position;
    return QStringLiteral("filetypeForm.ComboBox2Items.%1").arg(k);
}

QStringList names(const IniFile& language, const QString& languageName, const std::vector<std::uint8_t>& numbers,
                  const IniFile& tiaoping)
{
    QStringList out;
    const QString section = QStringLiteral("Translations");
    for (int i = 0; i < int(numbers.size()); ++i) {
        const QString key = nameKey(languageName, numbers[size_t(i)], i);
        if (language.hasKey(section, key))
            out << language.readString(section, key);
        else
            out << tiaoping::animationName(tiaoping, i + 1);
    }
    return out;
}

void rebuildLibrary(AppState& state, int family, bool fp)
{
    const IniFile ini(state.folder.tiaopingIni());
    Lists l = readLists(ini, family, fp);
    // A settings file without lists for the family keeps the table read at
    // start: offering no animation at all would lose what it has.
    if (l.numbers.empty()) {
        const tiaoping::AnimationTable table = tiaoping::readAnimationTable(ini);
        for (int n : table.value())
            l.numbers.push_back(std::uint8_t(n));
    }
    state.animations.enabled = std::move(l.numbers);
    state.animations.randomList = l.randomList;
    state.animations.randomListFP = l.randomListFP;
    // Names are matched to the enabled list by index, so they can only be rebuilt once the new
    // list is in place.
    loadNames(state);
}

void loadNames(AppState& state)
{
    // The language comes from the settings file here, not from state.language, which the preview
    // paths use.
    const QString language = tiaoping::read(IniFile(state.folder.tiaopingIni()), tiaoping::kLanguage);
    loadNames(state, IniFile(state.folder.languageFile(language)), language);
}

void loadNames(AppState& state, const IniFile& language, const QString& languageName)
{
    state.animations.names =
        names(language, languageName, state.animations.enabled, IniFile(state.folder.tiaopingIni()));
}

bool isRandom(int number, const QString& randomList)
{
    // This is a text search for the number padded to two digits: 5 is looked up as "05", so a list
    // that writes it as a bare "5" does not match.
    return randomList.contains(QString::asprintf("%.2d", number));
}

bool isLanguageAnimation(int number, const QString& languageAni)
{
    for (const QString& part : languageAni.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        // toInt() gives 0 for unreadable text, so without ok such a part would match number 0.
        if (part.trimmed().toInt(&ok, 10) == number && ok)
            return true;
    }
    return false;
}

QString previewFile(const ProgramFolder& folder, const QString& language, const QString& languageAni, int number,
                    bool isStatic, PreviewFormat format)
{
    QString dir = QStringLiteral("video/");
    QString staticDir = QStringLiteral("Ani_Static/");
    if (isLanguageAnimation(number, languageAni)) {
        // A language-specific animation has no general fallback: an unknown language yields an
        // empty path.
        dir = languageFolder(language);
        if (dir.isEmpty())
            return {};
        // Static previews of the languages with their own folder lie in S/, so number 12 as a
        // static GIF in ENGLISH is video/SAnimination/English/S/12.gif. FRANCAIS shares video/ and
        // keeps Ani_Static/.
        if (dir != u"video/")
            staticDir = QStringLiteral("S/");
    }
    const QString ext = format == PreviewFormat::Gif ? QStringLiteral(".gif") : QStringLiteral(".swf");
    return folder.file(dir + (isStatic ? staticDir : QString()) + QString::number(number) + ext);
}

namespace {
QString positionPath(const AppState& state, bool isStatic, int position, PreviewFormat format)
{
    // Position 0, a negative one or one past the list gives an empty path instead of an index
    // outside the list.
    if (position < 1 || position > int(state.animations.enabled.size()))
        return {};
    return previewFile(state.folder, state.language, state.animations.languageAnimations,
                       state.animations.enabled[size_t(position - 1)], isStatic, format);
}
} // namespace

QString swfPath(const AppState& state, bool isStatic, int position)
{
    return positionPath(state, isStatic, position, PreviewFormat::Swf);
}

QString gifPath(const AppState& state, bool isStatic, int position)
{
    return positionPath(state, isStatic, position, PreviewFormat::Gif);
}

int trackBarPosition(int kind, int code)
{
    // Kind 0 takes the same codes as gifSpeedPercent() and runs backwards, code 1 being position
    // 5. Any other kind runs forwards, code 1 being position 1 and code 9 position 5. A code
    // outside its table gives 0, which is not a track bar position.
    if (kind == 0) {
        switch (code) {
        case 1:
            return 5;
        case 2:
            return 4;
        case 3:
            return 3;
        case 5:
            return 2;
        case 7:
            return 1;
        default:
            return 0;
        }
    }
    switch (code) {
    case 1:
        return 1;
    case 3:
        return 2;
    case 5:
        return 3;
    case 7:
        return 4;
    case 9:
        return 5;
    default:
        return 0;
    }
}

// The percentage falls as the code rises: code 1 gives 305 and code 7 gives 70. An unlisted code
// gives 0, which callers must not take for a real speed.
int gifSpeedPercent(int speedCode)
{
    switch (speedCode) {
    case 1:
        return 305;
    case 2:
        return 203;
    case 3:
        return 153;
    case 5:
        return 101;
    case 7:
        return 70;
    default:
        return 0;
    }
}

} // namespace animation

IniFile::Loaded TAnmiConfigIniOptions::loadFromFile(const QString& path)
{
    const auto read = IniFile::read(path);
    // The values are replaced even when the read failed, so the earlier ones do not survive a
    // failure; the result still reports the error.
    values = AnimationPackageConfig::read(read.value());
    return read.ok() ? IniFile::Loaded::success() : IniFile::Loaded::failure(read.error(), read.message());
}

IniFile::Saved TAnmiConfigIniOptions::saveToFile(const QString& path) const
{
    IniFile ini(path);
    const QString setting = QStringLiteral("setting");
    const QString country = QStringLiteral("Country");
    ini.writeInteger(setting, QStringLiteral("StaticFrame"), values.StaticFrame);
    ini.writeInteger(setting, QStringLiteral("MirrorID"), values.MirrorID);
    ini.writeString(country, QStringLiteral("ENGLISH"), values.english);
    ini.writeString(country, QStringLiteral("FRANCAIS"), values.francais);
    ini.writeString(country, QStringLiteral("ITALIANO"), values.italiano);
    ini.writeString(country, QStringLiteral("NEDERLANDS"), values.nederlands);
    return ini.save();
}

} // namespace velcrest

namespace velcrest::animation {

QStringList readNames(const ProgramFolder& folder)
{
    const IniFile ini(folder.tiaopingIni());
    QStringList names;
    // Animation names are numbered from 1, so the name of number n ends up at index n - 1.
    for (int n = 1; n <= tiaoping::kAnimationNames; ++n)
        names << tiaoping::animationName(ini, n);
    return names;
}

bool saveNames(AppState& state, const QStringList& names)
{
    const QString path = state.folder.tiaopingIni();
    if (!IniFile::makeWritable(path))
        return false;
    IniFile ini(path);
    // Names beyond kAnimationNames are ignored, and a shorter list leaves the remaining stored
    // names untouched.
    const int n = std::min<int>(names.size(), tiaoping::kAnimationNames);
    for (int i = 0; i < n; ++i)
        tiaoping::setAnimationName(ini, i + 1, names[i]);
    // state.animations.names changes only after a successful save, so a failure leaves the names
    // in memory as they were.
    if (!ini.save().ok())
        return false;
    // The list stays one name per enabled animation: a position beyond them
    // would make an item the crosses cannot play.
    QStringList shown;
    for (size_t i = 0; i < state.animations.enabled.size(); ++i) {
        const int at = int(i);
        // With three enabled animations and two names given, the first two take the new names and
        // the third keeps its old one, or gets an empty one if it had none.
        shown << (at < n ? names[at] : at < state.animations.names.size() ? state.animations.names[at] : QString());
    }
    state.animations.names = shown;
    return true;
}

} // namespace velcrest::animation
