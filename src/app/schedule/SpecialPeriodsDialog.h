#pragma once

#include "core/settings/DateWindow.h"
#include "core/settings/SpecialPeriods.h"

#include <QDialog>
#include <array>

class QCheckBox;
class QDateEdit;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace velcrest {

class AppState;
class PreviewClock;
class Prompts;
class PickList;
class RotaImportDialog;

// The standby program's three special periods, sent in place of the weekly
// opening hours.
// Form `TnewTime` (object name `newTime`).
class SpecialPeriodsDialog : public QDialog {
    Q_OBJECT
public:
    SpecialPeriodsDialog(AppState& state, Prompts& prompts, const PreviewClock& time, RotaImportDialog& rota,
                         QWidget* parent = nullptr);

    // Loads the INI keys (past dates show today), rebuilds the time-section
    // string and marks the window not yet confirmed.
    void loadPeriods();
    // Restores the periods from a time-section string holding "-" and stores
    // them; anything else changes nothing.
    [[nodiscard]] bool restoreTimeSection(const QString& section);
    void onValidateClicked();
    // Shows the window modally. True when it was closed by its confirm button
    // (the send then carries these periods), false when closed any other way.
    bool ask();
    // A date chosen in picker 1 … 6. picked: from the calendar, which gives
    // a period not yet set its date even when that date is the one shown.
    void onDatePickerClosed(int point, bool picked = false);
    // "Import rota…": the periods from the on-duty calendar, shown here to be confirmed.
    void importRota();

    const SpecialPeriods& periods() const { return m_periods; }
    bool confirmed() const { return m_confirmed; }
    // What the user is told of periods that cannot be read (a program file,
    // the history), in the language in force.
    QString unreadableSectionText() const;

    void done(int r) override;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QGridLayout* buildPeriods();
    void buildPoint(QGridLayout* grid, int i); // point i (1 … 6): its caption, date and time
    void buildTexts(QVBoxLayout* layout);
    void buildButtons(QVBoxLayout* layout);
    void connectControls();
    void nameControls();
    void refresh();
    void message(const QString& text);
    AppState& m_state;
    Prompts& m_prompts;
    const PreviewClock& m_time;
    RotaImportDialog& m_rota;
    SpecialPeriods m_periods;
    bool m_confirmed = false;

    std::array<QDateEdit*, SpecialPeriods::kPoints> datePickers{};     // DateTimePicker1 … 6
    std::array<QLineEdit*, SpecialPeriods::kFields> timeFields{};      // Edit1 … Edit12
    std::array<QCheckBox*, SpecialPeriods::kPeriods> periodOffBoxes{}; // chk1 … chk3
    QLabel* lblRule;
    QLabel* lblHint;
    QLabel* lblNotSet; // what a period not yet set shows (translated, never shown itself)
    QLabel* lblBadSection;
    std::array<QLabel*, SpecialPeriods::kPoints> lblPoint{}; // lblStart1, lblEnd1 … lblEnd3
    // What the controls' names say besides the captions: lblPeriod ("Period"
    // and its number), then lblStartHour, lblStartMinute, lblEndHour, lblEndMinute.
    QLabel* lblPeriod;
    std::array<QLabel*, 4> lblTimeName{};
    QPushButton* validateButton; // Button1
    QPushButton* btnRota;
    PickList* pickList;
};

} // namespace velcrest
