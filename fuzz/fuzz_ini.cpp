// Any bytes as an INI file: reading, writing and reading back must not crash,
// and what was written must read back the same.
#include "core/config/IniFile.h"
#include "core/config/Tiaoping.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace velcrest;
    IniFile ini = IniFile::fromBytes(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    (void)tiaoping::readAnimationTable(ini);
    (void)tiaoping::readEffectLists(ini);
    for (const QString& s : ini.sections())
        (void)ini.sectionValues(s);
    ini.writeString(QStringLiteral("system"), QStringLiteral("commport"), QStringLiteral("7"));
    const IniFile back = IniFile::fromBytes(ini.toBytes());
    if (back.readInteger(QStringLiteral("system"), QStringLiteral("commport"), 0) != 7)
        std::abort();
    return 0;
}
