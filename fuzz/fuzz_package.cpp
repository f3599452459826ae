// Upgrade packages: the entry checks and reading every entry, all in memory.
#include "core/upgrade/Package.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray zip = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    velcrest::upgrade::PackageLimits limits;
    limits.maxEntries = 64;
    limits.maxEntrySize = 1 << 20;
    limits.maxTotalSize = 4 << 20;
    (void)velcrest::upgrade::readPackageBytes(zip, limits); // any verdict will do; a crash will not
    return 0;
}
