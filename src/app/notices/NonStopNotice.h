#pragma once

#include <QDialog>

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;

namespace velcrest {

// The notice raised when the opening hours' Non-Stop box changes: what a
// ticked item does with Non-Stop on (panel 1) or off (panel 2). btnOK ("Do
// not show again") turns it off until the next start (accepted); btnNO
// ("Show next time") keeps it (rejected).
// Form `TfrmNonStopMsg` (object name `frmNonStopMsg`).
class NonStopNotice : public QDialog {
    Q_OBJECT
public:
    explicit NonStopNotice(QWidget* parent = nullptr);

    // Panel 1 after Non-Stop was checked, panel 2 after it was cleared.
    void setNonStop(bool checked);

protected:
    void showEvent(QShowEvent* e) override;

private:
    QLabel* lblWarning;
    QFrame* nonStopPanel;  // Panel1
    QLabel* nonStopLabel;  // Label1
    QCheckBox* nonStopBox; // CheckBox1
    QFrame* hoursPanel;    // Panel2
    QLabel* hoursLabel;    // Label2
    QCheckBox* hoursBox;   // CheckBox2
    QLabel* lblNoShow;
    QPushButton* btnOK;
    QPushButton* btnNO;
};

} // namespace velcrest
