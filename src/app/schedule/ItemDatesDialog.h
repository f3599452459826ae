#pragma once

#include "core/settings/DateWindow.h"

#include <QDialog>
#include <array>

class QAction;
class QCalendarWidget;
class QCheckBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QVBoxLayout;

namespace velcrest {

class AppState;
class PreviewClock;
class PickList;
class RadioGroup;

// The date window of one program item: first and last day, daily or
// continuous (NON-STOP) time range.
// Form `TFDTsel` (object name `FDTsel`).
class ItemDatesDialog : public QDialog {
    Q_OBJECT
public:
    ItemDatesDialog(AppState& state, const PreviewClock& time, QWidget* parent = nullptr);

    // The item slot the dialog edits (the program list's selected row).
    void setItem(int slot) { m_slot = slot; }
    int item() const { return m_slot; }

    void loadDateWindow();
    void setFocusedTime(const QString& value);
    void onOkClicked();

    const DateWindowEditor& editor() const { return m_editor; }

signals:
    // After "OK": the captions of this slot changed in the programs.
    void captionsChanged(int slot);

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QGridLayout* buildDays();
    QHBoxLayout* buildTimes();
    void buildMode(QVBoxLayout* layout);
    void connectControls();
    void refresh();
    void typed(int field);
    AppState& m_state;
    const PreviewClock& m_time;
    DateWindowEditor m_editor;
    int m_slot = 0;
    int m_focusField = 1;

    QCalendarWidget* fromCalendar;          // cal1
    QCalendarWidget* toCalendar;            // cal2
    QLineEdit* fromEdit;                    // edt1
    QLineEdit* toEdit;                      // edt2
    std::array<QLineEdit*, 4> timeFields{}; // Edit1 … Edit4
    RadioGroup* modeChoice;                 // rg1
    QCheckBox* nonStopBox;                  // CheckBox1
    QPushButton* okButton;                  // Button1
    QPushButton* cancelButton;              // Button2
    PickList* pickList;
};

// The program lists' "Date" and "Cancle" entries: open the date-window
// dialog for a row, or remove the row's window. Disabled on an empty list.
class DateWindowMenu : public QObject {
    Q_OBJECT
public:
    DateWindowMenu(AppState& state, QWidget* owner);

    // Enables the entries for a list of `rows` rows and shows the menu.
    void popup(const QPoint& globalPos, int rows, int slot);
    // "Cancle": the slot's window goes, and its captions lose their prefix.
    void cancel(int slot);

signals:
    // "Date": the slot's date-window dialog is wanted.
    void dialogRequested(int slot);
    void captionsChanged(int slot);

private:
    AppState& m_state;
    int m_slot = 0;

    QMenu* menu;           // PopupMenu1
    QAction* dateAction;   // Date1
    QAction* cancelAction; // Cancle1
};

} // namespace velcrest
