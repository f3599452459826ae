#pragma once

#include <QKeyEvent>

namespace velcrest::keys {

// A key that types a character: in a list it would pick an entry by its first
// letter. Tab, Enter, Escape, Space and the arrows are not: they move the focus,
// step through the entries or answer the window, and must always work.
inline bool typesCharacter(const QKeyEvent& e)
{
    if (e.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString t = e.text();
    return !t.isEmpty() && t.at(0).isPrint() && !t.at(0).isSpace();
}

} // namespace velcrest::keys
