/*
 * One index serves as position in m_buttons, as id in m_group and as order in the layout; setItems
 * hands it out and the other methods look it up.
 */
#include "app/widgets/RadioGroup.h"

#include "app/widgets/Caption.h"

#include <QHBoxLayout>
#include <QRadioButton>

namespace velcrest {

RadioGroup::RadioGroup(QWidget* parent) : QGroupBox(parent)
{
    new QHBoxLayout(this);
    // Follows idClicked, which setChecked does not emit, so setItemIndex raises no
    // itemIndexChanged.
    connect(&m_group, &QButtonGroup::idClicked, this, &RadioGroup::itemIndexChanged);
}

void RadioGroup::setItems(const QStringList& items)
{
    // A deleted button leaves the group and the layout by itself, so ids can start at 0 again.
    qDeleteAll(m_buttons);
    m_buttons.clear();
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items[i], this);
        m_group.addButton(b, i);
        layout()->addWidget(b);
        m_buttons << b;
    }
}

int RadioGroup::count() const
{
    return int(m_buttons.size());
}

QString RadioGroup::itemText(int index) const
{
    return index >= 0 && index < count() ? mnemonics::plainCaption(m_buttons[index]->text()) : QString();
}

void RadioGroup::setItemText(int index, const QString& text)
{
    if (index >= 0 && index < count())
        m_buttons[index]->setText(text);
}

int RadioGroup::itemIndex() const
{
    // Gives -1 while no button is checked, as after setItems.
    return m_group.checkedId();
}

void RadioGroup::setItemIndex(int index)
{
    if (index >= 0 && index < count())
        m_buttons[index]->setChecked(true);
}

} // namespace velcrest
