#pragma once

#include "state/Selectors.h"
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
    MainWindow(AppState& state, Prompts& prompts, const PreviewClock& time, QWidget* parent = nullptr);

    // Start-page actions; the editor connects to these.
    void btn11Click();
    void btn12Click();
    // File → Open: another stored program for the program being edited.
    void fileOpenClick();

    // The language's flag, OK font size and yes/no captions.
    void applyLanguageExtras(const LanguageExtras& extras);

    QLabel* lbl4;               // product label: the caption from tiaoping.ini
    QWidget* Pnll2;             // the simulated cross
    QWidget* Image11;           // a CrossView
    PreviewController* preview; // the preview timers and starters
    QGroupBox* Area_B;          // item editor
    QGroupBox* Area_C;          // program lists
    QPushButton* btn11;
    QPushButton* btn12;
    QPushButton* btn13;
    QPushButton* btn14;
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
    QMenu* N1;
    QMenu* regisers;
    QAction* RegAdd1;
    QAction* RegDel;
    QAction* BrightMenu;
    QAction* HourMenu;
    QAction* SpecialMenu; // the standby program's special periods
    QAction* WeekMenu;    // the week as the cross shows it
    QAction* TimeMenu;
    QAction* ReglerHeure1;
    QAction* History1;
    QAction* menu_FAQ;
    QAction* UPGRADE1;
    QAction* MARLOW1;
    QAction* N9;
    QAction* Language1;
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
