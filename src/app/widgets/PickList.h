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

    // Opens below the field with these items, on the field's value.
    void popup(QLineEdit* field, const QStringList& items);
    // Picks a row as a click would.
    void choose(int row);

    // The keys that open a field's list from the keyboard: Space, F4, Alt+Down.
    static bool opensList(const QKeyEvent* e);

    // "0" … "23", and "0", "5", … "55"; padded gives two digits each.
    static QStringList hours(bool padded);
    static QStringList minutes(bool padded);

protected:
    // Digits select the value they spell, with or without a leading zero,
    // and take it once no further digit could change it; Enter or a click
    // takes the selected value.
    void keyPressEvent(QKeyEvent* e) override;

signals:
    // A row was picked for the field the list was opened for.
    void picked(QLineEdit* field, int row);

private:
    QPointer<QLineEdit> m_field;
    QString m_typed;
};

} // namespace velcrest
