#pragma once

#include "core/preview/PreviewEngine.h"
#include "core/preview/PreviewClock.h"

#include <array>
#include <optional>

namespace velcrest {

// Plays the preview's timers on a manual clock: each step moves the clock to
// the next timer that is due and fires it. For tests and the command line.
class PreviewStepper {
public:
    PreviewStepper(PreviewEngine& engine, ManualPreviewClock& clock);

    // Fires the next due timer; nothing when no timer runs. With `include`
    // false for a timer, that timer is never fired.
    std::optional<PreviewTimer> step();
    void setIncluded(PreviewTimer t, bool included) { m_included[std::size_t(t)] = included; }

private:
    struct Slot {
        quint64 starts = 0;
        qint64 due = 0;
        bool scheduled = false;
    };
    void refresh();

    PreviewEngine& m_engine;
    ManualPreviewClock& m_clock;
    std::array<Slot, kPreviewTimerCount> m_slots{};
    std::array<bool, kPreviewTimerCount> m_included{true, true, true, true};
};

} // namespace velcrest
