#pragma once

#include "settings/OpeningHours.h"

#include <QDialog>
#include <array>
#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace velcrest {

class AppState;
class Prompts;
class PickList;
class NonStopNotice;

// The weekly opening hours of the normal program, with Non-Stop and the
// daily switch-off time. Values are only chosen from pop-up lists.
// Form `TtimeForm` (object name `timeForm`).
class OpeningHoursDialog : public QDialog {
    Q_OBJECT
public:
    OpeningHoursDialog(AppState& state, Prompts& prompts, NonStopNotice& nonStopNotice, QWidget* parent = nullptr);
    ~OpeningHoursDialog() override;

    // The show logic: loads the INI keys, rebuilds the time-section string
    // and marks the window not yet confirmed. The main window runs it once
    // at start without showing the window.
    void FormShow();
    // Restores the hours from a time-section string (a program file, the
    // history) and stores them; a string that cannot be read changes
    // nothing, and the message says why.
    bool Writeini(const QString& section);
    // A value chosen for the focused grid field.
    void SetTime(const QString& value);
    void Button9Click();

    const OpeningHours& hours() const { return m_hours; }
    bool confirmed() const { return m_confirmed; }

    std::array<QLineEdit*, OpeningHours::kFields> Edit{};   // Edit1 … Edit56 at 0 … 55
    std::array<QCheckBox*, OpeningHours::kDays> CheckBox{}; // CheckBox1 … CheckBox7, never visible
    std::array<QLabel*, OpeningHours::kDays> lblDay{};
    QGroupBox* grpNonStop;
    QCheckBox* chk_Main_Non_Stop;
    QCheckBox* chk1;
    QLineEdit* edt1;
    QLineEdit* edt2;
    QLineEdit* rzdt1;
    QLineEdit* rzdt2;
    QPushButton* btnAsk;
    QPushButton* Button9;
    QPushButton* btnQuit;
    PickList* pickList;
    // Texts of the messages about an unreadable time section.
    QLabel* lblErrLength;
    QLabel* lblErrField;

    void done(int r) override;

signals:
    // OK of an hours-only send: the send itself is wanted.
    void sendRequested();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void refresh();
    void nonStopChanged(bool checked);
    void openPickList(QLineEdit* field);
    void picked(QLineEdit* field, int row);
    int fieldIndex(const QObject* o) const;
    void message(const QString& text);

    AppState& m_state;
    Prompts& m_prompts;
    NonStopNotice& m_nonStopNotice;
    OpeningHours m_hours;
    int m_focusField = 1;
    bool m_confirmed = false;
    bool m_loaded = false;
};

} // namespace velcrest
