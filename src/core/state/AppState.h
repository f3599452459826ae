#pragma once

#include "config/ProgramFolder.h"
#include "i18n/Messages.h"
#include "program/ItemRecords.h"
#include "state/Selectors.h"

#include <QByteArray>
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

// The process-wide working state shared by every window and core operation.
// One instance exists per run; it is handed to whoever needs it.
class AppState {
public:
    explicit AppState(ProgramFolder folder = {});

    ProgramFolder folder;

    // Link and port
    int portNumber = 1;
    QString detectedPortName;
    bool progressClosePermission = false;
    SendKind sendKind = SendKind::FullProgram;
    int itemSequenceNumber = 0;

    // Crosses and targets
    int enrolledFlag = 0;
    int defaultCrossStyle = 0;
    std::array<QString, SendDatabase::kMax> enrolledSerials;
    int enrolledCount = 0;
    SendDatabase sendDatabase;
    bool sendingRefused = false;
    bool targetChosen = false;
    bool historyResend = false;
    // The cross choice's answer to synchronising the chosen crosses.
    bool synchronise = false;
    bool cancelFlag = false;
    int crossFamily = -1;
    bool fpCross = false;
    std::array<bool, 2> narrowPanel{};

    // Programs and editing
    ProgramSelector programSelector = ProgramSelector::None;
    int currentItem = 0;
    std::array<ProgramSlots, 2> programs; // by programIndex()
    TheDateAndTime dateWindows;
    int pictureCounter = -1;
    bool previewRunning = false;
    bool invertedDisplay = false;
    std::vector<std::uint8_t> enabledAnimations;
    int aniTotal = 15;
    int speAniTotal = 2;
    QString gbAnimations;
    QString languageAnimations;
    // The animation library of the chosen crosses: the names of the type
    // chooser's animation list (one per enabled animation), the random lists
    // and whether the send may shuffle the animations.
    QStringList animationNames;
    QString randomList;
    QString randomListFP;
    bool randomEnabled = false;
    SaveHistory history;
    // The time-section string of the hours window shown or confirmed last
    // (opening hours or special periods); program tables store it.
    QString timeSection;
    // The notices about opening hours; on at every start, off after their "OK".
    bool nonStopNotice = true;
    bool itemCheckNotice = true;

    // Upgrade
    std::vector<QByteArray> upgradeBlocks;
    std::uint32_t upgradeSize = 0;

    // Texts of the current language
    QString language;
    Messages messages;

    // The program the selector names; the normal one while none is chosen.
    ProgramSlots& currentProgram() { return programs[programIndex(programSelector)]; }
};

} // namespace velcrest
