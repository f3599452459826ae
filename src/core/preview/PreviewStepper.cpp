/*
 * Replays the engine's timers on a hand-set clock: refresh() brings one slot per timer in line
 * with the engine, then step() jumps the clock to the earliest due time and ticks that timer.
 */
#include "core/preview/PreviewStepper.h"

namespace velcrest {

PreviewStepper::PreviewStepper(PreviewEngine& engine, ManualPreviewClock& clock) : m_engine(engine), m_clock(clock) {}

void PreviewStepper::refresh()
{
    for (int i = 0; i < kPreviewTimerCount; ++i) {
        const PreviewTimerState& t = m_engine.timer(PreviewTimer(i));
        Slot& s = m_slots[std::size_t(i)];
        if (!t.active || t.interval <= 0 || !m_included[std::size_t(i)]) {
            s.scheduled = false;
            continue;
        }
        // A changed start count re-arms the slot from the current clock.
        if (!s.scheduled || s.starts != t.starts) {
            s.starts = t.starts;
            s.due = m_clock.tickCount() + t.interval;
            s.scheduled = true;
        }
    }
}

std::optional<PreviewTimer> PreviewStepper::step()
{
    refresh();
    int next = -1;
    for (int i = 0; i < kPreviewTimerCount; ++i) {
        const Slot& s = m_slots[std::size_t(i)];
        // On equal due times the lower index wins.
        if (s.scheduled && (next < 0 || s.due < m_slots[std::size_t(next)].due))
            next = i;
    }
    if (next < 0)
        return std::nullopt;
    Slot& s = m_slots[std::size_t(next)];
    m_clock.setTickCount(s.due);
    // Set before tick(), so the next refresh() can still replace it after a restart.
    s.due += m_engine.timer(PreviewTimer(next)).interval;
    m_engine.tick(PreviewTimer(next));
    return PreviewTimer(next);
}

} // namespace velcrest
