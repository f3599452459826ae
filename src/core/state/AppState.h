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

    // A program send begins its record: no flag yet, of the kind `style`
    // (HistoryStore's kind of entry).
    void begin(int style)
    {
        flags = {};
        Style = style;
    }
};

// Where the link talks.
struct PortState {
    int number = 1;
    QString detectedName; // the port the search found, if any

    // The Com button chosen in the port settings (1 … 6).
    void choose(int comNumber) { number = comNumber; }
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

    // The family of the crosses a send talks to (link::crossFamily), -1: unknown.
    void setFamily(int f) { family = f; }
    // The last enrolment is removed: nothing is enrolled any more.
    void forgetEnrolment()
    {
        enrolledFlag = 0;
        defaultStyle = 0;
    }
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
    SaveHistory history;

    // What the next send carries; a send that ends or is given up goes back
    // to the full program (the send buttons' kind).
    void prepare(SendKind k) { kind = k; }
    void end() { kind = SendKind::FullProgram; }
    // A re-send from the history offers the entry's crosses, for that send only.
    void setHistoryResend(bool on) { historyResend = on; }
    // The user chose the crosses: later sends go to them without asking.
    void markTargetsChosen() { targetChosen = true; }
    // The brightness chosen for this send: its payload (command byte and data)
    // and the level and mode the history records.
    void setBrightness(const QString& payload, int level, int mode)
    {
        database.Brightness = payload;
        history.brightLevel = level;
        history.brightMode = mode;
    }
    // The opening hours of this send, as the history records them.
    void setOpeningHours(const QString& timeSection) { history.lastOpeningHours = timeSection; }
    // The weekly hours this send carries: the hours command's data and the
    // daily switch-off and switch-on times.
    void setWeeklyHours(const QString& timeness, const QString& timeStop, const QString& timeStart)
    {
        database.Timeness = timeness;
        database.TimeStop = timeStop;
        database.TimeStart = timeStart;
    }
    // The special periods of this send: their command's data and their record.
    void setSpecialPeriods(const QString& timeness, const QString& timeSection)
    {
        database.Timeness = timeness;
        history.lastSpecialPeriods = timeSection;
    }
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
    const ProgramSlots& current() const { return all[programIndex(selector)]; }

    // The item the editor is on, to be changed by it: a stored item of the
    // current program or its pending one after the last; none elsewhere.
    TheAnimationData* editedItem()
    {
        ProgramSlots& p = current();
        if (currentItem < 0 || currentItem >= kSlots || currentItem > p.count || (currentItem == p.count && !p.pending))
            return nullptr;
        return &p.items[size_t(currentItem)];
    }

    // The program being edited or sent from now on.
    void select(ProgramSelector s) { selector = s; }
    // The item of the current program the editor and the preview are on.
    void setCurrentItem(int slot) { currentItem = slot; }
    // The next item of a program of `count` items, after the last the first.
    void advanceItem(int count) { currentItem = count > 0 ? (currentItem + 1) % count : 0; }
    // The hours window shown or confirmed last gave this time section.
    void setTimeSection(const QString& section) { timeSection = section; }
    // A program's items as they were (an open that failed puts them back).
    void replace(ProgramSelector s, const ProgramSlots& items) { all[size_t(programIndex(s))] = items; }
    // Whether an item of a program plays during opening hours (its check mark).
    void setItemEnabled(ProgramSelector s, int slot, bool on)
    {
        all[size_t(programIndex(s))].items[size_t(slot)].enabled = on;
    }
    // The program's dates and times as they were (an undone change).
    void restoreDateWindows(const TheDateAndTime& windows) { dateWindows = windows; }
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

    // Whether the progress window may be closed (a send is not under way).
    void allowProgressClose(bool allowed) { progressClosePermission = allowed; }
    void setPreviewRunning(bool running) { previewRunning = running; }
    // The simulated cross shows lit dots dark and dark dots lit.
    void setInvertedDisplay(bool inverted) { invertedDisplay = inverted; }
    // The user said OK to a notice: it is not shown again in this run.
    void dismissNonStopNotice() { nonStopNotice = false; }
    void dismissItemCheckNotice() { itemCheckNotice = false; }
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
