#pragma once

#include "core/config/ProgramFolder.h"
#include "core/i18n/Messages.h"
#include "core/state/ItemRecords.h"
#include "core/state/Selectors.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <vector>

namespace velcrest {

// The crosses of the current send and the settings payloads that go with them.
struct SendDatabase {
    static constexpr int kMax = 61;
    std::int32_t Count = 0;
    std::array<QString, kMax> Number;
    std::array<std::uint8_t, kMax> Style{};
    QString Brightness; // command byte and data
    QString Timeness;   // data of the opening-hours command
    QString TimeStop;
    QString TimeStart;

    // Appends a cross; false when the list is full.
    [[nodiscard]] bool add(const QString& serial);
    void clearTargets();
};

// What the current send records in the history.
struct SaveHistory {
    std::array<bool, 5> flags{};
    int Style = 0;
    QString lastOpeningHours;
    QString lastSpecialPeriods;
    int brightLevel = 0;
    int brightMode = 0;
};

// Where the link talks.
struct PortState {
    int number = 1;
    QString detectedName; // the port the search found, if any
};

// The enrolled crosses and what the chosen ones can show.
struct CrossState {
    int enrolledFlag = 0;
    int defaultStyle = 0;
    std::array<QString, SendDatabase::kMax> enrolledSerials;
    int enrolledCount = 0;
    int family = -1;
    bool fpCross = false;
    std::array<bool, 2> narrowPanel{};
};

// The send being prepared or under way: its kind, its crosses and payloads,
// the user's answers on the way, and what it records in the history.
struct SendState {
    SendKind kind = SendKind::FullProgram;
    SendDatabase database;
    bool refused = false;
    bool targetChosen = false;
    bool historyResend = false;
    // The cross choice's answer to synchronising the chosen crosses.
    bool synchronise = false;
    bool cancelled = false;
    SaveHistory history;
};

// The normal and the standby program, which of them is being edited, and the
// editor's working values.
struct ProgramState {
    ProgramSelector selector = ProgramSelector::None;
    int currentItem = 0;
    std::array<ProgramSlots, 2> all; // by programIndex()
    TheDateAndTime dateWindows;
    int pictureCounter = -1;
    // The time-section string of the hours window shown or confirmed last
    // (opening hours or special periods); program tables store it.
    QString timeSection;

    // The program the selector names; the normal one while none is chosen.
    ProgramSlots& current() { return all[programIndex(selector)]; }
};

// The animation library of the chosen crosses: the enabled animations, the
// names of the type chooser's animation list (one per enabled animation), the
// random lists and whether the send may shuffle the animations.
struct AnimationLibrary {
    std::vector<std::uint8_t> enabled;
    int total = 15;
    int specialTotal = 2;
    QString gbAnimations;
    QString languageAnimations;
    QStringList names;
    QString randomList;
    QString randomListFP;
    bool randomEnabled = false;
};

// Flags that windows share between them.
struct WindowFlags {
    bool progressClosePermission = false;
    bool previewRunning = false;
    bool invertedDisplay = false;
    // The notices about opening hours; on at every start, off after their "OK".
    bool nonStopNotice = true;
    bool itemCheckNotice = true;
};

// The process-wide working state shared by every window and core operation.
// One instance exists per run; it is handed to whoever needs it.
class AppState {
public:
    explicit AppState(ProgramFolder folder = {});

    ProgramFolder folder;
    PortState port;
    CrossState crosses;
    SendState send;
    ProgramState programs;
    AnimationLibrary animations;
    WindowFlags windows;

    // Texts of the current language
    QString language;
    Messages messages;
};

} // namespace velcrest
