#pragma once

#include <QDialog>
#include <QList>
#include <QStringList>

class QLabel;
class QPushButton;
class QRadioButton;
class QScrollArea;

namespace velcrest {

class AppState;
class MasterSlaveSender;

// Chooses the master among the enrolled crosses and tells every enrolled
// cross which cross is its master, or that it has none.
// Form `TFormSetMain` (object name `FormSetMain`).
class MasterCrossDialog : public QDialog {
    Q_OBJECT
public:
    MasterCrossDialog(AppState& state, MasterSlaveSender& sender, QWidget* parent = nullptr);

    // The link side; without one, "Set" and "UnSet" only store.

    void FormShow();
    void onSetClicked();   // Set
    void onUnsetClicked(); // UnSet
    void onResetClicked(); // ReSet

    QStringList crosses() const { return m_crosses; }

    QScrollArea* crossArea;   // ScrollBox1
    QPushButton* setButton;   // btn1
    QPushButton* unsetButton; // btn2
    QPushButton* resetButton; // btn3
    QList<QRadioButton*> radios;
    QList<QLabel*> results;

    void done(int r) override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void clearList();
    AppState& m_state;
    MasterSlaveSender& m_sender;
    QStringList m_crosses;
};

} // namespace velcrest
