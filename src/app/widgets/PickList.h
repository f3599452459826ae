#pragma once

#include <QListWidget>
#include <QPointer>

class QKeyEvent;
class QLineEdit;

namespace velcrest {

// The small pop-up list of values that opens beside a time field.
class PickList : public QListWidget {
    Q_OBJECT
public:
    explicit PickList(QWidget* parent = nullptr);

    // How a row was taken.
    enum class Taken {
        Chosen, // clicked, or Enter
        // The list closed itself on a complete typed value: the key that
        // would take it (Enter) is still to come and must take nothing more.
        Typed,
        // Tab left the list on the digits typed so far; the focus goes on as
        // Tab goes on from the field.
        Leaving,
    };

    // Opens below the field with these items, on the field's value.
    void popup(QLineEdit* field, const QStringList& items);
    // Picks a row as a click would.
    void choose(int row, Taken how = Taken::Chosen);

    // The keys that open a field's list from the keyboard: Space, F4, Alt+Down.
    static bool opensList(const QKeyEvent* e);

    // "0" … "23", and "0", "5", … "55"; padded gives two digits each.
    static QStringList hours(bool padded);
    static QStringList minutes(bool padded);

protected:
    // Digits select the value they spell, with or without a leading zero,
    // and take it once no further digit could change it; Enter or a click
    // takes the selected value, Enter after digits the value they spell.
    // Tab takes what the digits spell, if anything, closes the list and goes
    // on from the field.
    void keyPressEvent(QKeyEvent* e) override;

signals:
    // A row was picked for the field the list was opened for.
    void picked(QLineEdit* field, int row, PickList::Taken how);

private:
    QList<int> values() const;
    // The row of the value the digits typed so far spell, or -1.
    int typedSoFarRow() const;

    QPointer<QLineEdit> m_field;
    QString m_typed;
};

} // namespace velcrest
