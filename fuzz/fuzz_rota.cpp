// Any bytes as an on-duty calendar: reading must not crash or hang, and what it
// takes must be at most three spans, in order, apart from each other, none too long.
#include "core/settings/Rota.h"
#include "core/settings/SpecialPeriods.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace velcrest;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QDateTime now(QDate(2025, 3, 12), QTime(10, 0));
    const rota::Selection s = rota::select(bytes, QStringLiteral("garde"), now);
    if (s.error() != rota::Status::Ok) {
        if (!s.value().isEmpty())
            std::abort();
        return 0;
    }
    if (s.value().isEmpty() || s.value().size() > rota::kMaxSpans)
        std::abort();
    for (int i = 0; i < s.value().size(); ++i) {
        const rota::Span& span = s.value()[i];
        if (!(span.start < span.end) || span.end <= now || span.start.addDays(rota::kMaxSpanDays) < span.end)
            std::abort();
        if (i > 0 && !(s.value()[i - 1].end < span.start))
            std::abort();
    }
    SpecialPeriods periods;
    rota::fill(periods, s.value());
    if (periods.timeness().size() != SpecialPeriods::kTimenessLength)
        std::abort();
    return 0;
}
