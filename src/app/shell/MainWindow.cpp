/*
 * Builds the main window and turns its buttons and menu entries into signals or into calls on the
 * editor and the program lists. The constructor makes the menus first, then three columns: the
 * start buttons over the simulated cross, the item editor, and the program lists. Opening a
 * program is only requested here, through editProgramRequested; the FAQ and the guide are
 * requested by signals of their own. On closing, each composed program that is not kept yet is
 * asked about, and once they are settled the closing signal shuts the preview down before the
 * window goes.
 */
#include "shell/MainWindow.h"

#include "compose/ProgramSaving.h"
#include "program/ItemModel.h"

#include "compose/ItemEditor.h"
#include "compose/ItemKindChooser.h"
#include "compose/ProgramLists.h"
#include "i18n/Languages.h"
#include "preview/PreviewController.h"
#include "shell/Prompts.h"
#include "state/AppState.h"
#include "widgets/CrossView.h"
#include "widgets/Flags.h"
#include "widgets/RadioGroup.h"

#include <QAction>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace velcrest {

MainWindow::MainWindow(AppState& state, Prompts& prompts, const PreviewClock& time, QWidget* parent)
    : QMainWindow(parent), m_state(state), m_prompts(prompts)
{
    setObjectName(QStringLiteral("tpform"));
    captionBase = QStringLiteral("Croix de pharmacie");
    setWindowTitle(captionBase);
    // The menus come first because the connections at the end of the constructor need FileOpen,
    // FileSave and FileSaveAs to exist.
    buildMenus();

    auto* central = new QWidget(this);
    auto* columns = new QHBoxLayout(central);
    columns->setContentsMargins(8, 8, 8, 8);
    columns->setSpacing(10);

    // Left: product, start page, the simulated cross.
    auto* left = new QVBoxLayout;
    lbl4 = new QLabel(central);
    lbl4->setObjectName(QStringLiteral("lbl4"));
    QFont f = lbl4->font();
    f.setPointSizeF(f.pointSizeF() * 1.5);
    f.setBold(true);
    lbl4->setFont(f);
    lbl4->setAlignment(Qt::AlignCenter);
    left->addWidget(lbl4);

    auto makeStart = [central](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, central);
        b->setObjectName(QLatin1String(name));
        b->setMinimumHeight(36);
        QFont bf = b->font();
        bf.setBold(true);
        b->setFont(bf);
        return b;
    };
    btn11 = makeStart("btn11", QStringLiteral("START"));
    btn12 = makeStart("btn12", QStringLiteral("Open"));
    btn13 = makeStart("btn13", QStringLiteral("Guide"));
    btn14 = makeStart("btn14", QStringLiteral("QUESTIONS / REPONSES"));
    for (QPushButton* b : {btn11, btn12, btn13, btn14})
        left->addWidget(b);

    Pnll2 = new QWidget(central);
    Pnll2->setObjectName(QStringLiteral("Pnll2"));
    auto* pl = new QVBoxLayout(Pnll2);
    pl->setContentsMargins(0, 6, 0, 0);
    auto* cross = new CrossView(Pnll2);
    Image11 = cross;
    Image11->setObjectName(QStringLiteral("Image11"));
    preview = new PreviewController(m_state, cross, this, &time);
    // Both objects live in the same thread, so shutdown() has run by the time the emit in
    // closeEvent() returns.
    connect(this, &MainWindow::closing, preview, &PreviewController::shutdown);
    pl->addWidget(Image11, 0, Qt::AlignHCenter);
    left->addWidget(Pnll2);

    btnLanguage = new QToolButton(central);
    btnLanguage->setObjectName(QStringLiteral("btnLanguage"));
    // Stays hidden; applyLanguageExtras() still gives it the flag of the language.
    btnLanguage->setVisible(false);
    left->addStretch();
    columns->addLayout(left);

    Area_B = new QGroupBox(central);
    Area_B->setObjectName(QStringLiteral("Area_B"));
    Area_B->setMinimumWidth(240);
    // Installs the layout on the group box; layout() below would return null without it.
    new QVBoxLayout(Area_B);
    columns->addWidget(Area_B, 3);

    Area_C = new QGroupBox(central);
    Area_C->setObjectName(QStringLiteral("Area_C"));
    Area_C->setMinimumWidth(300);
    new QVBoxLayout(Area_C);
    columns->addWidget(Area_C, 2);

    // The order follows the references: the editor takes the preview and the chooser, and the
    // lists take the editor as well.
    itemKindChooser = new ItemKindChooser(m_state, time, this);
    itemEditor = new ItemEditor(m_state, *preview, *itemKindChooser, Area_B);
    Area_B->layout()->addWidget(itemEditor);
    OKButton = itemEditor->OK;
    programLists = new ProgramLists(m_state, *preview, *itemEditor, prompts, Area_C);
    Area_C->layout()->addWidget(programLists);
    // The item is prepared for its kind before it is shown, otherwise the editor would display the
    // state of the item before it.
    connect(itemKindChooser, &ItemKindChooser::itemCreated, itemEditor, [this](int, TLedProgram kind) {
        itemEditor->prepareNewItem(kind);
        itemEditor->showItem();
    });
    // The lists start disabled, as the constructor opens no program for them to show.
    Area_C->setEnabled(false);

    setCentralWidget(central);
    resize(708, 561);

    connect(btn11, &QPushButton::clicked, this, &MainWindow::btn11Click);
    connect(btn12, &QPushButton::clicked, this, &MainWindow::btn12Click);
    connect(btn13, &QPushButton::clicked, this, [this] {
        // Without an enrolled cross the click does nothing, as with the two buttons that open a
        // program.
        if (m_state.enrolledFlag != 0)
            emit guideRequested();
    });
    connect(btn14, &QPushButton::clicked, this, &MainWindow::faqRequested);
    connect(FileOpen, &QAction::triggered, this, &MainWindow::fileOpenClick);
    // A save that fails has told why; the menu has nothing more to do.
    connect(FileSave, &QAction::triggered, programLists, [this] { (void)programLists->saveClick(false); });
    connect(FileSaveAs, &QAction::triggered, programLists, [this] { (void)programLists->saveClick(true); });
}

// Adds one entry and names its action. The name matters beyond this class: entries without a
// member of their own, such as SetMain1, are found again by it. It is read as Latin-1, so it must
// stay plain ASCII.
QAction* MainWindow::addEntry(QMenu* menu, const char* name, const QString& caption)
{
    QAction* a = menu->addAction(caption);
    a->setObjectName(QLatin1String(name));
    return a;
}

// Fills the menu bar: the visible entries first, then those that exist but are never shown, then
// the template export, which has a shortcut and no menu.
void MainWindow::buildMenus()
{
    FileMenu = menuBar()->addMenu(QStringLiteral("File"));
    // The name goes on the menu's action rather than on the QMenu, because that action carries the
    // caption in the menu bar.
    FileMenu->menuAction()->setObjectName(QStringLiteral("FileMenu"));
    FileOpen = addEntry(FileMenu, "FileOpen", QStringLiteral("Open…"));
    FileOpen->setShortcut(QKeySequence::Open);
    FileSave = addEntry(FileMenu, "FileSave", QStringLiteral("Save"));
    FileSave->setShortcut(QKeySequence::Save);
    FileSaveAs = addEntry(FileMenu, "FileSaveAs", QStringLiteral("Save as…"));
    FileSaveAs->setShortcut(QKeySequence::SaveAs);
    N1 = menuBar()->addMenu(QStringLiteral("Outils"));
    N1->menuAction()->setObjectName(QStringLiteral("N1"));
    regisers = N1->addMenu(QStringLiteral("Register"));
    regisers->menuAction()->setObjectName(QStringLiteral("regisers"));
    RegAdd1 = addEntry(regisers, "RegAdd1", QStringLiteral("Add"));
    RegDel = addEntry(regisers, "RegDel", QStringLiteral("Delete"));
    BrightMenu = addEntry(N1, "BrightMenu", QStringLiteral("BRIGHTNESS CONTROL"));
    HourMenu = addEntry(N1, "HourMenu", QStringLiteral("WORKING HOURS CONTROL"));
    SpecialMenu = addEntry(N1, "SpecialMenu", QStringLiteral("Special periods"));
    WeekMenu = addEntry(N1, "WeekMenu", QStringLiteral("Show the week"));
    TimeMenu = addEntry(N1, "TimeMenu", QStringLiteral("SET TIME"));
    ReglerHeure1 = addEntry(N1, "ReglerHeure1", QStringLiteral("Port Com"));
    History1 = addEntry(N1, "History1", QStringLiteral("History"));
    menu_FAQ = addEntry(N1, "menu_FAQ", QStringLiteral("FAQ"));
    UPGRADE1 = addEntry(N1, "UPGRADE1", QStringLiteral("UPGRADE"));
    MARLOW1 = addEntry(N1, "MARLOW1", QStringLiteral("contant"));
    N1->addSeparator();
    N9 = addEntry(N1, "N9", QStringLiteral("Exit"));
    Language1 = menuBar()->addAction(QStringLiteral("Language"));
    Language1->setObjectName(QStringLiteral("Language1"));

    // Kept for the translation keys, never made visible.
    auto hidden = [this](QMenu* menu, const char* name, const QString& caption) {
        // Each hidden entry is also put into hiddenEntries, so that the owner can connect it
        // without a member for each.
        QAction* a = addEntry(menu, name, caption);
        a->setVisible(false);
        hiddenEntries << a;
        return a;
    };
    hidden(N1, "Ouvrir1", QStringLiteral("Ouvrir"));
    hidden(N1, "Enregistrer1", QStringLiteral("Enregistrer"));
    hidden(N1, "ReglerHeure2", QStringLiteral("Regler Heure"));
    hidden(N1, "SetAnimation1", QStringLiteral("Set Animation"));
    hidden(N1, "SetMain1", QStringLiteral("设置主从"));
    const struct {
        const char* menu;
        const char* caption;
        std::initializer_list<std::pair<const char*, const char*>> entries;
    } kHiddenMenus[] = {
        {"Style1", "Style", {{"Apparence1", "Apparence"}}},
        {"Register1", "Register", {{"register1", "register"}}},
        {"Tool1", "Tool", {{"View1", "View"}}},
        {"Help1", "Help", {{"Help2", "Help"}, {"Lumora1", "Lumora"}, {"Test1", "Test"}}},
    };
    // A hidden menu adds its own action to the list as well as its entries: Help1 with its three
    // entries adds four. With the five entries put into N1 above, the list ends up with fifteen
    // actions.
    for (const auto& m : kHiddenMenus) {
        QMenu* menu = menuBar()->addMenu(QString::fromUtf8(m.caption));
        menu->menuAction()->setObjectName(QLatin1String(m.menu));
        menu->menuAction()->setVisible(false);
        hiddenEntries << menu->menuAction();
        for (const auto& [name, caption] : m.entries)
            hidden(menu, name, QString::fromUtf8(caption));
    }

    // In no menu, so it has to be added to the window for its shortcut to work; the application
    // context lets Ctrl+0 act while another window of the program is active.
    ExportTemplate = new QAction(this);
    ExportTemplate->setObjectName(QStringLiteral("ExportTemplate"));
    ExportTemplate->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
    ExportTemplate->setShortcutContext(Qt::ApplicationShortcut);
    addAction(ExportTemplate);

    connect(menu_FAQ, &QAction::triggered, this, &MainWindow::faqRequested);
    // Goes through close() and so through closeEvent(), with the same questions about unsaved
    // programs as the close box.
    connect(N9, &QAction::triggered, this, &QWidget::close);
}

// The program being edited changes only once the user goes on (a folder
// without stored programs asks first).
void MainWindow::btn11Click()
{
    if (m_state.enrolledFlag == 0)
        return;
    // The last argument false asks for the stored program to be opened rather than a new one made.
    emit editProgramRequested(ProgramSelector::Normal, false);
}

void MainWindow::btn12Click()
{
    if (m_state.enrolledFlag == 0)
        return;
    emit editProgramRequested(ProgramSelector::Standby, false);
}

void MainWindow::fileOpenClick()
{
    // Unlike the start buttons, the menu entry says why nothing happens when no cross is enrolled.
    if (m_state.enrolledFlag == 0) {
        m_prompts.inform(this, m_state.messages.SystemMSG, m_state.messages.Registerfirst);
        return;
    }
    // The selector is settled once, so that the question below and the request after it concern
    // the same program.
    const ProgramSelector selector = concrete(m_state.programSelector);
    if (programLists->readyToReplace(selector))
        emit editProgramRequested(selector, false);
}

// Applies what a language brings besides its texts. The yes and no captions are split out of
// m_state.messages, so the messages of the new language must be loaded before this is called.
void MainWindow::applyLanguageExtras(const LanguageExtras& extras)
{
    // A negative index means no flag: the button keeps the picture it had.
    if (extras.flagIndex >= 0)
        btnLanguage->setIcon(QIcon(flagPicture(extras.flagIndex)));
    if (extras.useYesNo && itemEditor) {
        const YesNo yn = splitYesNo(m_state.messages.YES_NO);
        // Relies on the first choice of each radio group in the editor meaning yes and the second
        // no.
        for (RadioGroup* g : itemEditor->findChildren<RadioGroup*>()) {
            g->setItemText(0, yn.yes);
            g->setItemText(1, yn.no);
        }
    }
    if (OKButton) {
        QFont f = OKButton->font();
        f.setPointSize(extras.okFontSize);
        OKButton->setFont(f);
    }
}

// Goes through the normal and the standby program in turn. An ignored event leaves the window open
// and everything running, since the preview is stopped only after the loop.
void MainWindow::closeEvent(QCloseEvent* e)
{
    // A composed program that was never saved or sent would be lost.
    for (ProgramSelector selector : kPrograms) {
        const ProgramSlots& p = program::slotsOf(m_state, selector);
        if (program::isKept(p, m_state.dateWindows))
            continue;
        const QString name = m_state.messages.programInText(isStandby(selector));
        // Cancel (or Escape) keeps the program open: a close box pressed by
        // mistake must not cost the program.
        const Prompts::Choice answer =
            m_prompts.confirmOrCancel(this, m_state.messages.SystemMSG, m_state.messages.AskSaveOnClose.arg(name));
        // No gives up this program's changes only; the loop still asks about the other one.
        if (answer == Prompts::Choice::No)
            continue;
        if (answer == Prompts::Choice::Other) {
            e->ignore();
            return;
        }
        const SaveOutcome saved = saveProgramAs(m_state, m_prompts, this, selector, p.items[0].GBHDarray);
        // A save that failed or was given up counts as a cancelled close. If the normal program
        // was saved and the standby one is then cancelled, the window stays open and the first
        // save stands.
        if (saved == SaveOutcome::Failed || saved == SaveOutcome::Cancelled) {
            e->ignore();
            return;
        }
    }
    // Stops the clock and temperature drawing before anything is torn down.
    m_state.previewRunning = false;
    // Emitted only when the close is certain, and before the base class accepts it.
    emit closing();
    QMainWindow::closeEvent(e);
}

} // namespace velcrest
