#pragma once

#include <QDialog>
#include <array>

class QLabel;
class QLineEdit;
class QPushButton;

namespace velcrest {

class AppState;

// "Set animation": the 29 names kept in tiaoping.ini.
// Form `TnameForm` (object name `nameForm`).
class AnimationNamesDialog : public QDialog {
    Q_OBJECT
public:
    explicit AnimationNamesDialog(AppState& state, QWidget* parent = nullptr);

    // Fills the edit boxes from tiaoping.ini; then shown modeless.
    void load();

signals:
    // The names were saved and are now the animation names.
    void namesSaved();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void onOkClicked();
    std::array<QLineEdit*, 29> nameEdits{}; // Edit1 … Edit29
    QPushButton* okButton;                  // Button1: OK
    QLabel* editName;                       // lblEditName: never shown, the boxes' spoken name
    AppState& m_state;
};

} // namespace velcrest
