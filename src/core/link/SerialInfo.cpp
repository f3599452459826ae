/*
 * Turns the leading characters of a serial into a panel code, a family number and bitmap sizes,
 * and lists serials from the .ini names of a folder. Nothing is kept between calls. For a bitmap
 * the functions chain: panelTypeCode gives the code, itemChunkLength its chunk size, panelRows the
 * rows.
 */
#include "core/link/SerialInfo.h"

#include "core/config/ProgramFolder.h"

#include <QDir>

#include <QStringList>

namespace velcrest::link {

namespace {

// Letter pairs that stand for a model family in the first two characters.
struct PrefixGroup {
    const char* prefixes;
    const char* family;
};
const PrefixGroup kPrefixGroups[] = {
    {"AF BF CF DF EF FF GF HF JF KF", "FP"},
    {"AG BG CG DG EG FG GG HG JG KG SL", "GB"},
    {"AH BH CH DH EH FH GH HH JH KH", "HD"},
    {"AL BL CL DL EL FL GL HL JL KL", "LD"},
};

// The length does not change, so callers can cut the result afterwards: AG2 becomes GB2. An
// unlisted pair comes back as it was.
QString replacePrefixFamily(QString s)
{
    const QString p = s.left(2);
    if (p.size() < 2)
        return s;
    for (const PrefixGroup& g : kPrefixGroups) {
        const QStringList list = QString::fromLatin1(g.prefixes).split(u' ');
        if (list.contains(p))
            return s.replace(p, QString::fromLatin1(g.family));
    }
    return s;
}

} // namespace

QString panelTypeCode(const QString& serial)
{
    QString s = serial;
    if (s.contains(u'T')) {
        // The first pair found decides; the others are left alone.
        static const char* const kPairs[][2] = {{"RT", "LD"}, {"FT", "FP"}, {"GT", "LD"}, {"LT", "LD"}, {"HT", "HD"}};
        for (const auto& pair : kPairs) {
            const QString from = QString::fromLatin1(pair[0]);
            if (s.contains(from)) {
                s.replace(from, QString::fromLatin1(pair[1]));
                break;
            }
        }
    }
    // RT1 is LD1 by now; LD is no listed prefix, so it stays.
    return replacePrefixFamily(s).left(3);
}

int crossFamily(const QString& serial)
{
    // No T pairs are swapped here, which is why the lists below hold RT0 or HT1 as they stand.
    const QString code = replacePrefixFamily(serial).left(3);
    // Every string contains the empty one, so an empty serial would otherwise match the first list
    // and give 0.
    if (code.isEmpty())
        return 3;
    if (QStringLiteral("FP0FP1FP2FP3FT0").contains(code))
        return 0;
    if (QStringLiteral("GB0GB1").contains(code))
        return 1;
    if (QStringLiteral("LD0LD1LD2LD3LD5 HD1HD2HD3HD4 GB2GB3 CF0 888 LT0LT1HT1HT2HT3HT4 RT0RT1GT0GT1").contains(code))
        return 2;
    return 3;
}

int itemChunkLength(const QString& panelCode)
{
    if (panelCode.startsWith(QStringLiteral("HD")))
        return 216;
    if (panelCode == QStringLiteral("LD5"))
        return 384;
    return 96;
}

int panelRows(int chunkLength)
{
    switch (chunkLength) {
    case 216:
        return 24;
    case 384:
        return 32;
    default:
        return 16;
    }
}

QStringList enrolledSerials(const ProgramFolder& folder)
{
    QStringList out;
    const QStringList files = QDir(folder.regeditDir()).entryList({QStringLiteral("*.ini")}, QDir::Files, QDir::Name);
    for (const QString& f : files) {
        // The names are sorted, so the cut drops the last ones.
        if (out.size() == 61)
            break;
        out << f.left(10);
    }
    return out;
}

} // namespace velcrest::link
