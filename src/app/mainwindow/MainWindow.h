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
class Prompts;
class ProgramLists;
struct LanguageExtras;

// The main window: composes, previews and sends the show of the cross.
// Form `Ttpform` (object name `tpform`).
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // `cross` is the simulated cross the preview paints on; the window shows it
    // under its start page.
    MainWindow(AppState& state, Prompts& prompts, CrossView& cross, QWidget* parent = nullptr);

    // Puts the composer's panels, made by the composition root, in their areas.
    void placeComposer(ItemEditor& editor, ProgramLists& lists);

    // Start-page actions; the editor connects to these.
    void onStartClicked();
    void onOpenClicked();
    // File → Open: another stored program for the program being edited.
    void fileOpenClick();

    // The language's flag, OK font size and yes/no captions.
    void applyLanguageExtras(const LanguageExtras& extras);

    // The product label: the caption from tiaoping.ini.
    QString productCaption() const;
    void setProductCaption(const QString& caption);
    // The clock entry as the user reads it; the history names clock sends so.
    QString clockEntryText() const;
    // While the whole-program preview runs, the editor, the start page and the
    // menus give way to the cross and the list being played.
    void showProgramPreview(bool running);
    // The start page's program buttons stay greyed without an enrolled cross.
    void requireEnrolment(bool enrolled);

    // The window's own caption, without the product label before it.
    const QString& ownCaption() const { return m_ownCaption; }
    void setOwnCaption(const QString& caption) { m_ownCaption = caption; }

signals:
    // The user asked to edit a program (0 normal, 1 standby); create: a new one.
    void editProgramRequested(ProgramSelector selector, bool create);
    void faqRequested();
    void guideRequested();
    void closing();
    // The menu entries, by what the user asked for.
    void saveRequested();
    void saveAsRequested();
    void enrolRequested();
    void removeEnrolmentRequested();
    void brightnessRequested();
    void openingHoursRequested();
    void specialPeriodsRequested();
    void weekRequested();
    void clockSendRequested();
    void portSettingsRequested();
    void historyRequested();
    void userGuideRequested();
    void upgradeRequested();
    void aboutRequested();
    void languageRequested();
    void exportTemplateRequested();
    // Entries that are never shown but work when triggered (e.g. by a shortcut).
    void animationNamesRequested();
    void masterCrossRequested();
    void appearanceRequested();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    QAction* addEntry(QMenu* menu, const char* name, const QString& caption);
    void buildMenus();
    void connectMenus();
    AppState& m_state;
    Prompts& m_prompts;
    ItemEditor* m_editor = nullptr;  // in Area_B
    ProgramLists* m_lists = nullptr; // in Area_C

    QLabel* productLabel;     // lbl4: product label: the caption from tiaoping.ini
    QWidget* crossPanel;      // Pnll2: the simulated cross
    QGroupBox* Area_B;        // item editor
    QGroupBox* Area_C;        // program lists
    QPushButton* startButton; // btn11
    QPushButton* openButton;  // btn12
    QPushButton* guideButton; // btn13
    QPushButton* faqButton;   // btn14
    QToolButton* btnLanguage; // carries the flag; hidden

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
    QString m_ownCaption;
};

} // namespace velcrest
