/*
 * Converts between the one-digit brightness code and a mode and level pair, keeps that pair in the
 * settings under separate keys for the normal and the standby program, and builds the command
 * bytes for either.
 */
#include "core/settings/Brightness.h"

#include "core/config/Tiaoping.h"

#include <algorithm>

namespace velcrest {

BrightnessSetting BrightnessSetting::fromCode(int code)
{
    if (code < 1 || code > 3)
        return {1, 1};
    // A manual code equals its level: code 2 gives mode 2, level 2, and code() returns 2 + 1 * 1 -
    // 1 = 2.
    return {2, code};
}

namespace brightness {

namespace {
bool standby(int program)
{
    return program != 0;
}
} // namespace

BrightnessSetting read(const IniFile& ini, int program)
{
    const int mode = tiaoping::read(ini, standby(program) ? tiaoping::kSBrightAuto : tiaoping::kBrightAuto);
    const int level = tiaoping::read(ini, standby(program) ? tiaoping::kSBright : tiaoping::kBright);
    const bool levelOk = level >= 1 && level <= 3;
    if (mode == 2 && levelOk)
        return {2, level};
    // Automatic still reports a usable stored level; {1, 3} has code 0 all the same.
    return {1, levelOk ? level : 1};
}

void store(IniFile& ini, int program, int code)
{
    const BrightnessSetting s = BrightnessSetting::fromCode(code);
    tiaoping::write(ini, standby(program) ? tiaoping::kSBrightAuto : tiaoping::kBrightAuto, s.mode);
    if (s.mode == 2)
        tiaoping::write(ini, standby(program) ? tiaoping::kSBright : tiaoping::kBright, s.level);
}

QByteArray payload(int code, int program)
{
    // Clamped so that the result stays one digit from '0' to '3'.
    const char digit = char('0' + std::clamp(code, 0, 3));
    if (standby(program))
        return QByteArray("\xDE", 1) + digit;
    return QByteArray("\xDC", 1) + digit + QByteArray("\xFF\x27", 2);
}

int noticePage(const QString& language)
{
    if (language == u"FRANCAIS")
        return 0;
    if (language == u"ENGLISH")
        return 1;
    if (language == u"ITALIANO")
        return 2;
    return 3;
}

} // namespace brightness
} // namespace velcrest
