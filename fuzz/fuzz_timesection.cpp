// Any text as a time-section string (program tables and the history hand
// them back): reading must not crash, a string that is taken must come back
// unchanged, and a refused one must change nothing.
#include "core/settings/OpeningHours.h"
#include "core/settings/SpecialPeriods.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace velcrest;
    const QString text = QString::fromLatin1(reinterpret_cast<const char*>(data), qsizetype(size));

    OpeningHours hours;
    const QString before = hours.timeSection();
    if (hours.applyTimeSection(text).ok()) {
        if (hours.timeSection() != text || hours.timeness().size() != OpeningHours::kTimenessLength)
            std::abort();
    } else if (hours.timeSection() != before) {
        std::abort();
    }

    SpecialPeriods periods;
    const QString untouched = periods.timeSection();
    if (periods.applyTimeSection(text).ok()) {
        const QString taken = periods.timeSection();
        SpecialPeriods again;
        if (!again.applyTimeSection(taken).ok() || again.timeSection() != taken ||
            periods.timeness().size() != SpecialPeriods::kTimenessLength)
            std::abort();
    } else if (periods.timeSection() != untouched) {
        std::abort();
    }
    return 0;
}
