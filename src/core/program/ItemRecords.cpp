/*
 * Rebuilds the Tanswer strings from flag and date_time, so code that changes either must rebuild
 * that slot before Tanswer is used again.
 */
#include "program/ItemRecords.h"

namespace velcrest {

void TheDateAndTime::rebuildTanswer(int slot)
{
    if (slot < 0 || slot >= kSlots)
        return;
    QString s(15, QChar(0));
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

} // namespace velcrest
