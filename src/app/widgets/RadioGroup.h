#pragma once

#include <QButtonGroup>
#include <QGroupBox>
#include <QStringList>

class QRadioButton;

namespace velcrest {

// A titled group of radio buttons chosen by index, with its items as texts.
class RadioGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit RadioGroup(QWidget* parent = nullptr);

    void setItems(const QStringList& items);
    int count() const;
    // The item's caption as data: without its mnemonic mark.
    QString itemText(int index) const;
    void setItemText(int index, const QString& text);
    int itemIndex() const;
    void setItemIndex(int index);

signals:
    void itemIndexChanged(int index);

private:
    QButtonGroup m_group;
    QList<QRadioButton*> m_buttons;
};

} // namespace velcrest
