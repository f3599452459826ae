#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace velcrest {

class AppState;
class Prompts;
namespace link::enrolment {
class Enrolment;
}

// Enrols a cross by its serial number: the cross must answer a clock frame.
// Form `TRER` (object name `RER`).
class EnrolCrossDialog : public QDialog {
    Q_OBJECT
public:
    EnrolCrossDialog(AppState& state, link::enrolment::Enrolment& enrolment, Prompts& prompts,
                     QWidget* parent = nullptr);

    // The restart request: the program starts itself again after it ended.
    bool restartWanted() const { return m_restartWanted; }

    void preparePrompt();
    void onOkClicked();

signals:
    // The cross did not answer: the enrolment failure help is wanted.
    void enrolmentFailed();
    // The program must end; it starts again because restartWanted is set.
    void restartRequested();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void fieldsChanged();
    void clearFields();
    void restart();

    QLabel* promptLabel;       // Label1
    QLineEdit* modelEdit;      // edit1
    QLineEdit* seriesEdit;     // Edit2
    QLineEdit* numberEdit;     // Edit3
    QProgressBar* progressBar; // ProgressBar1
    QPushButton* okButton;     // Button13: OK
    QPushButton* closeButton;  // Button1: close

    AppState& m_state;
    link::enrolment::Enrolment& m_enrolment;
    Prompts& m_prompts;
    bool m_reshown = false;
    bool m_restartWanted = false;
};

} // namespace velcrest
