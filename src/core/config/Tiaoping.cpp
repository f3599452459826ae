/*
 * Reads the parts of tiaoping.ini that are numbered lists rather than single keys: animation
 * names, the table of enabled animations and the effect names. Nothing is cached, so each call
 * reflects the IniFile it is given.
 */
#include "core/config/Tiaoping.h"

namespace velcrest::tiaoping {

QString animationName(const IniFile& ini, int n)
{
    return ini.readString(QStringLiteral("name"), QStringLiteral("n%1").arg(n), QStringLiteral("Animation %1").arg(n));
}

void setAnimationName(IniFile& ini, int n, const QString& name)
{
    ini.writeString(QStringLiteral("name"), QStringLiteral("n%1").arg(n), name);
}

AnimationTable readAnimationTable(const IniFile& ini)
{
    std::vector<int> numbers;
    const QStringList lines = ini.sectionValues(QStringLiteral("Animination"));
    // The first line holds the total, whatever it is called.
    for (int i = 1; i < lines.size(); ++i) {
        const QString& line = lines[i];
        if (!line.endsWith(u'1'))
            continue;
        const int eq = line.indexOf(u'=');
        // The number sits between a nine-character prefix and the "=": in "animation12=1" the "="
        // is at 11, so mid(9, 2) gives "12".
        const QString digits = eq > 9 ? line.mid(9, eq - 9) : QString();
        bool ok = !digits.isEmpty();
        // toInt alone would also take a sign or spaces; it is still needed afterwards to refuse a
        // number too large for int.
        for (QChar c : digits)
            ok = ok && c >= u'0' && c <= u'9';
        const int number = ok ? digits.toInt(&ok) : 0;
        if (!ok)
            return AnimationTable::partial(std::move(numbers), TableStatus::BadLine, line);
        numbers.push_back(number);
    }
    return AnimationTable::success(std::move(numbers));
}

QStringList animationChooserEntries(const std::vector<int>& numbers)
{
    QStringList out;
    // Entries count positions, not animation numbers: {4, 9} gives 1 and 2.
    for (size_t i = 0; i < numbers.size(); ++i)
        out << QStringLiteral("Animination %1").arg(i + 1);
    return out;
}

EffectLists readEffectLists(const IniFile& ini)
{
    EffectLists lists;
    lists.exit << read(ini, kModeNo);
    const int count = read(ini, kModeCount);
    const QString section = QStringLiteral("mode");
    // exit already holds the "no" name, so mode k is entry[k - 1] but exit[k].
    for (int k = 1; k <= count && k <= 255; ++k) {
        const QString key = QStringLiteral("mode%1").arg(k);
        lists.entry << ini.readString(section, key, QStringLiteral("Arrivée%1").arg(k));
        lists.exit << ini.readString(section, key, QStringLiteral("Départ%1").arg(k));
    }
    return lists;
}

} // namespace velcrest::tiaoping
