/*
 * Runs the pop-up for one field at a time: popup fills the list and places it under the field,
 * keyPressEvent collects digits in m_typed and has timetext match them against the listed values,
 * and a click, an activation or a finished number ends in choose. That hides the list and emits
 * picked with the field and the row; the field's text is not written here.
 */
#include "app/widgets/PickList.h"

#include "core/settings/TimeText.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

namespace velcrest {

PickList::PickList(QWidget* parent) : QListWidget(parent)
{
    setWindowFlags(Qt::Popup);
    setUniformItemSizes(true);
    connect(this, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { choose(row(item)); });
    connect(this, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) { choose(row(item)); });
}

void PickList::popup(QLineEdit* field, const QStringList& items)
{
    clear();
    addItems(items);
    // Held through a QPointer: if the field is destroyed while the list is open, choose emits
    // nothing.
    m_field = field;
    m_typed.clear();
    // The field's value is the current row, so the list opens where the value is.
    bool ok = false;
    // Numbers are compared, not texts, so a field showing "05" finds the row "5". An empty or
    // non-numeric field leaves ok false and the loop does not run.
    const int value = field->text().toInt(&ok);
    for (int i = 0; ok && i < count(); ++i)
        if (item(i)->text().toInt() == value) {
            setCurrentRow(i);
            scrollToItem(item(i), QAbstractItemView::PositionAtCenter);
            break;
        }
    // At most 12 rows are shown and longer lists scroll: the 24 hours open at half their length.
    const int rows = std::min(int(items.size()), 12);
    const int rowHeight = items.isEmpty() ? 16 : std::max(16, sizeHintForRow(0));
    resize(std::max(48, field->width() + 24), rows * rowHeight + 2 * frameWidth());
    move(field->mapToGlobal(QPoint(0, field->height())));
    show();
    setFocus();
}

void PickList::choose(int row, Taken how)
{
    if (row < 0 || row >= count())
        return;
    // Hidden before the signal, so a receiver that moves the focus or opens the list again finds
    // it closed.
    hide();
    if (m_field)
        emit picked(m_field, row, how);
}

QList<int> PickList::values() const
{
    // Entry i belongs to row i, which lets callers use indexOf on this list as a row number.
    QList<int> out;
    for (int i = 0; i < count(); ++i)
        out << item(i)->text().toInt();
    return out;
}

int PickList::typedSoFarRow() const
{
    const QList<int> all = values();
    const timetext::Typed t = timetext::typedSoFar(m_typed, all);
    return t.state == timetext::Typed::Complete ? int(all.indexOf(t.value)) : -1;
}

void PickList::keyPressEvent(QKeyEvent* e)
{
    const int key = e->key();
    // Enter without digits is not caught here: it falls through to QListWidget, which activates
    // the current row.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !m_typed.isEmpty()) {
        const int row = typedSoFarRow();
        m_typed.clear();
        if (row < 0) // "1" among the minutes spells none: nothing is taken
            QApplication::beep();
        else
            choose(row);
        return;
    }
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        // A copy, because choose runs the receivers of picked, which may reopen the list for
        // another field or destroy this one.
        const QPointer<QLineEdit> field = m_field;
        const int row = m_typed.isEmpty() ? -1 : typedSoFarRow();
        m_typed.clear();
        if (row >= 0)
            choose(row, Taken::Leaving);
        else
            hide();
        if (field) {
            field->setFocus(Qt::PopupFocusReason);
            // The key press went to the list, so the field gets one of its own and moves the focus
            // on by its usual Tab handling.
            QKeyEvent tab(QEvent::KeyPress, key, e->modifiers());
            QCoreApplication::sendEvent(field, &tab);
        }
        return;
    }
    const QString text = e->text();
    if (text.size() != 1 || !text.at(0).isDigit()) {
        QListWidget::keyPressEvent(e);
        return;
    }
    const QList<int> all = values();
    // A value the list does not hold changes nothing. A complete value is
    // taken at once, as typing into the field does, so the digits that follow
    // go on into the next field ("1000" is 10, then 00).
    m_typed += text;
    const timetext::Typed t = timetext::typed(m_typed, all);
    if (t.state == timetext::Typed::Invalid) {
        // All digits are dropped, so the next one starts a new number; the current row stays.
        m_typed.clear();
        QApplication::beep();
        return;
    }
    const int row = int(all.indexOf(t.value));
    if (t.state == timetext::Typed::Complete) {
        m_typed.clear();
        choose(row, Taken::Typed);
        return;
    }
    if (row >= 0) { // minutes "1" waits for 10 or 15 and selects nothing yet
        setCurrentRow(row);
        scrollToItem(item(row), QAbstractItemView::PositionAtCenter);
    }
}

bool PickList::opensList(const QKeyEvent* e)
{
    return e->key() == Qt::Key_Space || e->key() == Qt::Key_F4 ||
           (e->key() == Qt::Key_Down && e->modifiers().testFlag(Qt::AltModifier));
}

QStringList PickList::hours(bool padded)
{
    QStringList out;
    for (int h = 0; h < 24; ++h)
        out << (padded ? QString::number(h).rightJustified(2, u'0') : QString::number(h));
    return out;
}

QStringList PickList::minutes(bool padded)
{
    QStringList out;
    for (int m = 0; m < 60; m += 5)
        out << (padded ? QString::number(m).rightJustified(2, u'0') : QString::number(m));
    return out;
}

} // namespace velcrest
