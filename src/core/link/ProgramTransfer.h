#pragma once

#include "core/link/SendSteps.h"
#include "core/link/SignLink.h"
#include "core/Result.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace velcrest {
class AppState;
struct ProgramSlots;
} // namespace velcrest

namespace velcrest::link {

// What the cross plays for an animation item of type code t: t itself on FP
// crosses; otherwise entry t (from 1) of the enabled-animation table, moved to
// the language variant the cross stores for animations that show words.
// Nothing when t has no entry in the table.
std::optional<int> animationNumber(int typeCode, bool fpCross, const std::vector<std::uint8_t>& enabledTable,
                                   int languageCode);
// 0 FRANCAIS, 1 ITALIANO, 2 ENGLISH, 3 NEDERLANDS; 1 for any other name.
int animationLanguageCode(const QString& language);
// The language variant of an animation number x for language code L.
int languageVariant(int x, int languageCode);

// One program transfer to one cross: a setting frame (opening hours or special
// periods, stop time, start time) or the items of the selected program, each
// frame tried up to five times. One exchange with its own port opening.
class ProgramTransfer {
public:
    enum Mode { Items = 1, Hours = 2, StopTime = 10, StartTime = 11 };
    static constexpr int kAttempts = 5;

    struct Transferred {
        int refusedPicture = 0; // the item (from 1) whose picture could not be sent
    };
    // The message is technical, for the command line.
    using Result = velcrest::Result<LinkStatus, Transferred>;

    ProgramTransfer(SignLink& link, AppState& state);

    // Within a send: the progress window is told each item and attempt of this step.
    void setPosition(const SendPosition& where) { m_position = where; }

    // data: the setting's data string (ignored for Items). The program is the
    // one the program selector names.
    [[nodiscard]] Result run(int mode, const QString& data, const QString& serial);

private:
    [[nodiscard]] Result settingFrame(int mode, const QString& data, const QString& serial);
    [[nodiscard]] Result items(const QString& serial);
    // Up to five attempts of one item frame, with the progress arithmetic.
    [[nodiscard]] LinkStatus sendItemFrame(const QByteArray& frame, std::uint8_t expected);
    [[nodiscard]] Result fail(LinkStatus status, const QString& detail, int refusedPicture = 0);
    void progress(int percent);
    // Tells the progress window, within a send, which attempt goes out.
    void attemptStarted(int attempt);

    SignLink& m_link;
    AppState& m_state;
    int m_total = 1;
    int m_done = 1;
    std::optional<SendPosition> m_position;
};

} // namespace velcrest::link
