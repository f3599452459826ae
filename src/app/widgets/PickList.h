#pragma once

#include <QListWidget>
#include <functional>

class QKeyEvent;

namespace velcrest {

// The small pop-up list of values that opens beside a time field.
class PickList : public QListWidget {
    Q_OBJECT
public:
    explicit PickList(QWidget* parent = nullptr);

    // Opens below the field with these items; `chosen` gets the row picked.
    void popup(QWidget* field, const QStringList& items, std::function<void(int row)> chosen);
    // Picks a row as a click would.
    void choose(int row);

    // The keys that open a field's list from the keyboard: Space, F4, Alt+Down.
    static bool opensList(const QKeyEvent* e);

    // "0" … "23", and "0", "5", … "55"; padded gives two digits each.
    static QStringList hours(bool padded);
    static QStringList minutes(bool padded);

private:
    std::function<void(int)> m_chosen;
};

} // namespace velcrest
