/*
 * Converts one program between its slots in memory and a 36-field table with one record per item.
 * Saving takes brightness and schedule from tiaoping.ini, stamps the program with the table-wide
 * values, builds the table and writes it; opening reads the file, checks it before changing
 * anything, swaps the result into the shared state and then puts brightness and schedule back into
 * the settings. Records run from the highest slot down to slot 0, so the first record's index
 * gives the item count. The history functions share both paths but keep just the last part of the
 * name given.
 */
#include "core/program/ProgramTable.h"

#include "core/config/IniFile.h"
#include "core/config/Tiaoping.h"
#include "core/program/ItemEditing.h"
#include "core/program/ItemModel.h"
#include "core/render/LedBitmap.h"
#include "core/settings/Schedule.h"
#include "core/render/TextRenderPass.h"
#include "core/state/AppState.h"
#include "core/config/ProgramFolder.h"
#include "core/render/PainBmp.h"
#include "core/render/PanelType.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <algorithm>

namespace velcrest {

namespace programtable {

namespace {

using paradox::Field;
using paradox::FieldType;

// buildTable() and readTable() index the list from item::pictureCodesWritten() up to this number,
// so that list must hold at least ten codes.
constexpr int kPictures = 10;
// Width in bytes of the long text fields; longer text is cut when the table is encoded.
constexpr int kAlphaLong = 200;

// Positions in a record as buildTable() fills it. The order must match makeFields() entry for
// entry, because readTable() also uses a value as the index into fields(). The ten pictures take
// 17 to 26, cTimeSect follows at 27 and cCount comes out as 36.
enum Column {
    cIndex,
    cCaption,
    cText,
    cDirtext,
    cInmode,
    cOutmode,
    cInspeed,
    cStoptime,
    cOutspeed,
    cTime,
    cName,
    cShowlab,
    cFontsize,
    cFontbold,
    cFontitalic,
    cFontunderline,
    cFont5x7,
    cPicture1,
    cTimeSect = cPicture1 + kPictures,
    cBright,
    cFlag,
    cDateTime,
    cDates,
    cDatee,
    cCtimeflag,
    cIsyesorno,
    cGbHdId,
    cCount
};

// Lists the fields in the order of Column. The number given with an alpha field is its width in
// bytes; a Long takes 4.
QList<Field> makeFields()
{
    auto alpha = [](const char* n, int size) { return Field{QString::fromLatin1(n), FieldType::Alpha, size}; };
    auto integer = [](const char* n) { return Field{QString::fromLatin1(n), FieldType::Long, 4}; };
    QList<Field> f{alpha("index", 2),   alpha("caption", 50), alpha("text", kAlphaLong), alpha("dirtext", kAlphaLong),
                   integer("inmode"),   integer("outmode"),   integer("inspeed"),        integer("stoptime"),
                   integer("outspeed"), alpha("time", 1),     alpha("name", 4),          integer("showlab"),
                   integer("fontsize"), integer("fontbold"),  integer("fontitalic"),     integer("fontunderline"),
                   integer("Font5x7")};
    // A picture field holds a 10-byte reference and no leading picture bytes, so the pictures
    // themselves go to the blob file.
    for (int k = 1; k <= kPictures; ++k)
        f.push_back(Field{QStringLiteral("Picture%1").arg(k), FieldType::Graphic, 10});
    f.push_back(alpha("TimeSect", kAlphaLong));
    f.push_back(integer("Bright"));
    f.push_back(integer("flag"));
    f.push_back(alpha("date_time", kAlphaLong));
    f.push_back(alpha("dates", kAlphaLong));
    f.push_back(alpha("datee", kAlphaLong));
    f.push_back(integer("Ctimeflag"));
    f.push_back(Field{QStringLiteral("isyesorno"), FieldType::Logical, 1});
    f.push_back(integer("GB_HDID"));
    return f;
}

} // namespace

// Encodes the picture in memory through a QBuffer, so a placeholder is at hand even when no file
// on disk can be read.
QByteArray builtInPlaceholder()
{
    QImage image(1, 1, QImage::Format_RGB32);
    image.fill(Qt::black);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

namespace {

// The bytes of a BMP file that loads as a picture, else empty.
QByteArray loadPicture(const QString& path)
{
    if (path.isEmpty())
        return {};
    QFile file(path);
    // Files over 16 MiB are refused before they are read into memory.
    if (!file.open(QIODevice::ReadOnly) || file.size() > 16 * 1024 * 1024)
        return {};
    const QByteArray bytes = file.readAll();
    QImage image;
    // Decoding serves as a test; the caller gets the file's own bytes, not a re-encoded copy.
    if (!bytes.startsWith("BM") || !image.loadFromData(bytes, "BMP"))
        return {};
    return bytes;
}

// Two upper-case digits per byte, 28 characters in all: bytes 1 and 255 at the front give "01FF".
QString hexOf(const std::array<std::uint8_t, 14>& bytes)
{
    QByteArray raw(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    return QString::fromLatin1(raw.toHex().toUpper());
}

// Reverses hexOf() without failing: a short string leaves the remaining bytes at 0, and a pair
// that is not hexadecimal gives 0. In "01F" the lone last digit is ignored, so the result is 1 and
// thirteen zeros.
std::array<std::uint8_t, 14> bytesOfHex(const QString& hex)
{
    std::array<std::uint8_t, 14> out{};
    for (int i = 0; i < 14 && 2 * i + 1 < hex.size(); ++i) {
        bool ok = false;
        const int v = hex.mid(2 * i, 2).toInt(&ok, 16);
        out[size_t(i)] = ok ? std::uint8_t(v) : 0;
    }
    return out;
}

// A blank number field arrives as a null value and counts as 0, as does text that is not a number.
qint64 intOf(const QVariant& v)
{
    return v.isNull() ? 0 : v.toLongLong();
}

bool isIntegerType(FieldType t)
{
    return t == FieldType::Long || t == FieldType::Short || t == FieldType::AutoInc;
}

// Widths are not compared. Another integer type is accepted for a Long, and a plain blob for a
// picture, because readTable() converts the values itself.
bool fieldFits(const Field& ours, const Field& theirs)
{
    switch (ours.type) {
    case FieldType::Alpha:
        return theirs.type == FieldType::Alpha;
    case FieldType::Long:
        return isIntegerType(theirs.type);
    case FieldType::Graphic:
        return theirs.type == FieldType::Graphic || theirs.type == FieldType::Blob;
    default:
        return theirs.type == ours.type;
    }
}

// Keeps the counts in a failed result, which the two limit checks use to report items and limit.
Result fail(Status s, const QString& detail, Summary summary = {})
{
    return Result::failure(s, detail, std::move(summary));
}

// One panel's bitmap of a text item drawn from its stored text and font
// settings, as the editor draws it (the stored text already fits).
bool writeRenderedPanel(const TheAnimationData& d, PanelType panel)
{
    TextRenderRequest request;
    request.text = d.datastring;
    request.twoLine = d.Font5x7 == 1;
    // A font size of 0 or less falls back to kSizeSmall, and the style and the size code must use
    // the same fallback.
    request.style = effectiveStyle({editing::isBold(d), d.fontItalic != 0, d.fontunderline != 0},
                                   d.fontsize > 0 ? d.fontsize : kSizeSmall);
    request.sizeCode = d.fontsize > 0 ? d.fontsize : kSizeSmall;
    // Encoding and writing must both succeed; either failure makes readTable() report lost
    // pictures.
    const velcrest::Result<BitmapStatus, QByteArray> encoded = encodeLedBitmap(renderTextBitmap(request, panel));
    return encoded.ok() && writeBitmapFile(encoded.value(), item::bitmapSetFile(d.dirstr, panelTypeName(panel))).ok();
}

} // namespace

// Built on the first call and shared after that, so the reference stays valid until the program
// exits.
const QList<paradox::Field>& fields()
{
    static const QList<Field> f = makeFields();
    return f;
}

QString programFolder(ProgramSelector selector, int family)
{
    const QString data = isStandby(selector) ? QStringLiteral("Data2/") : QStringLiteral("Data1/");
    switch (family) {
    case 0:
        return data + QStringLiteral("FP");
    case 1:
        return data + QStringLiteral("GB");
    default:
        return data + QStringLiteral("HD");
    }
}

// Cuts at either kind of slash on each platform, so a Windows path is handled on other systems
// too. With no slash both searches give -1 and the whole name is kept; a path that ends in a slash
// gives an empty string.
QString safeFileName(const QString& storedPath)
{
    const qsizetype slash = qMax(storedPath.lastIndexOf(u'/'), storedPath.lastIndexOf(u'\\'));
    QString name = storedPath.mid(slash + 1);
    // "C:name" is relative to a drive's current folder; only the name counts.
    const qsizetype colon = name.lastIndexOf(u':');
    if (colon >= 0)
        name = name.mid(colon + 1);
    if (name == QStringLiteral(".") || name == QStringLiteral(".."))
        return {};
    return name;
}

// Fills one record per committed slot; a pending item in slot `count` is left out. The program
// itself changes as well: text items take the low byte of the counter, so a counter of -1 becomes
// 255.
paradox::Table buildTable(ProgramSlots& program, const TheDateAndTime& windows, const WriteContext& context)
{
    paradox::Table table;
    table.fields = fields();
    // A placeholder file that is missing or does not load is replaced by the built-in one, so a
    // picture field without a bitmap still gets real bytes.
    QByteArray placeholder = loadPicture(context.placeholderPath);
    if (placeholder.isEmpty())
        placeholder = builtInPlaceholder();
    const QStringList codes = item::pictureCodesWritten();
    const int count = qBound(0, program.count, kSlots);
    table.records.reserve(count);
    // The highest slot comes first: with three items the indexes run 2, 1, 0. readTable() takes
    // the item count from the first one.
    for (int s = count - 1; s >= 0; --s) {
        TheAnimationData& d = program.items[size_t(s)];
        const bool text = item::isTextType(d.nameint);
        if (text)
            d.outmodeint = std::uint8_t(context.pictureCounter & 0xFF);
        QList<QVariant> r(cCount);
        r[cIndex] = QString::number(s);
        r[cCaption] = d.caption;
        // A text emptied after it was made is kept as a blank one: "Texte" would
        // come back as words the item never had, beside its blank pictures.
        r[cText] = d.datastring.isEmpty() && !text    ? QStringLiteral("Texte")
                   : d.datastring.trimmed().isEmpty() ? QStringLiteral("NULL")
                                                      : d.datastring;
        // Falls back from the path to the text and then to "Texte". The check below asks
        // encodeText() for one byte more than the field holds, so a result of 201 bytes shows that
        // the path would be cut.
        QString dir = d.dirstr.isEmpty() ? (d.datastring.isEmpty() ? QStringLiteral("Texte") : d.datastring) : d.dirstr;
        // Only the file name is read back; keep it whole when the path is too long.
        if (paradox::encodeText(dir, kAlphaLong + 1).size() > kAlphaLong)
            dir = safeFileName(dir);
        r[cDirtext] = dir;
        r[cInmode] = d.inmodeint;
        r[cOutmode] = d.outmodeint;
        // Bit 7 carries Check_BB beside a speed below 128: speed 5 with the flag set is stored as
        // 133, and readTable() splits it again.
        r[cInspeed] = d.inspeed + (d.Check_BB ? 128 : 0);
        r[cStoptime] = d.stoptime;
        r[cOutspeed] = d.outspeed;
        // The stored sense is inverted: "0" marks an enabled item.
        r[cTime] = QString(d.enabled ? QStringLiteral("0") : QStringLiteral("1"));
        r[cName] = QString::number(d.nameint);
        r[cShowlab] = d.showlab;
        r[cFontsize] = d.fontsize;
        r[cFontbold] = d.fontbold;
        r[cFontitalic] = d.fontItalic;
        r[cFontunderline] = d.fontunderline;
        r[cFont5x7] = d.Font5x7;
        // Items that are not text get the placeholder in all ten fields; a text item gets it for
        // each panel file that does not load.
        for (int k = 0; k < kPictures; ++k) {
            QByteArray pic;
            if (text)
                pic = loadPicture(item::bitmapSetFile(d.dirstr, codes[k]));
            r[cPicture1 + k] = pic.isEmpty() ? placeholder : pic;
        }
        r[cTimeSect] = program.timeSect;
        r[cBright] = context.bright;
        r[cFlag] = windows.flag[size_t(s)];
        r[cDateTime] = hexOf(windows.date_time[size_t(s)]);
        // "NO" stands for an empty date, and readTable() turns it back into an empty string.
        r[cDates] = windows.dates[size_t(s)].isEmpty() ? QStringLiteral("NO") : windows.dates[size_t(s)];
        r[cDatee] = windows.datee[size_t(s)].isEmpty() ? QStringLiteral("NO") : windows.datee[size_t(s)];
        r[cCtimeflag] = windows.Ctimeflag;
        r[cIsyesorno] = program.isyesorno;
        // Standby records carry the family passed in the context, normal ones the value kept with
        // the item.
        r[cGbHdId] = isStandby(context.selector) ? context.currentFamily : d.GBHDarray;
        table.records.push_back(std::move(r));
    }
    return table;
}

// Checks fields, count, names and limits first, then fills copies and moves them into place at the
// end. No failure is returned once the copies are made, so a refused table leaves program, windows
// and pictureCounter as they were.
Result readTable(const paradox::Table& table, const ReadContext& context, ProgramSlots& program,
                 TheDateAndTime& windows, int& pictureCounter)
{
    // Map our columns onto the table's, whatever their order there.
    int col[cCount];
    const QList<Field>& ours = fields();
    for (int c = 0; c < cCount; ++c) {
        const std::optional<int> found = table.findField(ours[c].name);
        if (!found)
            return fail(Status::WrongFields, QStringLiteral("no field %1").arg(ours[c].name));
        col[c] = *found;
        if (!fieldFits(ours[c], table.fields[col[c]]))
            return fail(
                Status::WrongFields,
                QStringLiteral("field %1 has type %2").arg(ours[c].name, paradox::typeName(table.fields[col[c]].type)));
    }
    // A record shorter than the field list yields null values instead of an access past its end.
    auto value = [&](const QList<QVariant>& rec, int c) { return col[c] < rec.size() ? rec[col[c]] : QVariant(); };
    auto str = [&](const QList<QVariant>& rec, int c) { return value(rec, c).toString(); };

    Summary result;
    bool picturesLost = false;
    // An empty table empties the program by its count alone; slot contents, date windows and
    // pictureCounter stay. The summary reports 0 items, on which openFrom() leaves the settings
    // untouched.
    if (table.records.isEmpty()) {
        program.count = 0;
        program.pending = false;
        return Result::success();
    }
    bool ok = false;
    // The first record names the highest slot, so index 4 means five items. Records beyond those n
    // + 1 are ignored.
    const int n = str(table.records[0], cIndex).trimmed().toInt(&ok);
    if (!ok || n < 0 || n >= kSlots)
        return fail(Status::BadIndex, QStringLiteral("first index \"%1\"").arg(str(table.records[0], cIndex)));
    if (table.records.size() < n + 1)
        return fail(Status::BadRecord, QStringLiteral("index %1 but %2 records").arg(n).arg(table.records.size()));
    std::array<int, kSlots> names{};
    // Names are collected by slot, not by record: with n = 4, record 0 lands in slot 4. The range
    // 0 to 255 makes the later cast to one byte lossless.
    for (int r = 0; r <= n; ++r) {
        const int name = str(table.records[r], cName).trimmed().toInt(&ok);
        if (!ok || name < 0 || name > 255)
            return fail(Status::BadRecord,
                        QStringLiteral("record %1: name \"%2\"").arg(r + 1).arg(str(table.records[r], cName)));
        names[size_t(n - r)] = name;
    }
    // A table from a bigger program would overfill this one; it is refused whole.
    if (n + 1 > context.itemLimit) {
        Summary tooMany;
        tooMany.items = n + 1;
        tooMany.limit = context.itemLimit;
        return fail(Status::TooManyItems, QStringLiteral("%1 items, at most %2").arg(n + 1).arg(context.itemLimit),
                    tooMany);
    }
    // Counts just the first n + 1 entries, since the rest of the array is zero fill and not items.
    const int animations = int(std::count_if(names.begin(), names.begin() + n + 1,
                                             [](int name) { return item::countsAsAnimation(std::uint8_t(name)); }));
    if (animations > context.animationLimit) {
        Summary tooMany;
        tooMany.items = animations;
        tooMany.limit = context.animationLimit;
        return fail(Status::TooManyAnimations,
                    QStringLiteral("%1 animations, at most %2").arg(animations).arg(context.animationLimit), tooMany);
    }

    // Starting from copies keeps what the table does not set, such as the slots above n.
    ProgramSlots staged = program;
    TheDateAndTime stagedWindows = windows;
    int counter = pictureCounter;
    // Each stored picture goes back under its own panel; CF0, which the table
    // does not carry, is drawn again from the item's text.
    const QStringList codes = item::pictureCodesWritten();
    const QDir folder(context.programFolder);
    if (context.writePictures)
        dropPendingBitmaps(context.programFolder);
    for (int s = n; s >= 0; --s) {
        // Slot s lies in record n - s, matching the descending order that buildTable() writes.
        const QList<QVariant>& rec = table.records[n - s];
        TheAnimationData& d = staged.items[size_t(s)];
        d.caption = str(rec, cCaption);
        // A blank text comes back as a single space, however many spaces it had when it was saved.
        const QString text = str(rec, cText);
        d.datastring = text == QStringLiteral("NULL") ? QStringLiteral(" ") : text;
        // The stored folder is dropped and the name joined to the current program folder, so a
        // table made in another place refers to bitmaps here.
        const QString file = safeFileName(str(rec, cDirtext));
        d.dirstr = file.isEmpty() ? QString() : folder.filePath(file);
        // Here and in the other casts to one byte, a number outside the range keeps its low 8
        // bits, so 300 becomes 44.
        d.inmodeint = std::uint8_t(intOf(value(rec, cInmode)));
        d.outmodeint = std::uint8_t(intOf(value(rec, cOutmode)));
        const qint64 inspeed = intOf(value(rec, cInspeed));
        d.stoptime = std::uint8_t(intOf(value(rec, cStoptime)));
        d.outspeed = std::uint8_t(intOf(value(rec, cOutspeed)));
        d.showlab = std::uint8_t(intOf(value(rec, cShowlab)));
        d.fontsize = std::int32_t(intOf(value(rec, cFontsize)));
        d.fontbold = std::int32_t(intOf(value(rec, cFontbold)));
        d.fontItalic = std::int32_t(intOf(value(rec, cFontitalic)));
        d.fontunderline = std::int32_t(intOf(value(rec, cFontunderline)));
        d.Font5x7 = std::int32_t(intOf(value(rec, cFont5x7)));
        d.GBHDarray = std::int32_t(intOf(value(rec, cGbHdId)));
        const auto slot = size_t(s);
        stagedWindows.flag[slot] = std::uint8_t(intOf(value(rec, cFlag)));
        const QString dates = str(rec, cDates), datee = str(rec, cDatee);
        stagedWindows.dates[slot] = dates == QStringLiteral("NO") ? QString() : dates;
        stagedWindows.datee[slot] = datee == QStringLiteral("NO") ? QString() : datee;
        stagedWindows.date_time[slot] = bytesOfHex(str(rec, cDateTime));
        // Must follow the assignments to flag and date_time, from which the string is made.
        stagedWindows.rebuildTanswer(s);
        // Ctimeflag, isyesorno, timeSect and bright belong to the table as a whole; each pass
        // overwrites them, so slot 0, read last, decides.
        stagedWindows.Ctimeflag = std::uint8_t(intOf(value(rec, cCtimeflag)));
        staged.isyesorno = value(rec, cIsyesorno).toBool();
        staged.timeSect = str(rec, cTimeSect);
        result.bright = int(intOf(value(rec, cBright)));
        d.enabled = str(rec, cTime) == QStringLiteral("0");
        d.Check_BB = (inspeed & 0x80) != 0;
        d.inspeed = std::uint8_t(inspeed & 0x7F);
        d.nameint = std::uint8_t(names[slot]);
        // Needs nameint and fontsize of this item, so it comes after both are set.
        d.showlab_1 = item::sizeClassFromFontSize(d.nameint, d.fontsize, d.showlab_1);
        if (item::isTextType(d.nameint)) {
            // A failed bitmap does not stop the read: it sets picturesLost, and the items are
            // still taken over with status Partial.
            if (context.writePictures && !d.dirstr.isEmpty()) {
                for (int k = 0; k < kPictures; ++k) {
                    const QByteArray pic = value(rec, cPicture1 + k).toByteArray();
                    // No file is written for a panel whose picture is blank in the table or was
                    // lost with the blob file.
                    if (pic.isEmpty())
                        continue;
                    if (!writeBitmapFile(pic, item::bitmapSetFile(d.dirstr, codes[k])).ok())
                        picturesLost = true;
                }
                if (!writeRenderedPanel(d, PanelType::CF0))
                    picturesLost = true;
                if (!writePlaceholderBitmap(d.dirstr))
                    picturesLost = true;
            }
            // The slots run downwards, so the text item in the lowest slot decides the counter;
            // without a text item it keeps its old value.
            counter = int(intOf(value(rec, cOutmode)));
        }
    }
    staged.count = n + 1;
    staged.pending = false;
    // The slots are complete by now, so the caller's state changes in one go. timeSect is then
    // read from program because staged has been moved from.
    program = std::move(staged);
    windows = std::move(stagedWindows);
    pictureCounter = counter;
    result.items = n + 1;
    result.timeSect = program.timeSect;
    if (picturesLost)
        return Result::partial(std::move(result), Status::Partial,
                               QStringLiteral("some pictures could not be written"));
    return Result::success(std::move(result));
}

} // namespace programtable

bool writePlaceholderBitmap(const QString& path)
{
    return writeBitmapFile(programtable::builtInPlaceholder(), path).ok();
}

namespace {

using programtable::Result;
using programtable::Status;
using programtable::Summary;

// `keeps`: the user's own save, after which nothing is lost on closing; the
// history's snapshot of a send is not one (the send may yet fail).
Result saveTo(AppState& state, QString dbPath, bool keeps)
{
    // The open dialog lists tables by their extension.
    if (!dbPath.endsWith(QStringLiteral(".db"), Qt::CaseInsensitive))
        dbPath += QStringLiteral(".db");
    const ProgramSelector selector = concrete(state.programs.selector);
    const IniFile ini(state.folder.tiaopingIni());
    programtable::WriteContext context;
    context.selector = selector;
    const int autoFlag = tiaoping::read(ini, isStandby(selector) ? tiaoping::kSBrightAuto : tiaoping::kBrightAuto);
    const int level = tiaoping::read(ini, isStandby(selector) ? tiaoping::kSBright : tiaoping::kBright);
    // Both settings share one number: automatic 1 with level 1 gives 17, which openFrom() splits
    // with / 16 and % 16. The split holds for levels 0 to 15.
    context.bright = autoFlag * 16 + level;
    context.currentFamily = state.crosses.family;
    context.pictureCounter = state.programs.pictureCounter;
    context.placeholderPath = state.folder.file(QStringLiteral("1.bmp"));
    ProgramSlots& program = program::slotsOf(state, selector);
    // These go into the program before buildTable(), which copies them into each record. They stay
    // there even when the write fails.
    program.timeSect = schedule::sectionOf(ini, selector, QDate::currentDate());
    program.isyesorno = state.send.synchronise;
    const paradox::Table table = programtable::buildTable(program, state.programs.dateWindows, context);
    QDir().mkpath(QFileInfo(dbPath).absolutePath());
    const paradox::Result written = paradox::writeTableFile(dbPath, table);
    if (!written.ok())
        return Result::failure(written.error() == paradox::Status::DiskFull ? Status::DiskFull : Status::WriteFailed,
                               written.message());
    Summary summary;
    summary.items = int(table.records.size());
    // Reached once the file is written, so a failed save does not mark the program as kept.
    if (keeps)
        program::markKept(program, state.programs.dateWindows);
    return Result::success(summary);
}

Result openFrom(AppState& state, const QString& dbPath)
{
    paradox::Table table;
    // Lost blobs still leave this result ok, with their number in blobErrors, which is passed on
    // as Partial further down.
    const paradox::ReadResult read = paradox::readTableFile(dbPath, table);
    if (!read.ok())
        return Result::failure(read.error() == paradox::Status::OpenFailed ? Status::OpenFailed : Status::NotATable,
                               read.message());
    const ProgramSelector selector = concrete(state.programs.selector);
    programtable::ReadContext context;
    context.selector = selector;
    context.itemLimit = program::itemLimit(selector);
    context.animationLimit = program::animationLimit(state, selector);
    context.programFolder = state.folder.path();
    Result r = programtable::readTable(table, context, program::slotsOf(state, selector), state.programs.dateWindows,
                                       state.programs.pictureCounter);
    // A refused table returns here, before the settings or the kept mark are touched.
    if (!r.ok())
        return r;
    program::markKept(program::slotsOf(state, selector), state.programs.dateWindows);
    if (read->blobErrors > 0)
        r = Result::partial(std::move(r.value()), Status::Partial, read.message());
    Summary& summary = r.value();
    // An empty table carries no brightness or schedule, so the settings keep theirs.
    if (summary.items > 0) {
        IniFile ini(state.folder.tiaopingIni());
        tiaoping::write(ini, isStandby(selector) ? tiaoping::kSBrightAuto : tiaoping::kBrightAuto, summary.bright / 16);
        tiaoping::write(ini, isStandby(selector) ? tiaoping::kSBright : tiaoping::kBright, summary.bright % 16);
        // A read-only settings file keeps its brightness; the program itself is read.
        summary.settingsUnsaved = !ini.save().ok();
        // store() gets the same settings file by path, so the brightness is saved before it runs
        // and the ini object is not written after it.
        summary.schedule =
            schedule::store(state.folder.tiaopingIni(), selector, summary.timeSect, QDate::currentDate()).error();
        // The shared state takes the schedule just when it was stored, which keeps state and
        // settings alike.
        if (summary.schedule == schedule::StoreStatus::Stored)
            state.programs.timeSection = summary.timeSect;
    }
    return r;
}

} // namespace

programtable::Result saveProgramTable(AppState& state, const QString& dbPath)
{
    return saveTo(state, dbPath, true);
}

// A folder given in `name` is dropped, and the file lands directly in folderPath. The program is
// not marked as kept.
programtable::Result saveHistorySnapshot(AppState& state, const QString& folderPath, const QString& name)
{
    QString file = programtable::safeFileName(name);
    if (file.isEmpty())
        return programtable::Result::failure(Status::BadName, name);
    if (!file.endsWith(QStringLiteral(".db"), Qt::CaseInsensitive))
        file += QStringLiteral(".db");
    return saveTo(state, QDir(folderPath).filePath(file), false);
}

programtable::Result openProgramTable(AppState& state, const QString& dbPath)
{
    return openFrom(state, dbPath);
}

programtable::Result openHistorySnapshot(AppState& state, const QString& allpath)
{
    const QString file = programtable::safeFileName(allpath);
    // A path that ends in a slash has no file name left and is refused before the disk is touched.
    if (file.isEmpty())
        return programtable::Result::failure(Status::BadName, allpath);
    return openFrom(state, state.folder.file(QStringLiteral("temp/") + file));
}

} // namespace velcrest
