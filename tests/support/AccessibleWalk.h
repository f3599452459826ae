#pragma once

#include <QAccessible>
#include <QAccessibleInterface>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace velcrest::test {

// What an assistive technology finds in a window: every control a user can
// act on with the name it reads out, and every picture with its description.
struct AccessibleControl {
    QString where; // the object name, or the class where there is none
    QAccessible::Role role;
    QString name;
    QString description;
    bool focusable = false;
};

inline bool isInteractive(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
    case QAccessible::List:
    case QAccessible::Table:
    case QAccessible::Tree:
    case QAccessible::PageTab:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::ScrollBar:
    case QAccessible::Link:
        return true;
    default:
        return false;
    }
}

// A name a listener can use: it has a word, not only a symbol or a number.
inline bool isSpokenName(const QString& name)
{
    static const QRegularExpression word(QStringLiteral("\\p{L}{2}"));
    return name.contains(word);
}

namespace detail {
inline void walk(QAccessibleInterface* a, QList<AccessibleControl>& out, int depth)
{
    if (!a || !a->isValid() || depth > 40)
        return;
    const QAccessible::State st = a->state();
    if (st.invisible || st.offscreen)
        return;
    QObject* o = a->object();
    QString where = o ? o->objectName() : QString();
    if (where.isEmpty() && o)
        where = QString::fromLatin1(o->metaObject()->className());
    out.append({where, a->role(), a->text(QAccessible::Name), a->text(QAccessible::Description), st.focusable});
    // A list's or table's rows are read through the list itself.
    if (a->role() == QAccessible::List || a->role() == QAccessible::Table || a->role() == QAccessible::Tree)
        return;
    for (int i = 0; i < a->childCount(); ++i)
        walk(a->child(i), out, depth + 1);
}
} // namespace detail

inline QList<AccessibleControl> accessibleControls(QWidget& window)
{
    QList<AccessibleControl> out;
    detail::walk(QAccessible::queryAccessibleInterface(&window), out, 0);
    return out;
}

} // namespace velcrest::test
