#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

namespace velcrest {

// Item kinds, derived from the type code.
enum class TLedProgram { mbAnimation = 0, mbtime = 1, mbdate = 2, mbtemp = 3, mbtext = 4, mbtext2 = 5 };

// One program item slot. The animation chooser keeps its entries in the same
// record. Comments give each field's values; "column" names where the program
// table stores it.
struct TheAnimationData {
    // Entry effect code: 0 none (animations), 1 static, 2..16 and 18 the effect
    // list's entries (17 is never produced); column inmode.
    std::uint8_t inmodeint = 0;
    // Exit effect code: choosing an entry effect sets the same code (a new
    // date gets 0). Text items (241, 246) hold the bitmap counter instead once
    // their table is written, so that a loaded program names new bitmap files
    // afresh; column outmode.
    std::uint8_t outmodeint = 0;
    // Speed code 7, 5, 3, 2 or 1 for track bar positions 1..5 (lower is
    // faster; the scrolling preview steps every inspeed x 19 ms); default 3.
    // Column inspeed, which adds 128 when Check_BB is set.
    std::uint8_t inspeed = 0;
    // Pause code 1, 3, 5, 7 or 9 for track bar positions 1..5 (higher pauses
    // longer); default 5; column stoptime.
    std::uint8_t stoptime = 0;
    // Carried in the record's byte layout but never read or written; stays 0.
    std::uint8_t english_arabe = 0;
    // Exit speed code on the same scale as inspeed, set only at creation:
    // 5, or 1 for a date; column outspeed.
    std::uint8_t outspeed = 0;
    // Type code: 1..200 the animation's position (from 1) in the family's
    // animation list, 238 date, 239 time, 240 temperature, 241 text in a
    // system font, 246 two-line text in the 5x7 font; anything else is treated
    // as an animation. Column name, as decimal text.
    std::uint8_t nameint = 0;
    // Low 4 bits: cross option (1 on). High 4 bits: size class of date, time
    // and temperature items (2 small, 3 medium, 4 large). Default 1 for type
    // codes 137 and above (0x31 for date, time and temperature), 0 for
    // animations; column showlab; sent as is.
    std::uint8_t showlab = 0;
    // Character size class. Date, time, temperature: 32 small (8x8 cells),
    // 48 medium (8x16, the default), 64 large (16x16). Text (241): 80 no size
    // chosen, 96 small (default), 128 medium, 144 large, 160 outline; the high
    // 4 bits pick the size list entry. Not stored: rebuilt from fontsize when
    // a table is read.
    std::uint8_t showlab_1 = 0;
    // The "Static" option: animations show their still picture, dates drop the
    // year. Stored as bit 7 of the inspeed column; sent as bit 7 of the speed
    // byte.
    bool Check_BB = false;
    // The item's text: typed text, a two-line text's lines joined by CR LF
    // (" " when new), the animation's name, or the sample text of a date
    // ("DD/MM/YYYY"), time ("12:30") or temperature ("25°C "). Up to 200
    // characters; column text.
    QString datastring;
    // Text items: full path of the base bitmap file, whose name (without
    // ".bmp") names the item's bitmap set. Animations: the animation's path.
    // Empty for date, time and temperature. Up to 200 characters; column
    // dirtext.
    QString dirstr;
    // Text items: 1 italic, 0 upright; column fontitalic.
    std::int32_t fontItalic = 0;
    // Low 4 bits: 1 bold. High 4 bits: nonzero inverts the display (the
    // "InverSer" option, sent as 0x40 in the speed byte); column fontbold.
    std::int32_t fontbold = 0;
    // Text items: 1 underlined, 0 not; column fontunderline.
    std::int32_t fontunderline = 0;
    // Size code, which the renderers turn into points per panel type. Text:
    // 8 none chosen, 9 small, 12 medium, 16 large, 17 outline; date, time,
    // temperature: 9, 12 (default), 16; unused by animations. Column fontsize.
    std::int32_t fontsize = 0;
    // 1: a two-line text drawn in the built-in 5x7 and 8x8 fonts; 0 otherwise;
    // column Font5x7.
    std::int32_t Font5x7 = 0;
    // Sign family the item was made for: 0 FP, 1 GB, 2 HD. Item 0's family
    // chooses the program's folder. Moves and deletes leave it with its slot.
    // Column GB_HDID (the standby program stores the current cross's family).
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
