#pragma once

#include <array>
#include <cstdint>

namespace velcrest {

// Which program is composed or sent; None until the user picks one.
enum class ProgramSelector : int { None = -1, Normal = 0, Standby = 1 };

// The program itself: the standby one when chosen, the normal one otherwise.
constexpr ProgramSelector concrete(ProgramSelector s)
{
    return s == ProgramSelector::Standby ? ProgramSelector::Standby : ProgramSelector::Normal;
}
constexpr int programIndex(ProgramSelector s)
{
    return s == ProgramSelector::Standby ? 1 : 0;
}
constexpr bool isStandby(ProgramSelector s)
{
    return s == ProgramSelector::Standby;
}
constexpr ProgramSelector otherProgram(ProgramSelector s)
{
    return isStandby(s) ? ProgramSelector::Normal : ProgramSelector::Standby;
}
inline constexpr std::array<ProgramSelector, 2> kPrograms{ProgramSelector::Normal, ProgramSelector::Standby};

// What the send under way carries.
enum class SendKind : std::uint8_t { FullProgram = 0, Clock = 1, Brightness = 2, OpeningHours = 3 };

} // namespace velcrest
