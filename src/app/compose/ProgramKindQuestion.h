#pragma once

#include "core/state/Selectors.h"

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

    // None when closed without a choice.
    ProgramSelector choice() const { return m_choice; }
    ProgramSelector ask();

private:
    QLabel* questionLabel;      // Label1
    QPushButton* normalButton;  // Button1
    QPushButton* standbyButton; // Button2
    ProgramSelector m_choice = ProgramSelector::None;
};

} // namespace velcrest
