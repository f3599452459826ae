#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

namespace velcrest {

// Item kinds, derived from the type code.
enum class TLedProgram { mbAnimation = 0, mbtime = 1, mbdate = 2, mbtemp = 3, mbtext = 4, mbtext2 = 5 };

// One program item slot.
struct TheAnimationData {
    std::uint8_t inmodeint = 0;
    std::uint8_t outmodeint = 0;
    std::uint8_t inspeed = 0;
    std::uint8_t stoptime = 0;
    std::uint8_t english_arabe = 0;
    std::uint8_t outspeed = 0;
    std::uint8_t nameint = 0;
    std::uint8_t showlab = 0;
    std::uint8_t showlab_1 = 0;
    bool Check_BB = false;
    QString datastring;
    QString dirstr;
    std::int32_t fontItalic = 0;
    std::int32_t fontbold = 0;
    std::int32_t fontunderline = 0;
    std::int32_t fontsize = 0;
    std::int32_t Font5x7 = 0;
    std::int32_t GBHDarray = 0;
    // Shown in the program list; not part of the record on the cross.
    QString caption;
    // Normal program: plays during opening hours (the list check box).
    bool enabled = true;
};

inline constexpr int kSlots = 45;

// One program: 45 slots, of which the first `count` are committed items.
// A pending item (created, not yet committed) lives in slot `count`.
struct ProgramSlots {
    std::array<TheAnimationData, kSlots> items{};
    int count = 0;
    bool pending = false;
    // Carried by the whole program and stored in every record of its table:
    // the schedule in text form (opening hours or special periods) and the
    // synchronisation answer of the cross choice.
    QString timeSect;
    bool isyesorno = false;
    // What the program held when it was last saved, sent (its history copy) or
    // opened; see program::isKept().
    QByteArray kept;
};

// Item date windows, shared by both programs slot by slot.
struct TheDateAndTime {
    std::array<std::uint8_t, kSlots> flag{};
    std::array<std::array<std::uint8_t, 14>, kSlots> date_time{};
    std::array<QString, kSlots> dates;
    std::array<QString, kSlots> datee;
    std::array<QString, kSlots> Tanswer;
    std::uint8_t Ctimeflag = 1;

    // Tanswer of a slot: the flag byte then the 14 date_time bytes, one character each.
    void rebuildTanswer(int slot);
    void rebuildAllTanswers();
    // flag := 0 for slots first..last, Tanswer rebuilt; the rest is kept.
    void clearFlags(int first, int last);
    void copyWindow(int from, int to);
    void swapWindows(int a, int b);
};

} // namespace velcrest
