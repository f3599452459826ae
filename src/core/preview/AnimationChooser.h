#pragma once

#include "core/state/ItemRecords.h"
#include "core/state/Selectors.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace velcrest {

class AppState;

// What the animation chooser edits: one entry per enabled animation with the
// item settings it will get, and which entries are checked. The entries keep
// what they took over from program items between openings; each opening
// resets the speed, pause, static choice and type code.
class AnimationChooser {
public:
    struct Entry {
        TheAnimationData data;
        bool checked = false;
        QString caption;
    };

    // Fills the entries for the program `selector` of the state: one per
    // enabled animation, captioned with its name; the program's animation
    // items are checked with their settings. Clears the random-enable flag
    // when nothing checked is random.
    void open(AppState& state, ProgramSelector selector);

    ProgramSelector selector() const { return m_selector; }
    int limit() const { return m_limit; }
    int size() const { return int(m_entries.size()); }
    const Entry& entry(int i) const { return m_entries[size_t(i)]; }
    int checkedCount() const;
    // Unchecked entries are greyed once the checked ones reach the limit.
    bool atLimit() const { return checkedCount() >= m_limit; }

    // False (and the entry stays unchecked) when checking would exceed the
    // limit; the caller then shows the limit message.
    [[nodiscard]] bool setChecked(int i, bool on);

    // Track bar positions 1..5 and the static choice of an entry.
    void setSpeedPosition(int i, int position);
    void setPausePosition(int i, int position);
    void setStatic(int i, bool on);

    // A text of the chooser as the program's limit wants it: the standby
    // program shows its own limit wherever the text says 15.
    QString withLimit(const QString& text) const;

    // OK: the program's animations are replaced by the checked entries, in
    // list order, as many as the program has free places. Returns the number
    // of items added; the last one is the state's current item.
    int apply(AppState& state) const;

private:
    void updateRandomFlag();

    std::vector<Entry> m_entries;
    AppState* m_state = nullptr;
    ProgramSelector m_selector = ProgramSelector::Normal;
    int m_limit = 15;
    int m_standbyLimit = 2;
};

} // namespace velcrest
