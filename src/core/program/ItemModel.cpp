/*
 * Holds the rules of program items and the operations that change the programs in the shared
 * state. The item functions are pure conversions between codes, sizes, captions and file names;
 * the program functions use them to edit slots. A new item is written into the slot just past the
 * committed ones and marked pending, and joins the program only when a commit raises the count.
 * Date windows live in one separate set indexed by slot, so each reordering has to move them along
 * with the items. Unsaved changes are found by comparing a serialised snapshot with the present
 * contents.
 */
#include "core/program/ItemModel.h"

#include "core/state/AppState.h"
#include "core/config/ProgramFolder.h"

#include <QDataStream>
#include <QImage>
#include <QRegularExpression>
#include <utility>

namespace velcrest {

namespace item {

// Every code without a case of its own counts as an animation, even one at or above
// kAnimationTypeLimit. The way back through typeCodeOf is therefore lossy: an animation's code
// comes from its list position, not from its kind.
TLedProgram kindOf(int typeCode)
{
    switch (typeCode) {
    case kTypeDate:
        return TLedProgram::mbdate;
    case kTypeTime:
        return TLedProgram::mbtime;
    case kTypeTemperature:
        return TLedProgram::mbtemp;
    case kTypeText:
        return TLedProgram::mbtext;
    case kTypeText2:
        return TLedProgram::mbtext2;
    default:
        return TLedProgram::mbAnimation;
    }
}

int typeCodeOf(TLedProgram kind)
{
    switch (kind) {
    case TLedProgram::mbdate:
        return kTypeDate;
    case TLedProgram::mbtime:
        return kTypeTime;
    case TLedProgram::mbtemp:
        return kTypeTemperature;
    case TLedProgram::mbtext:
        return kTypeText;
    case TLedProgram::mbtext2:
        return kTypeText2;
    default:
        return 0;
    }
}

bool isTextType(int typeCode)
{
    return typeCode == kTypeText || typeCode == kTypeText2;
}

QString shownText(const TheAnimationData& d)
{
    if (!isTextType(d.nameint))
        return {};
    // Works on a copy because replace edits in place. simplified() also removes the CR of a
    // two-line text: "AB", CR, LF, "CD" becomes "AB / CD".
    return QString(d.datastring).replace(u'\n', QStringLiteral(" / ")).simplified();
}

bool countsAsAnimation(int typeCode)
{
    return typeCode < kAnimationTypeLimit;
}

bool staticTheAnimationWay(int typeCode)
{
    return typeCode < kStaticAnimationLimit;
}

int effectCodeOfIndex(int index)
{
    if (index < 0)
        return 0;
    // Codes run one ahead of the index up to here: 15 gives 16, 16 and 17 both give 18, and 18
    // gives 19.
    if (index == 16 || index == 17)
        return 18;
    return index + 1;
}

int effectIndexOfCode(int code)
{
    // Two indices share code 18, so the lower one is returned; index 17 does not survive a round
    // trip. Code 0 falls through to -1, no entry.
    if (code == 18)
        return 16;
    return code - 1;
}

namespace {
// Speeds fall as the position rises: position 1 stores 7 and position 5 stores 1. Values between
// the entries, such as 4 or 6, have no position and give -1.
constexpr int kSpeeds[5] = {7, 5, 3, 2, 1};
constexpr int kPauses[5] = {1, 3, 5, 7, 9};

int lookup(const int (&table)[5], int position)
{
    return position >= 1 && position <= 5 ? table[position - 1] : -1;
}
int reverse(const int (&table)[5], int value)
{
    // No value occurs twice in a table, so the first match is the only one, and lookup and reverse
    // undo each other for positions 1 to 5.
    for (int i = 0; i < 5; ++i)
        if (table[i] == value)
            return i + 1;
    return -1;
}
} // namespace

int speedOfPosition(int position)
{
    return lookup(kSpeeds, position);
}
int positionOfSpeed(int speed)
{
    return reverse(kSpeeds, speed);
}
int pauseOfPosition(int position)
{
    return lookup(kPauses, position);
}
int positionOfPause(int pause)
{
    return reverse(kPauses, pause);
}

namespace {
struct SizeRule {
    int fontsize;
    std::uint8_t sizeClass;
};
// Every kind first, then the text kinds, which override 9, 12 and 16.
constexpr SizeRule kAnyKind[] = {{0, 0}, {9, 32}, {12, 48}, {16, 64}};
// 14 and 16 share class 144, so the font size cannot be told from the class alone.
constexpr SizeRule kTextKinds[] = {{8, 80}, {9, 96}, {10, 112}, {12, 128}, {14, 144}, {16, 144}, {17, 160}};
// Text size list entries 0..3 and "nothing chosen".
constexpr SizeChoice kTextSizes[] = {{96, 9}, {128, 12}, {144, 16}, {160, 17}};
constexpr SizeChoice kNoTextSize{80, 8};
// Indexed by the class divided by 16: 96 is 6 and gives entry 0, 128 is 8 and gives entry 1.
// Classes 80 and 112 have no list entry and give -1. This must stay in step with kTextSizes.
constexpr int kTextEntryOfHighBits[16] = {-1, -1, -1, -1, -1, -1, 0, -1, 1, 2, 3, -1, -1, -1, -1, -1};
constexpr SizeChoice kClockSizes[] = {{32, 9}, {48, 12}, {64, 16}};

// Leaves `c` alone when no row has the font size, which is how the current class survives an
// unlisted size.
template <size_t N>
void applyRule(const SizeRule (&rules)[N], int fontsize, std::uint8_t& c)
{
    for (const SizeRule& r : rules)
        if (r.fontsize == fontsize)
            c = r.sizeClass;
}
} // namespace

std::uint8_t sizeClassFromFontSize(int typeCode, int fontsize, std::uint8_t current)
{
    std::uint8_t c = current;
    applyRule(kAnyKind, fontsize, c);
    // The order matters, as the later pass wins: 12 first gives 48, which a text then replaces by
    // 128, while a date keeps 48. A text with size 11 matches neither table and keeps `current`.
    if (isTextType(typeCode))
        applyRule(kTextKinds, fontsize, c);
    return c;
}

SizeChoice textSize(int entry)
{
    return entry >= 0 && entry < 4 ? kTextSizes[entry] : kNoTextSize;
}

int textSizeEntry(std::uint8_t sizeClass)
{
    // Shifting an 8-bit class right by 4 leaves 0 to 15, so the index always fits the 16 entries.
    return kTextEntryOfHighBits[sizeClass >> 4];
}

SizeChoice clockSize(int button)
{
    // Any button other than 0 and 2 counts as medium, here and in clockShowlab, so the two agree
    // on an unknown button.
    return kClockSizes[button == 0 ? 0 : button == 2 ? 2 : 1];
}

std::uint8_t clockShowlab(int button, bool crossOption)
{
    // The size numbers 2, 3 and 4 are the high halves of classes 32, 48 and 64. Medium with the
    // cross option gives 0x31, the value createItem stores for clock items.
    const int size = button == 0 ? 2 : button == 2 ? 4 : 3;
    return std::uint8_t((size << 4) | (crossOption ? 1 : 0));
}

CaptionParts splitCaption(const QString& caption)
{
    CaptionParts p;
    // Only the first colon separates, so a label may contain colons itself. "15/3 To 2/4
    // 12:Texte.3" splits into prefix "15/3 To 2/4  ", number "12" and label "Texte.3".
    const qsizetype colon = caption.indexOf(u':');
    const QString head = colon < 0 ? caption : caption.left(colon);
    p.label = colon < 0 ? QString() : caption.mid(colon + 1);
    const qsizetype gap = head.lastIndexOf(QStringLiteral("  "));
    if (gap >= 0) {
        // Both blanks stay with the prefix, so joinCaption can put the parts together without
        // adding any. Single blanks inside the prefix do not split it.
        p.prefix = head.left(gap + 2);
        p.number = head.mid(gap + 2);
    } else {
        p.number = head;
    }
    return p;
}

QString joinCaption(const CaptionParts& parts)
{
    // The colon is added unconditionally: a caption that had none comes back with one at its end.
    return parts.prefix + parts.number + u':' + parts.label;
}

QString shownCaption(const TheAnimationData& d, const QStringList& kindNames, const QStringList& animationNames)
{
    CaptionParts parts = splitCaption(d.caption);
    // Returned as stored, because joining the parts again would add a colon.
    if (!d.caption.contains(u':'))
        return d.caption;
    const TLedProgram kind = kindOf(d.nameint);
    // Animation codes count from 1 and the name list from 0. value() gives an empty string for an
    // index outside the list, which the next test turns into the stored caption.
    QString name = kind == TLedProgram::mbAnimation ? animationNames.value(d.nameint - 1) : kindNames.value(int(kind));
    if (name.trimmed().isEmpty())
        return d.caption;
    if (isTextType(d.nameint)) {
        // "Texte.3" or, in the standby program, "Texte_3".
        static const QRegularExpression number(QStringLiteral("[._][0-9]+$"));
        const QRegularExpressionMatch m = number.match(parts.label);
        if (m.hasMatch())
            name += m.captured();
    }
    parts.label = name;
    return joinCaption(parts);
}

QString makeCaption(int position, const QString& label)
{
    return QString::number(position) + u':' + label;
}

QString renumberCaption(const QString& caption, int position)
{
    // Only the number before the colon changes: "3:Texte.2" moved to position 2 becomes
    // "2:Texte.2".
    CaptionParts p = splitCaption(caption);
    p.number = QString::number(position);
    return joinCaption(p);
}

QString withDatePrefix(const QString& caption, const QString& prefix)
{
    CaptionParts p = splitCaption(caption);
    p.prefix = prefix;
    return joinCaption(p);
}

QString datePrefix(QDate first, QDate last)
{
    // The two blanks at the end are what splitCaption looks for; without them the prefix would be
    // taken as part of the number.
    return QStringLiteral("%1/%2 To %3/%4  ").arg(first.day()).arg(first.month()).arg(last.day()).arg(last.month());
}

QString textLabel(ProgramSelector programSelector, bool twoLine, int k)
{
    const QChar sep = isStandby(programSelector) ? u'_' : u'.';
    return (twoLine ? QStringLiteral("Text2") : QStringLiteral("Texte")) + sep + QString::number(k);
}

QString baseBitmapName(const QString& label, int counter)
{
    return label + u'_' + QString::number(counter) + QStringLiteral(".bmp");
}

QString bitmapSetFile(const QString& dirstr, const QString& code)
{
    // Accepts either kind of separator. With none, lastIndexOf gives -1, the folder part is empty
    // and the whole string is the name. "p/Text2.1_7.bmp" with code GB0 becomes
    // "p/Text2.1_7_GB0.bmp".
    const qsizetype slash = qMax(dirstr.lastIndexOf(u'/'), dirstr.lastIndexOf(u'\\'));
    const QString dir = dirstr.left(slash + 1);
    QString name = dirstr.mid(slash + 1);
    name.chop(qMin<qsizetype>(4, name.size()));
    return dir + name + u'_' + code + QStringLiteral(".bmp");
}

QStringList panelCodes()
{
    return {QStringLiteral("LD0"), QStringLiteral("LD1"), QStringLiteral("GB0"), QStringLiteral("GB1"),
            QStringLiteral("HD1"), QStringLiteral("HD2"), QStringLiteral("HD3"), QStringLiteral("HD4"),
            QStringLiteral("CF0"), QStringLiteral("LD5"), QStringLiteral("FP0")};
}

QStringList pictureCodesWritten()
{
    return {QStringLiteral("LD0"), QStringLiteral("LD1"), QStringLiteral("GB0"), QStringLiteral("GB1"),
            QStringLiteral("HD1"), QStringLiteral("HD2"), QStringLiteral("HD3"), QStringLiteral("HD4"),
            QStringLiteral("LD5"), QStringLiteral("FP0")};
}

} // namespace item

namespace program {

ProgramSlots& slotsOf(AppState& state, ProgramSelector selector)
{
    return state.programs.all[size_t(programIndex(selector))];
}

const ProgramSlots& slotsOf(const AppState& state, ProgramSelector selector)
{
    return state.programs.all[size_t(programIndex(selector))];
}

int itemLimit(ProgramSelector selector)
{
    return isStandby(selector) ? kMaxStandbyItems : kMaxNormalItems;
}

int animationLimit(const AppState& state, ProgramSelector selector)
{
    return isStandby(selector) ? state.animations.specialTotal : state.animations.total;
}

int animationCount(const ProgramSlots& program)
{
    int n = 0;
    // Runs over committed slots only, so a pending animation is not counted; the second bound
    // keeps a count above kSlots from reading past the slots.
    for (int i = 0; i < program.count && i < kSlots; ++i)
        if (item::countsAsAnimation(program.items[size_t(i)].nameint))
            ++n;
    return n;
}

bool animationAllowed(const AppState& state, ProgramSelector selector)
{
    // Strictly less, as there must be room for one more: with a limit of 10, nine committed
    // animations allow another and ten do not.
    return animationCount(slotsOf(state, selector)) < animationLimit(state, selector);
}

namespace {

// Every field that moves with an item; GBHDarray stays with its slot.
void exchangeItems(TheAnimationData& a, TheAnimationData& b)
{
    // The first swap exchanges whole records, the second hands each slot its own GBHDarray back. A
    // field added to the record therefore moves with its item by default.
    std::swap(a, b);
    std::swap(a.GBHDarray, b.GBHDarray);
}

void moveItemDown(const TheAnimationData& from, TheAnimationData& to)
{
    // Saved first because the assignment overwrites the whole record.
    const std::int32_t family = to.GBHDarray;
    to = from;
    to.GBHDarray = family;
}

bool writeBlackBitmap(const QString& path)
{
    QImage image(48, 16, QImage::Format_RGB32);
    image.fill(Qt::black);
    return image.save(path, "BMP");
}

} // namespace

// Fills the slot at index `count` without raising the count, so a second call before a commit
// overwrites the same pending item. Both refusals come before the first write and leave the slot
// untouched.
CreateResult createItem(AppState& state, ProgramSelector selector, const NewItem& request)
{
    ProgramSlots& p = slotsOf(state, selector);
    const int slot = p.count;
    // The standby limit is not tested here but in commitItem: a seventh standby item can be
    // pending, yet cannot join the program. The kSlots test keeps the index inside the array for
    // both programs.
    if ((!isStandby(selector) && slot >= kMaxNormalItems) || slot >= kSlots)
        return CreateResult::failure(CreateStatus::ProgramFull);
    // Positions 0 to 199 become codes 1 to 200, which stay below kAnimationTypeLimit and fit the
    // 8-bit cast below.
    if (request.kind == TLedProgram::mbAnimation &&
        (request.animationIndex < 0 || request.animationIndex >= kAnimationTypeLimit - 1))
        return CreateResult::failure(CreateStatus::BadAnimation);
    // The slot is not reset, so a field that the chosen kind does not set below keeps the value of
    // the slot's earlier occupant.
    TheAnimationData& d = p.items[size_t(slot)];
    d.Check_BB = false;
    d.GBHDarray = state.crosses.family;
    d.enabled = true;
    // Defaults for all kinds, set before the switch so that a case can override them, as the date
    // does with outspeed. Speed 3 and pause 5 are both track bar position 3.
    d.inspeed = 3;
    d.stoptime = 5;
    d.outspeed = 5;
    QString label;
    switch (request.kind) {
    case TLedProgram::mbtext:
        d.nameint = kTypeText;
        d.inmodeint = d.outmodeint = 3;
        d.fontsize = 9;
        // Class 96 with font size 9 is entry 0 of the text size list.
        d.showlab_1 = 96;
        d.Font5x7 = 0;
        d.datastring.clear();
        d.showlab = 1;
        d.fontbold = d.fontItalic = d.fontunderline = 0;
        label = item::textLabel(selector, false, p.count);
        break;
    case TLedProgram::mbtext2:
        d.nameint = kTypeText2;
        d.inmodeint = d.outmodeint = 1;
        d.Font5x7 = 1;
        d.datastring = QStringLiteral(" ");
        d.showlab = 1;
        label = item::textLabel(selector, true, p.count);
        break;
    case TLedProgram::mbAnimation:
        d.nameint = std::uint8_t(request.animationIndex + 1);
        d.inmodeint = d.outmodeint = 0;
        d.datastring = request.animationName;
        d.dirstr = request.animationPath;
        d.showlab = 0;
        label = request.animationName;
        break;
    case TLedProgram::mbdate:
        d.nameint = kTypeDate;
        d.inmodeint = 3;
        d.outmodeint = 0;
        d.outspeed = 1;
        // Font size 12, class 48 and showlab 0x31 all say medium and have to change together; the
        // low bit of showlab turns the cross option on.
        d.fontsize = 12;
        d.showlab_1 = 48;
        d.datastring = request.today.toString(QStringLiteral("dd/MM/yyyy"));
        d.showlab = 0x31;
        label = request.kindEntryName;
        break;
    case TLedProgram::mbtime:
    case TLedProgram::mbtemp:
        d.nameint = std::uint8_t(item::typeCodeOf(request.kind));
        d.inmodeint = d.outmodeint = 1;
        d.fontsize = 12;
        d.showlab_1 = 48;
        d.datastring = request.kind == TLedProgram::mbtime ? QStringLiteral("12:30") : QStringLiteral("25°C ");
        d.showlab = 0x31;
        label = request.kindEntryName;
        break;
    }
    // Drops the path an earlier occupant may have left; text items get a new one below.
    if (request.kind != TLedProgram::mbAnimation)
        d.dirstr.clear();
    d.caption = item::makeCaption(slot + 1, label);
    p.pending = true;
    if (item::isTextType(d.nameint)) {
        // Raised before the name is built and not taken back when the write fails, so a later text
        // item gets another number. Both programs draw on the same counter.
        ++state.programs.pictureCounter;
        d.dirstr = state.folder.file(item::baseBitmapName(label, state.programs.pictureCounter));
        // The item is already pending here and stays so, with dirstr naming the bitmap that could
        // not be written.
        if (!writeBlackBitmap(d.dirstr))
            return CreateResult::partial({slot}, CreateStatus::BitmapFailed, d.dirstr);
    }
    return CreateResult::success({slot});
}

bool commitItem(AppState& state, ProgramSelector selector)
{
    ProgramSlots& p = slotsOf(state, selector);
    // The normal program still takes an item at a count of 43 and refuses at 44. A refused item
    // stays pending until it is discarded or the program is edited.
    if (!p.pending || p.count >= itemLimit(selector))
        return false;
    ++p.count;
    p.pending = false;
    return true;
}

void discardPending(AppState& state, ProgramSelector selector)
{
    // Clears only the mark; the slot's contents remain until the next createItem writes over them.
    slotsOf(state, selector).pending = false;
}

bool deleteItem(AppState& state, ProgramSelector selector, int row)
{
    ProgramSlots& p = slotsOf(state, selector);
    // A pending item sits at index `count`, which would point to another slot once the count
    // drops. It is discarded even when the row turns out to be invalid.
    p.pending = false;
    if (row < 0 || row >= p.count)
        return false;
    // Must run upwards, so that each slot is read before it is overwritten: deleting row 1 of 4
    // copies slot 2 to 1, then 3 to 2.
    for (int s = row; s + 1 < p.count; ++s) {
        moveItemDown(p.items[size_t(s + 1)], p.items[size_t(s)]);
        // The caption arrived with its old number, so this has to follow the move. Captions count
        // from 1, hence s + 1 for slot s.
        p.items[size_t(s)].caption = item::renumberCaption(p.items[size_t(s)].caption, s + 1);
        state.programs.dateWindows.copyWindow(s + 1, s);
    }
    --p.count;
    return true;
}

bool moveItem(AppState& state, ProgramSelector selector, int row, int delta)
{
    ProgramSlots& p = slotsOf(state, selector);
    const int other = row + delta;
    // Only neighbouring committed rows are exchanged; a pending item lies past the last row and
    // cannot be reached.
    if ((delta != 1 && delta != -1) || row < 0 || row >= p.count || other < 0 || other >= p.count)
        return false;
    TheAnimationData& a = p.items[size_t(row)];
    TheAnimationData& b = p.items[size_t(other)];
    exchangeItems(a, b);
    // The numbers belong to the rows; the rest of each caption went with its item.
    item::CaptionParts ca = item::splitCaption(a.caption);
    item::CaptionParts cb = item::splitCaption(b.caption);
    // The exchange carried whole captions, so the numbers are swapped back: "1:A" and "2:B" are
    // "2:B" and "1:A" after it, and end as "1:B" and "2:A".
    std::swap(ca.number, cb.number);
    a.caption = item::joinCaption(ca);
    b.caption = item::joinCaption(cb);
    state.programs.dateWindows.swapWindows(row, other);
    return true;
}

// Serialises the count and then each committed item with its date window, for comparison byte by
// byte. A change is noticed only in a field written here: dirstr, showlab_1 and GBHDarray are left
// out, so altering one of them alone still counts as kept. A new field the user can edit has to be
// added.
QByteArray contents(const ProgramSlots& program, const TheDateAndTime& windows)
{
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    s << qint32(program.count);
    for (int i = 0; i < program.count && i < kSlots; ++i) {
        const TheAnimationData& d = program.items[size_t(i)];
        // Not outmodeint: a send and a save set it from other fields (the entry
        // effect, the picture counter); the user never changes it alone.
        s << d.inmodeint << d.inspeed << d.stoptime << d.outspeed << d.nameint << d.showlab << d.Check_BB
          << d.datastring << d.fontItalic << d.fontbold << d.fontunderline << d.fontsize << d.Font5x7 << d.caption
          << d.enabled << windows.flag[size_t(i)] << windows.dates[size_t(i)] << windows.datee[size_t(i)];
        // Raw bytes carry no length in front; a fixed 14 per item keeps the layout the same in
        // both snapshots.
        s.writeRawData(reinterpret_cast<const char*>(windows.date_time[size_t(i)].data()), 14);
    }
    return out;
}

void markKept(ProgramSlots& program, const TheDateAndTime& windows)
{
    program.kept = contents(program, windows);
}

bool isKept(const ProgramSlots& program, const TheDateAndTime& windows)
{
    // An empty program counts as kept whatever the snapshot holds, since closing would lose no
    // items.
    return program.count == 0 || program.kept == contents(program, windows);
}

// Slots are not wiped, only put out of reach by the zero count, and the kept snapshot is not
// renewed.
void clearProgram(AppState& state, ProgramSelector selector, int lastFlagSlot)
{
    ProgramSlots& p = slotsOf(state, selector);
    p.count = 0;
    p.pending = false;
    state.programs.dateWindows.clearFlags(0, lastFlagSlot);
}

bool copyTimeWindow(AppState& state, ProgramSelector selector, int from, int to)
{
    ProgramSlots& p = slotsOf(state, selector);
    if (from < 0 || from >= p.count || to < 0 || to >= p.count)
        return false;
    state.programs.dateWindows.copyWindow(from, to);
    // The caption has to follow the window. When row `from` has no prefix this is empty, and the
    // prefix of row `to` is removed; its number and label stay.
    const QString prefix = item::splitCaption(p.items[size_t(from)].caption).prefix;
    p.items[size_t(to)].caption = item::withDatePrefix(p.items[size_t(to)].caption, prefix);
    return true;
}

} // namespace program

} // namespace velcrest
