/*
 * Turns a program's animation items into a checklist over the enabled animations and writes the
 * checklist back. open() takes the limits and fills the entries, the setters change one entry
 * each, and apply() replaces the program's animation items with the checked entries. Entries,
 * enabled numbers and names are matched by position alone, and an item's nameint is that position
 * plus one. open() keeps a pointer to the state for the random flag, so the state must outlive
 * later setChecked() calls.
 */
#include "core/preview/AnimationChooser.h"

#include "core/preview/AnimationList.h"
#include "core/program/ItemModel.h"
#include "core/state/AppState.h"

namespace velcrest {

void AnimationChooser::open(AppState& state, ProgramSelector selector)
{
    m_state = &state;
    m_selector = concrete(selector);
    m_limit = program::animationLimit(state, m_selector);
    m_standbyLimit = state.animations.specialTotal;
    m_entries.resize(state.animations.enabled.size());
    for (int i = 0; i < size(); ++i) {
        Entry& e = m_entries[size_t(i)];
        // Both defaults sit in the middle of the track bars: Speedchange() gives position 3 for
        // speed code 3 and for pause code 5.
        e.data.inspeed = 3;
        e.data.stoptime = 5;
        e.data.Check_BB = false;
        e.data.nameint = std::uint8_t(i + 1);
        e.checked = false;
        e.caption = i < state.animations.names.size() ? state.animations.names[i] : QString();
    }
    const ProgramSlots& p = program::slotsOf(state, m_selector);
    for (int row = 0; row < p.count && row < kSlots; ++row) {
        const TheAnimationData& d = p.items[size_t(row)];
        const int position = d.nameint;
        // A type code without a place in the current list is left alone.
        if (!item::countsAsAnimation(position) || position < 1 || position > size())
            continue;
        // When two items carry the same type code, the later row's settings win.
        Entry& e = m_entries[size_t(position - 1)];
        e.checked = true;
        e.data = d;
    }
    updateRandomFlag();
}

int AnimationChooser::checkedCount() const
{
    int n = 0;
    for (const Entry& e : m_entries)
        n += e.checked ? 1 : 0;
    return n;
}

bool AnimationChooser::setChecked(int i, bool on)
{
    if (i < 0 || i >= size())
        return false;
    Entry& e = m_entries[size_t(i)];
    // Only a new check is held to the limit: with 15 of 15 checked, a sixteenth is refused, while
    // unchecking or checking a checked entry again still succeeds.
    if (on && !e.checked && checkedCount() + 1 > m_limit)
        return false;
    e.checked = on;
    updateRandomFlag();
    return true;
}

void AnimationChooser::setSpeedPosition(int i, int position)
{
    const int speed = item::speedOfPosition(position);
    if (i >= 0 && i < size() && speed >= 0)
        m_entries[size_t(i)].data.inspeed = std::uint8_t(speed);
}

void AnimationChooser::setPausePosition(int i, int position)
{
    const int pause = item::pauseOfPosition(position);
    if (i >= 0 && i < size() && pause >= 0)
        m_entries[size_t(i)].data.stoptime = std::uint8_t(pause);
}

void AnimationChooser::setStatic(int i, bool on)
{
    if (i >= 0 && i < size())
        m_entries[size_t(i)].data.Check_BB = on;
}

QString AnimationChooser::withLimit(const QString& text) const
{
    if (!isStandby(m_selector))
        return text;
    QString t = text;
    return t.replace(QStringLiteral("15"), QString::number(m_standbyLimit));
}

int AnimationChooser::apply(AppState& state) const
{
    program::discardPending(state, m_selector);
    // A reference to the state's own slots, so the count read after the deletions is the reduced
    // one.
    ProgramSlots& p = program::slotsOf(state, m_selector);
    for (int row = p.count - 1; row >= 0; --row)
        if (item::countsAsAnimation(p.items[size_t(row)].nameint))
            (void)program::deleteItem(state, m_selector, row); // the row exists: counted down from count - 1

    // Items of other kinds keep their places: with a limit of 15 and 4 of them left, 11 animations
    // fit and further checked entries are dropped.
    int free = program::itemLimit(m_selector) - p.count;
    int added = 0;
    for (int i = 0; i < size() && free > 0; ++i) {
        const Entry& e = m_entries[size_t(i)];
        if (!e.checked)
            continue;
        program::NewItem request;
        request.kind = TLedProgram::mbAnimation;
        request.animationIndex = i;
        request.animationName = e.caption;
        const program::CreateResult r = program::createItem(state, m_selector, request);
        if (r.error() != program::CreateStatus::Created)
            break;
        TheAnimationData& d = p.items[size_t(r->slot)];
        // This overwrites the whole created record, so the position, family, enabled flag and
        // caption have to be set after it.
        d = e.data;
        d.nameint = std::uint8_t(i + 1);
        d.GBHDarray = state.crosses.family;
        d.enabled = true;
        d.caption = item::makeCaption(r->slot + 1, e.caption);
        if (!program::commitItem(state, m_selector))
            break;
        state.programs.currentItem = r->slot;
        --free;
        ++added;
    }
    return added;
}

// Only ever clears the flag; checking a random animation does not set it. The entries index the
// state's enabled list directly, so that list must not become shorter between open() and
// setChecked().
void AnimationChooser::updateRandomFlag()
{
    if (!m_state)
        return;
    for (int i = 0; i < size(); ++i)
        if (m_entries[size_t(i)].checked &&
            animation::isRandom(m_state->animations.enabled[size_t(i)], m_state->animations.randomList))
            return;
    m_state->animations.randomEnabled = false;
}

} // namespace velcrest
