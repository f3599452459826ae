#pragma once

#include "core/state/Selectors.h"
#include <QMainWindow>

class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QToolButton;
class QWidget;

namespace velcrest {

class AppState;
class CrossView;
class ItemEditor;
class ItemKindChooser;
class PreviewClock;
class Prompts;
class PreviewController;
class ProgramLists;
struct LanguageExtras;

// The main window: composes, previews and sends the show of the cross.
// Form `Ttpform` (object name `tpform`).
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow(AppState& state, Prompts& prompts, QWidget* parent = nullptr);

    // Puts the composer's panels, made by the composition root, in their areas.
    void placeComposer(PreviewController& preview, ItemKindChooser& chooser, ItemEditor& editor, ProgramLists& lists);

    // Start-page actions; the editor connects to these.
    void onStartClicked();
    void onOpenClicked();
    // File → Open: another stored program for the program being edited.
    void fileOpenClick();

    // The language's flag, OK font size and yes/no captions.
    void applyLanguageExtras(const LanguageExtras& extras);

    QLabel* productLabel;                       // lbl4: product label: the caption from tiaoping.ini
    QWidget* crossPanel;                        // Pnll2: the simulated cross
    CrossView* crossView;                       // Image11
    PreviewController* preview = nullptr;       // the preview timers and starters
    QGroupBox* Area_B;                          // item editor
    QGroupBox* Area_C;                          // program lists
    QPushButton* startButton;                   // btn11
    QPushButton* openButton;                    // btn12
    QPushButton* guideButton;                   // btn13
    QPushButton* faqButton;                     // btn14
    QToolButton* btnLanguage;                   // carries the flag; hidden
    QPushButton* OKButton = nullptr;            // the editor's OK, once it exists
    ItemKindChooser* itemKindChooser = nullptr; // a hidden dialog the kind buttons drive
    ItemEditor* itemEditor = nullptr;           // in Area_B
    ProgramLists* programLists = nullptr;       // in Area_C
    QString captionBase;                        // the window's own caption, without the product

    // Menu bar: visible entries.
    QMenu* FileMenu; // the program being edited: open, save, save as
    QAction* FileOpen;
    QAction* FileSave;
    QAction* FileSaveAs;
    QMenu* toolsMenu;     // N1
    QMenu* registerMenu;  // regisers
    QAction* enrolAction; // RegAdd1
    QAction* RegDel;
    QAction* BrightMenu;
    QAction* HourMenu;
    QAction* SpecialMenu; // the standby program's special periods
    QAction* WeekMenu;    // the week as the cross shows it
    QAction* TimeMenu;
    QAction* portSettingsAction; // ReglerHeure1
    QAction* historyAction;      // History1
    QAction* menu_FAQ;
    QAction* userGuideAction; // UserGuide1
    QAction* upgradeAction;   // UPGRADE1
    QAction* aboutAction;     // MARLOW1
    QAction* exitAction;      // N9
    QAction* languageAction;  // Language1
    // Entries that are never shown.
    QList<QAction*> hiddenEntries;
    QAction* ExportTemplate; // Ctrl+0

signals:
    // The user asked to edit a program (0 normal, 1 standby); create: a new one.
    void editProgramRequested(ProgramSelector selector, bool create);
    void faqRequested();
    void guideRequested();
    void closing();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    QAction* addEntry(QMenu* menu, const char* name, const QString& caption);
    void buildMenus();
    AppState& m_state;
    Prompts& m_prompts;
};

} // namespace velcrest
