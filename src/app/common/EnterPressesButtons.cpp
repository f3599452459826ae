/*
 * Turns a plain Enter on a focused, usable push or tool button outside dialogs into a click, and
 * lets other events pass.
 */
#include "app/common/EnterPressesButtons.h"

#include <QDialog>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>

namespace velcrest {

bool EnterPressesButtons::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // The Enter key of the number pad carries KeypadModifier, so that one is ignored; Ctrl, Shift
    // or Alt still rule the key out.
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
        (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    auto* button = qobject_cast<QAbstractButton*>(watched);
    if (!button || !(qobject_cast<QPushButton*>(button) || qobject_cast<QToolButton*>(button)) ||
        qobject_cast<QDialog*>(button->window()) || !button->isEnabled() || !button->isVisible())
        return false;
    button->click();
    return true;
}

} // namespace velcrest
