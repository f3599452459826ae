#include "app/common/KeyboardConventions.h"

#include <QDialog>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>

#include <utility>

namespace velcrest {

namespace {

bool enterPressesButton(QObject* watched, const QKeyEvent* key)
{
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

bool altLetter(const QKeyEvent* key)
{
    return key->modifiers() == Qt::AltModifier && !key->text().isEmpty();
}

// A multi-line text box claims every key that has a text, Alt+letter too, and
// a list claims letters for its search: the window's mnemonics would never see
// them there, and the letter would be typed or searched instead.
bool textBox(const QObject* o)
{
    return qobject_cast<const QPlainTextEdit*>(o) || qobject_cast<const QTextEdit*>(o);
}

// What Alt+letter does in the window: its menu opens, its button is pressed,
// or the control its label names takes the focus. False: the window has no such letter.
bool useMnemonic(QWidget* window, const QKeyEvent* key)
{
    const QKeySequence pressed(QKeyCombination(Qt::AltModifier, Qt::Key(key->key())));
    const auto usable = [window](QWidget* w) { return w->window() == window && w->isVisible() && w->isEnabled(); };
    if (auto* bar = window->findChild<QMenuBar*>(); bar && usable(bar))
        for (QAction* a : bar->actions())
            if (a->isEnabled() && a->isVisible() && QKeySequence::mnemonic(a->text()) == pressed) {
                bar->setActiveAction(a);
                return true;
            }
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
        if (usable(b) && QKeySequence::mnemonic(b->text()) == pressed) {
            b->setFocus(Qt::ShortcutFocusReason);
            b->click();
            return true;
        }
    for (QLabel* l : window->findChildren<QLabel*>())
        if (l->buddy() && usable(l->buddy()) && QKeySequence::mnemonic(l->text()) == pressed) {
            l->buddy()->setFocus(Qt::ShortcutFocusReason);
            return true;
        }
    return false;
}

} // namespace

bool KeyboardConventions::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    auto* widget = qobject_cast<QWidget*>(watched);
    if (altLetter(key)) {
        // Alt+letter is the window's before it is the control's: used once,
        // when Qt asks who claims it; its key press then does nothing more,
        // not even in the menu the letter opened.
        if (event->type() == QEvent::KeyPress && std::exchange(m_claimed, false))
            return true;
        if (widget && !qobject_cast<QMenu*>(widget->window())) {
            if (event->type() == QEvent::ShortcutOverride) {
                m_claimed = useMnemonic(widget->window(), key) || textBox(widget);
                if (m_claimed)
                    event->accept();
                return m_claimed;
            }
            if (textBox(widget))
                return true;
        }
    }
    return event->type() == QEvent::KeyPress && enterPressesButton(watched, key);
}

} // namespace velcrest
