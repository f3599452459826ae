#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;

namespace velcrest {

class AppState;

// The notice that explains an item's check mark in the program list: a
// ticked item plays during opening hours, an unticked one outside them.
// "OK" means do not show it again (accepted); "NO" keeps it (rejected).
// Form `TfrmMessage` (object name `frmMessage`).
class CheckMarkNotice : public QDialog {
    Q_OBJECT
public:
    explicit CheckMarkNotice(QWidget* parent = nullptr);

    // What the program list runs when a check mark is clicked: shows the
    // notice modally while it is wanted, and turns it off after "OK".
    // kind: what the item is, as the editor's kind button says it.
    void showIfWanted(AppState& state, const QString& kind);

protected:
    void showEvent(QShowEvent* e) override;

private:
    QLabel* lblWarning;
    QLabel* lblKind;        // "This item:"
    QLabel* lblKindName;    // its kind
    QCheckBox* tickedBox;   // CheckBox1
    QCheckBox* untickedBox; // CheckBox2
    QLabel* lblNoShow;
    QPushButton* btnOK;
    QPushButton* btnNO;
};

} // namespace velcrest
