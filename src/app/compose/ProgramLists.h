#pragma once

#include "app/compose/ProgramSaving.h"
#include "core/program/ProgramTable.h"
#include "core/state/Selectors.h"

#include <QWidget>
#include <array>

class QGroupBox;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QVBoxLayout;

namespace velcrest {

class AppState;
class DateWindowMenu;
class ItemEditor;
class PreviewController;
class Prompts;

// The right-hand column: the normal and the standby program as lists, with
// their buttons. The lists show the committed items of the program slots; the
// pending item lives only in the slots until it is committed.
class ProgramLists : public QWidget {
    Q_OBJECT
public:
    ProgramLists(AppState& state, PreviewController& preview, ItemEditor& editor, DateWindowMenu& dateMenu,
                 Prompts& prompts, QWidget* parent = nullptr);

    void setEnableof(bool enable);
    void setEnableALL(bool enable);

    // Rebuilds a list from its program's slots, keeping `selectRow` selected.
    void refresh(ProgramSelector selector, int selectRow = -1);
    void listClick(ProgramSelector selector, int row);
    // The hidden list's click: shows the current item of the selected program.
    void showCurrentItem();
    void discardPending(ProgramSelector selector);
    void onOkClicked();
    // Highlights the row of the item the editor shows, none for a pending item.
    void highlightShownItem();
    // The row of the item the editor shows says what it now holds.
    void updateShownRow();
    // The whole-program preview wants its next item.
    void nextPreviewItem();
    // The date windows' names changed: the rows show them.
    void refreshBoth();
    // After a program was opened or restored: its list shown, its area enabled.
    void afterLoad(ProgramSelector selector);
    // After the animation chooser replaced the program's animations: the
    // list shows them, the last one selected and opened.
    void itemsReplaced(ProgramSelector selector, int added);
    void deleteClick(ProgramSelector selector);
    void moveClick(ProgramSelector selector, int delta);
    void deleteAllClick(ProgramSelector selector);
    void previewClick(ProgramSelector selector);
    // Leaves the whole-program preview, as its Stop button does, when it runs.
    void endPreview();
    // Empties a program; without `strong` only after the user agreed.
    void clearProgram(ProgramSelector selector, bool strong);
    // File → Save (chooseName false: into the table the program came from or was
    // last saved to, if any) and Save as…, for the program being edited.
    [[nodiscard]] SaveOutcome saveClick(bool chooseName);
    // Before another program is opened into `selector`: changes that were neither
    // saved nor sent are offered for saving. False when the user cancelled or the
    // save failed: the program stays.
    bool readyToReplace(ProgramSelector selector);
    // The table the program was opened from or last saved to; empty for none.
    QString currentFile(ProgramSelector selector) const { return m_files[size_t(programIndex(selector))]; }

    // The rows name the items' kinds in the language now in use.
    void languageChanged();
    // The send of `selector` has finished: its first row is shown again.
    void sendFinished(ProgramSelector selector);

    // Starting or opening a program from the start page.
    void newProgram(ProgramSelector selector);
    // False when the folder holds no stored program and the user did not want a
    // new one: nothing changed.
    bool openProgram(ProgramSelector selector);

signals:
    void sendNormalRequested();
    void sendStandbyRequested();
    // The whole-program preview started (true) or stopped: the rest of the
    // window hides or shows again.
    void previewModeChanged(bool running);
    // A normal item's check mark was clicked: the notice explains it.
    // kind: the TLedProgram of the item whose mark was clicked.
    void checkNoticeWanted(int kind);
    // An opened program's schedule could not be read: the current one stays.
    void scheduleUnreadable(ProgramSelector selector);
    // A commit or a load: the brightness window re-reads its settings.
    void brightnessChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // The constructor's steps: each program's box with its list and buttons,
    // then what its list and buttons do.
    void buildNormalList(QVBoxLayout* v);
    void buildStandbyList(QVBoxLayout* v);
    QGroupBox* buildProgramBox(ProgramSelector selector, QListWidget*& itemList, std::array<QPushButton*, 6>& buttons);
    void connectList(ProgramSelector selector);
    void connectButtons(ProgramSelector selector);

    // The program's visible list and buttons, 0 normal, 1 standby.
    QListWidget* list(ProgramSelector selector) const { return isStandby(selector) ? standbyList : normalList; }
    QString rowText(const TheAnimationData& d) const;
    QString openFailure(ProgramSelector selector, const QString& path, const programtable::Result& r) const;
    std::array<QPushButton*, 6> buttonsOf(ProgramSelector selector) const;
    void selectRow(ProgramSelector selector, int row);
    // Every change of the item shown goes through here: the row highlighted,
    // the item in the editor, its kind marked.
    void showRow(ProgramSelector selector, int row);
    [[nodiscard]] SaveOutcome save(ProgramSelector selector, bool chooseName);
    void checkChanged(ProgramSelector selector, QListWidgetItem* it);
    int chosenFamily();

    QGroupBox* normalBox;
    QGroupBox* standbyBox;
    QListWidget* normalList;             // listview2
    QListWidget* standbyList;            // ListView3
    QPushButton* normalDeleteButton;     // Button3
    QPushButton* normalUpButton;         // BitBtn1
    QPushButton* normalDownButton;       // BitBtn2
    QPushButton* normalDeleteAllButton;  // BitBtn3
    QPushButton* normalPreviewButton;    // button16
    QPushButton* normalSendButton;       // button6
    QPushButton* standbyDeleteButton;    // cxButton4
    QPushButton* standbyUpButton;        // cxButton3
    QPushButton* standbyDownButton;      // cxButton2
    QPushButton* standbyDeleteAllButton; // cxButton1
    QPushButton* standbyPreviewButton;   // cxButton6
    QPushButton* standbySendButton;      // cxButton5
    AppState& m_state;
    PreviewController& m_preview;
    ItemEditor& m_editor;
    Prompts& m_prompts;
    bool m_refreshing = false;
    bool m_highlighting = false;
    std::array<QString, 2> m_files; // by program, see currentFile()
    ProgramSelector m_previewSelector = ProgramSelector::None;
    DateWindowMenu& m_dateMenu;
    // Ctrl held on a list: the row it was pressed on, kept until it is let go.
    bool m_ctrlPressed = false;
    int m_ctrlRow = -1;
};

} // namespace velcrest
