#pragma once

#include "core/settings/Brightness.h"

#include <QDialog>
#include <array>

class QLabel;
class QPushButton;
class QStackedWidget;

namespace velcrest {

class AppState;
class Prompts;

// The brightness of the selected program: automatic or one of three manual
// levels, as four picture buttons; below them the calibration notice.
// Form `TfrmNewBright` (object name `frmNewBright`).
class BrightnessDialog : public QDialog {
    Q_OBJECT
public:
    BrightnessDialog(AppState& state, Prompts& prompts, QWidget* parent = nullptr);

    void loadSettings();
    // Shows the window modally. True when it was closed by its OK (the send
    // then carries the setting chosen), false when closed any other way.
    bool ask();
    // Highlights a button and selects its setting (0 automatic … 3 strong).
    void choose(int code);
    void onOkClicked();

    int chosenCode() const { return m_code; }
    bool confirmed() const { return m_confirmed; }

    void done(int r) override;

signals:
    // OK of a brightness-only send: the send itself is wanted.
    void sendRequested();

protected:
    void showEvent(QShowEvent* e) override;

private:
    int program() const;

    AppState& m_state;
    Prompts& m_prompts;
    int m_code = 0;
    bool m_confirmed = false;

    std::array<QPushButton*, 4> levelButtons{}; // btn7, btn8, btn9, btn10
    QPushButton* okButton;                      // Button1
    QStackedWidget* noticePages;                // PageControl1
    std::array<QLabel*, 4> lblNotice{};         // lblNotice1 … 4: French, English, Italian, Dutch
    std::array<QLabel*, 4> lblLink{};
};

} // namespace velcrest
