/*
 * Converts dates and times between the forms the program keeps them in: packed BCD bytes, ASCII
 * digits, day texts and caption prefixes. DateWindowEditor holds one date window while it is
 * edited. begin() loads it from a slot, the click and time setters change it under ordering rules,
 * and apply() writes it back, so begin() has to run first. The days are clamped to 2000 … 2099 on
 * their way in, which lets bytes() store each year in one BCD byte.
 */
#include "core/settings/DateWindow.h"

#include "core/settings/TimeText.h"

#include <QLocale>
#include <algorithm>

namespace velcrest {

using timetext::pad2;

NowFunction systemNow()
{
    // The clock is read each time the returned function is called, not once when it is made.
    return [] { return QDateTime::currentDateTime(); };
}

std::uint8_t toBcd(int value)
{
    // Two nibbles hold no more than 99, so 120 is stored as 0x99 and a negative value as 0x00.
    value = std::clamp(value, 0, 99);
    return std::uint8_t(((value / 10) << 4) | (value % 10));
}

std::optional<int> fromBcd(std::uint8_t byte)
{
    const int hi = byte >> 4, lo = byte & 0x0F;
    // Checks both nibbles: 0x3A has 10 in its low nibble and gives none, where plain arithmetic
    // would give 40.
    if (hi > 9 || lo > 9)
        return std::nullopt;
    return hi * 10 + lo;
}

QByteArray clockPayload(const QDateTime& moment)
{
    const QDate d = moment.date();
    const QTime t = moment.time();
    QByteArray out;
    out.reserve(13);
    out += char(toBcd(t.second()));
    // Keeps the last three of four digits, so 2025 is sent as "025"; the padding covers years
    // below 1000.
    out += QByteArray::number(d.year()).rightJustified(4, '0').right(3);
    out += QByteArray::number(d.month()).rightJustified(2, '0');
    out += QByteArray::number(d.day()).rightJustified(2, '0');
    out += char('0' + d.dayOfWeek());
    out += QByteArray::number(t.hour()).rightJustified(2, '0');
    out += QByteArray::number(t.minute()).rightJustified(2, '0');
    return out;
}

QString dateWindowDayText(const QDate& date)
{
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

QDate parseDateWindowDay(const QString& text)
{
    // The fixed pattern goes first, so "03/04/2025" is 3 April whatever the system locale. The
    // locale's short format is tried only for text that the pattern rejects.
    QDate d = QDate::fromString(text.trimmed(), QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid())
        d = QLocale::system().toDate(text.trimmed(), QLocale::ShortFormat);
    return d;
}

QString captionItemPart(const QString& caption)
{
    // The prefix holds no ":", so the first one closes the item number.
    const int colon = caption.indexOf(u':');
    if (colon < 0)
        return caption;
    // Steps back over the digits before the colon. In "1/5 To 3/5  12:Offer" it stops at the blank
    // before 12 and returns "12:Offer".
    int start = colon;
    while (start > 0 && caption.at(start - 1).isDigit())
        --start;
    return caption.mid(start);
}

QString captionDatePrefix(const QString& caption)
{
    // Works by length because the item part is always the tail of the caption; a caption without a
    // colon has an empty prefix.
    return caption.left(caption.size() - captionItemPart(caption).size());
}

QString captionWithDateWindow(const QString& caption, const QDate& first, const QDate& last)
{
    // The item part is inserted last, so a "%1" typed in a caption is not taken for a place
    // marker. Two blanks separate it from the dates.
    return QStringLiteral("%1/%2 To %3/%4  %5")
        .arg(first.day())
        .arg(first.month())
        .arg(last.day())
        .arg(last.month())
        .arg(captionItemPart(caption));
}

void clearDateWindow(TheDateAndTime& windows, int slot)
{
    if (slot < 0 || slot >= kSlots)
        return;
    windows.flag[size_t(slot)] = 0;
    windows.date_time[size_t(slot)].fill(0);
    windows.dates[size_t(slot)].clear();
    windows.datee[size_t(slot)].clear();
    windows.rebuildTanswer(slot);
}

QDate bcdDate(const std::array<std::uint8_t, 14>& b, int at)
{
    const auto y = fromBcd(b[size_t(at)]), m = fromBcd(b[size_t(at + 1)]), d = fromBcd(b[size_t(at + 2)]);
    // Only the digits are checked here; QDate rejects impossible days itself, so 0x25 0x02 0x30
    // (30 February) also comes back invalid.
    if (!y || !m || !d)
        return {};
    return QDate(2000 + *y, *m, *d);
}

namespace {

QDate clampDay(const QDate& d)
{
    return std::clamp(d, DateWindowEditor::minimumDate(), DateWindowEditor::maximumDate());
}

} // namespace

void DateWindowEditor::begin(const TheDateAndTime& windows, int slot, const QDate& today)
{
    // The defaults are set before the slot is looked at, so a bad slot number or a slot without a
    // window leaves a complete state. Ctimeflag is one value for all slots.
    m_nonStop = windows.Ctimeflag != 0;
    m_first = m_last = clampDay(today);
    m_time = {QStringLiteral("00"), QStringLiteral("00"), QStringLiteral("23"), QStringLiteral("59")};
    if (slot < 0 || slot >= kSlots || windows.flag[size_t(slot)] != 1)
        return;
    const auto& b = windows.date_time[size_t(slot)];
    // The day texts first; the bytes when a text cannot be read.
    QDate first = parseDateWindowDay(windows.dates[size_t(slot)]);
    QDate last = parseDateWindowDay(windows.datee[size_t(slot)]);
    if (!first.isValid())
        first = bcdDate(b, 0);
    if (!last.isValid())
        last = bcdDate(b, 3);
    if (first.isValid())
        m_first = clampDay(first);
    // A last day before the first becomes the first day. Both are clamped before they are
    // compared, so the window stays in order.
    m_last = last.isValid() && clampDay(last) >= m_first ? clampDay(last) : m_first;
    // The four time bytes count together: one that is unreadable or out of range leaves 00:00 –
    // 23:59 in place.
    const auto h1 = fromBcd(b[6]), m1 = fromBcd(b[7]), h2 = fromBcd(b[8]), m2 = fromBcd(b[9]);
    if (h1 && m1 && h2 && m2 && *h1 <= 23 && *m1 <= 59 && *h2 <= 23 && *m2 <= 59)
        m_time = {pad2(*h1), pad2(*m1), pad2(*h2), pad2(*m2)};
}

void DateWindowEditor::clickFirstDay(const QDate& day)
{
    if (!day.isValid())
        return;
    m_first = m_last = clampDay(day);
    m_time[2] = m_time[0];
    m_time[3] = m_time[1];
}

void DateWindowEditor::clickLastDay(const QDate& day)
{
    // Compared before clamping; as m_first is itself within the limits, the clamped day cannot
    // fall before it.
    if (day.isValid() && day >= m_first)
        m_last = clampDay(day);
    if (m_last == m_first) {
        m_time[2] = m_time[0];
        m_time[3] = m_time[1];
    }
}

bool DateWindowEditor::setTime(int field, const QString& value)
{
    const bool hour = field == 1 || field == 3;
    if (field < 1 || field > 4 || !timetext::isValue(value, hour ? 23 : 59))
        return false;
    const QString v = pad2(value);
    // With NON-STOP over several days, start and end belong to different days, so neither time
    // limits the other.
    if (m_nonStop && m_first != m_last) {
        m_time[size_t(field - 1)] = v;
        return true;
    }
    // The times are kept as two digits; were one not a number, it would come
    // before every number, as std::optional orders none first.
    const std::optional<int> n = timetext::number(v);
    auto num = [this](int f) { return timetext::number(m_time[size_t(f - 1)]); };
    switch (field) {
    // A start field carries the matching end field along: with 08:30 – 17:45, start hour 10 gives
    // 10:30 – 10:45.
    case 1:
        m_time[0] = m_time[2] = v;
        return true;
    case 2:
        m_time[1] = m_time[3] = v;
        return true;
    case 3: {
        const bool taken = n >= num(1);
        if (taken)
            m_time[2] = v;
        if (num(4) < num(2))
            m_time[3] = m_time[1];
        return taken;
    }
    default:
        // In a later hour any end minute will do; in the start hour it may not be below the start
        // minute. With a start of 10:30 and end hour 10, 15 is refused and 45 taken.
        if (num(1) < num(3) || (num(1) == num(3) && n >= num(2))) {
            m_time[3] = v;
            return true;
        }
        return false;
    }
}

void DateWindowEditor::setNonStop(bool on, TheDateAndTime& windows)
{
    m_nonStop = on;
    windows.Ctimeflag = on ? 1 : 0;
    if (!on) {
        m_time[2] = m_time[0];
        m_time[3] = m_time[1];
    }
}

QByteArray DateWindowEditor::bytes() const
{
    // Ten bytes: first day at 0, last day at 3, then start hour, start minute, end hour and end
    // minute from 6. begin() reads the same offsets, so both must change together.
    QByteArray b;
    for (const QDate& d : {m_first, m_last}) {
        b += char(toBcd(d.year() - 2000));
        b += char(toBcd(d.month()));
        b += char(toBcd(d.day()));
    }
    for (const QString& t : m_time)
        b += char(toBcd(timetext::number(t).value_or(0)));
    return b;
}

void DateWindowEditor::apply(TheDateAndTime& windows, int slot) const
{
    if (slot < 0 || slot >= kSlots)
        return;
    windows.dates[size_t(slot)] = dateWindowDayText(m_first);
    windows.datee[size_t(slot)] = dateWindowDayText(m_last);
    windows.flag[size_t(slot)] = 1;
    // Only bytes 0 to 9 are replaced; the remaining four of the slot keep their values.
    const QByteArray b = bytes();
    for (int i = 0; i < b.size(); ++i)
        windows.date_time[size_t(slot)][size_t(i)] = std::uint8_t(b[i]);
    windows.rebuildTanswer(slot);
}

} // namespace velcrest
