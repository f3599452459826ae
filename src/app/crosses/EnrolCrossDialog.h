#pragma once

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace velcrest {

class AppState;
namespace link::enrolment {
class Enrolment;
}

// Enrols a cross by its serial number: the cross must answer a clock frame.
class EnrolCrossDialog : public QDialog {
    Q_OBJECT
public:
    EnrolCrossDialog(AppState& state, link::enrolment::Enrolment& enrolment, QWidget* parent = nullptr);

    // The restart request: the program starts itself again after it ended.
    bool restar = false;

    // How the window asks and tells; message boxes unless replaced (tests).
    std::function<bool(const QString& question)> askYesNo;
    std::function<void(const QString& text)> inform;
    // The enrolment failure window, shown modally.
    std::function<void()> showFailure;
    // Ends the program (the restart follows from restar).
    std::function<void()> onRestart;

    void FormShow();
    void Button13Click();

    QLabel* Label1;
    QLineEdit* edit1;
    QLineEdit* Edit2;
    QLineEdit* Edit3;
    QProgressBar* ProgressBar1;
    QPushButton* Button13; // OK
    QPushButton* Button1;  // close

protected:
    void showEvent(QShowEvent* e) override;

private:
    void fieldsChanged();
    void clearFields();
    void restart();
    AppState& m_state;
    link::enrolment::Enrolment& m_enrolment;
    bool m_reshown = false;
};

} // namespace velcrest
