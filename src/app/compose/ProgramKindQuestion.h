#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace velcrest {

// Asks which program to create: the normal one or the standby one.
// Form `TfrmAskOpen` (object name `frmAskOpen`).
class ProgramKindQuestion : public QDialog {
    Q_OBJECT
public:
    explicit ProgramKindQuestion(QWidget* parent = nullptr);

    // 0 normal, 1 standby, -1 when closed without a choice.
    int choice() const { return m_choice; }
    int ask();

    QLabel* Label1;
    QPushButton* Button1;
    QPushButton* Button2;

private:
    int m_choice = -1;
};

} // namespace velcrest
