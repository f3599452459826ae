#pragma once

#include "core/settings/OpeningHours.h"
#include "app/widgets/PickList.h"

#include <QDialog>
#include <QPointer>
#include <array>
#include <memory>
#include <optional>

class QCheckBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace velcrest {

class AppState;
class Prompts;
class NonStopNotice;

// The weekly opening hours of the normal program, with Non-Stop and the
// daily switch-off time. A time is typed (each complete value moves on to
// the next field) or chosen from a pop-up list; a day can be marked closed
// or copied to the following days.
// Form `TtimeForm` (object name `timeForm`).
class OpeningHoursDialog : public QDialog {
    Q_OBJECT
public:
    OpeningHoursDialog(AppState& state, Prompts& prompts, NonStopNotice& nonStopNotice, QWidget* parent = nullptr);
    ~OpeningHoursDialog() override;

    // The show logic: loads the INI keys, rebuilds the time-section string
    // and marks the window not yet confirmed. The main window runs it once
    // at start without showing the window.
    void loadHours();
    // Restores the hours from a time-section string (a program file, the
    // history) and stores them; a string that cannot be read changes
    // nothing, and the message says why.
    [[nodiscard]] bool restoreTimeSection(const QString& section);
    // A value chosen for the focused grid field.
    void setFocusedTime(const QString& value);
    void onValidateClicked();
    // Shows the window modally. True when it was closed by its confirm button
    // (the send then carries these hours), false when closed any other way.
    bool ask();

    const OpeningHours& hours() const { return m_hours; }
    bool confirmed() const { return m_confirmed; }
    // What the user is told of hours that cannot be read (a program file, the
    // history), in the language in force.
    QString unreadableSectionText() const;

    void done(int r) override;

signals:
    // OK of an hours-only send: the send itself is wanted.
    void sendRequested();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QGridLayout* buildWeek();
    void buildDay(QGridLayout* grid, int day);
    void buildNonStop(QVBoxLayout* layout);
    void buildSwitchOff(QVBoxLayout* layout);
    void buildTexts(QVBoxLayout* layout);
    void buildButtons(QVBoxLayout* layout);
    void connectControls();
    void nameControls();
    void refresh();
    void nonStopChanged(bool checked);
    void openPickList(QLineEdit* field);
    void picked(QLineEdit* field, int row, PickList::Taken how);
    // A value for any time field, typed or picked; a taken value moves the
    // focus on when asked.
    void apply(QLineEdit* field, int value, bool moveOn);
    void typeDigit(QLineEdit* field, const QString& digit);
    void commitTyped();
    void focusAfter(QLineEdit* field);
    void showError(const QLabel* text);
    bool isHourBox(const QLineEdit* field) const;
    // The number of a grid field (1 to OpeningHours::kFields); none for the switch-off and other boxes.
    std::optional<int> timeFieldNumber(const QObject* o) const;
    void message(const QString& text);

    AppState& m_state;
    Prompts& m_prompts;
    NonStopNotice& m_nonStopNotice;
    OpeningHours m_hours;
    int m_focusField = 1;
    QLineEdit* m_typedField = nullptr;
    QString m_typed; // digits typed so far into m_typedField
    // Where a typed value left the focus: the Enter that follows there only
    // ends the typing, it does not confirm the window. Any other key, a click
    // or leaving it forgets it.
    QPointer<QWidget> m_afterTyping;
    bool m_confirmed = false;
    bool m_loaded = false;

    std::array<QLineEdit*, OpeningHours::kFields> timeFields{};  // Edit1 … Edit56 at 0 … 55
    std::array<QCheckBox*, OpeningHours::kDays> nonStopBoxes{};  // CheckBox1 … CheckBox7, never visible
    std::array<QCheckBox*, OpeningHours::kDays> chkClosed{};     // chkClosed1 … chkClosed7
    std::array<QPushButton*, OpeningHours::kDays - 1> btnCopy{}; // btnCopy1 … btnCopy6, Monday … Saturday
    std::array<QLabel*, OpeningHours::kDays> lblDay{};
    std::array<QLabel*, 2> lblPeriod{};
    QGroupBox* grpNonStop;
    QCheckBox* chk_Main_Non_Stop;
    QCheckBox* switchOffBox;  // chk1
    QLineEdit* offHourEdit;   // edt1
    QLineEdit* offMinuteEdit; // edt2
    QLineEdit* onHourEdit;    // rzdt1
    QLineEdit* onMinuteEdit;  // rzdt2
    QPushButton* btnAsk;
    QPushButton* validateButton; // Button9
    QPushButton* btnQuit;
    PickList* pickList;
    // Texts of the messages about an unreadable time section.
    QLabel* lblErrLength;
    QLabel* lblErrField;
    // How to enter a time, and why a typed or chosen time was not taken:
    // lblError shows the text of lblErrOrder or lblErrTyped.
    QLabel* lblHint;
    QLabel* lblError;
    QLabel* lblErrOrder;
    QLabel* lblErrTyped;
    // The four values of a period as the grid boxes' names say them:
    // lblOpenHour, lblOpenMinute, lblCloseHour, lblCloseMinute.
    std::array<QLabel*, 4> lblValue{};
};

} // namespace velcrest
