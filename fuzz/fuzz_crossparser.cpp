// Any bytes on the line: the virtual cross must not crash, must answer the
// same whether the bytes come at once or one by one, and must report and
// draw whatever it kept.
#include "sim/VirtualCross.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using velcrest::link::VirtualCross;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    VirtualCross::Options o;
    o.serials = {QStringLiteral("LD010-0006"), QStringLiteral("HD310-0001"), QStringLiteral("LD510-0001")};
    VirtualCross whole(o);
    VirtualCross split(o);
    const QByteArray a = whole.feed(bytes);
    QByteArray b;
    for (char c : bytes)
        b += split.feed(QByteArray(1, c));
    if (a != b)
        std::abort();
    (void)whole.report();
    for (const auto& cross : whole.crosses())
        for (const auto& item : cross.items)
            (void)whole.itemBitmap(cross, item.sequence);
    return 0;
}
