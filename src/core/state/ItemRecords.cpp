/*
 * Keeps the Tanswer text of each slot in step with its flag and date_time bytes. Code that writes
 * those two arrays directly must call rebuildTanswer afterwards, while copies and swaps carry
 * Tanswer along as it is. Slots outside 0 to 44 are ignored.
 */
#include "core/state/ItemRecords.h"

#include <QtGlobal>
#include <utility>

namespace velcrest {

void TheDateAndTime::rebuildTanswer(int slot)
{
    if (slot < 0 || slot >= kSlots)
        return;
    QString s(15, QChar(0));
    // Zero bytes stay in the string as null characters, so its length is 15 whatever the values.
    s[0] = QChar(flag[size_t(slot)]);
    for (int i = 0; i < 14; ++i)
        s[i + 1] = QChar(date_time[size_t(slot)][size_t(i)]);
    Tanswer[size_t(slot)] = s;
}

void TheDateAndTime::rebuildAllTanswers()
{
    for (int i = 0; i < kSlots; ++i)
        rebuildTanswer(i);
}

void TheDateAndTime::clearFlags(int first, int last)
{
    // A range of -3 to 60 is cut to 0 to 44.
    for (int i = qMax(first, 0); i <= last && i < kSlots; ++i) {
        flag[size_t(i)] = 0;
        rebuildTanswer(i);
    }
}

void TheDateAndTime::copyWindow(int from, int to)
{
    if (from < 0 || from >= kSlots || to < 0 || to >= kSlots)
        return;
    const auto f = size_t(from), t = size_t(to);
    flag[t] = flag[f];
    date_time[t] = date_time[f];
    dates[t] = dates[f];
    datee[t] = datee[f];
    Tanswer[t] = Tanswer[f];
}

void TheDateAndTime::swapWindows(int a, int b)
{
    if (a < 0 || a >= kSlots || b < 0 || b >= kSlots)
        return;
    const auto x = size_t(a), y = size_t(b);
    std::swap(flag[x], flag[y]);
    std::swap(date_time[x], date_time[y]);
    std::swap(dates[x], dates[y]);
    std::swap(datee[x], datee[y]);
    std::swap(Tanswer[x], Tanswer[y]);
}

} // namespace velcrest
