#pragma once

#include "core/link/TargetChoice.h"

#include <QDialog>
#include <QStringList>

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace velcrest {

class AppState;
class Prompts;
class RadioGroup;

// Chooses the crosses a send goes to and whether they play in step under a master.
// Form `TFRegeditShow` (object name `FRegeditShow`).
class TargetCrossesDialog : public QDialog {
    Q_OBJECT
public:
    TargetCrossesDialog(AppState& state, Prompts& prompts, QWidget* parent = nullptr);

    // Modal; fills the target list and the family flags. False when the user
    // closed the window without OK: the send that asked stops.
    bool chooseTargets();
    // The crosses of the history record for a re-send from the history window.
    void setHistorySerials(const QStringList& serials) { m_historySerials = serials; }
    // The data of the master designation at send time.
    QString masterDesignation() const { return m_choice.masterDesignation(); }
    const link::TargetChoice& choice() const { return m_choice; }

    void listCrosses();
    void onOkClicked();

signals:
    // OK: the target list and the family flags are set (the chosen crosses'
    // family decides which animations the editor offers).
    void targetsChosen();

private:
    void fillList();
    void showSynchronisation();
    void itemChanged(QListWidgetItem* item);

    QLabel* chooseLabel;           // Label1
    QListWidget* crossList;        // CheckListBox1
    QGroupBox* synchronizationBox; // GroupBox1: Synchronization
    QLabel* synchronizeQuestion;   // Label2
    QLineEdit* masterEdit;         // Edit1: the master
    QLabel* masterLabel;           // Label3: hidden: the words after the master
    RadioGroup* synchronizeChoice; // RadioGroup1: yes / no
    QPushButton* okButton;         // Button1: OK
    QPushButton* cancelButton;     // Button2: cancel

    AppState& m_state;
    Prompts& m_prompts;
    link::TargetChoice m_choice;
    QStringList m_historySerials;
    bool m_filling = false;
};

} // namespace velcrest
