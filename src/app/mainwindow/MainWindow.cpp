/*
 * Builds the main window's menus, start page and two composer areas, and turns what the user does
 * there into signals. The constructor makes the widgets first and the connections last;
 * placeComposer() then fills the two areas, which File > Open relies on. Starting or opening a
 * program passes a check of m_state.crosses.enrolledFlag before editProgramRequested is emitted.
 * closeEvent() is the gate on the way out: it offers to save programs that are not yet kept, and a
 * cancelled or failed save leaves the window open.
 */
#include "app/mainwindow/MainWindow.h"

#include "app/compose/ProgramSaving.h"
#include "core/program/ItemModel.h"

#include "app/compose/ItemEditor.h"
#include "app/compose/ProgramLists.h"
#include "core/i18n/Languages.h"
#include "app/common/Prompts.h"
#include "core/state/AppState.h"
#include "app/widgets/CrossView.h"
#include "app/widgets/Flags.h"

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

// buildMenus() has to run before the connections at the end, because FileOpen does not exist until
// then. The widgets made here sit under `central`, so Qt deletes them together with the window.
MainWindow::MainWindow(AppState& state, Prompts& prompts, CrossView& cross, QWidget* parent)
    : QMainWindow(parent), m_state(state), m_prompts(prompts)
{
    setObjectName(QStringLiteral("tpform"));
    m_ownCaption = QStringLiteral("Croix de pharmacie");
    setWindowTitle(m_ownCaption);
    buildMenus();

    auto* central = new QWidget(this);
    auto* columns = new QHBoxLayout(central);
    columns->setContentsMargins(8, 8, 8, 8);
    columns->setSpacing(10);

    // Left: product, start page, the simulated cross.
    auto* left = new QVBoxLayout;
    productLabel = new QLabel(central);
    productLabel->setObjectName(QStringLiteral("lbl4"));
    QFont f = productLabel->font();
    // Scaled from the inherited size, so a 9 pt font gives 13.5 pt.
    f.setPointSizeF(f.pointSizeF() * 1.5);
    f.setBold(true);
    productLabel->setFont(f);
    productLabel->setAlignment(Qt::AlignCenter);
    left->addWidget(productLabel);

    auto makeStart = [central](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, central);
        b->setObjectName(QLatin1String(name));
        b->setMinimumHeight(36);
        QFont bf = b->font();
        bf.setBold(true);
        b->setFont(bf);
        return b;
    };
    startButton = makeStart("btn11", QStringLiteral("START"));
    openButton = makeStart("btn12", QStringLiteral("Open"));
    guideButton = makeStart("btn13", QStringLiteral("Guide"));
    faqButton = makeStart("btn14", QStringLiteral("QUESTIONS / REPONSES"));
    for (QPushButton* b : {startButton, openButton, guideButton, faqButton})
        left->addWidget(b);

    crossPanel = new QWidget(central);
    crossPanel->setObjectName(QStringLiteral("Pnll2"));
    auto* pl = new QVBoxLayout(crossPanel);
    pl->setContentsMargins(0, 6, 0, 0);
    // Made by the composition root without a parent: a plain child from here on.
    cross.setParent(crossPanel, Qt::Widget);
    cross.setObjectName(QStringLiteral("Image11"));
    pl->addWidget(&cross, 0, Qt::AlignHCenter);
    left->addWidget(crossPanel);

    btnLanguage = new QToolButton(central);
    btnLanguage->setObjectName(QStringLiteral("btnLanguage"));
    // Stays hidden, but applyLanguageExtras() still puts the language's flag on it.
    btnLanguage->setVisible(false);
    left->addStretch();
    columns->addLayout(left);

    Area_B = new QGroupBox(central);
    Area_B->setObjectName(QStringLiteral("Area_B"));
    Area_B->setMinimumWidth(240);
    // The new layout installs itself on the group box. placeComposer() reaches it through
    // layout(), which would be null without this line.
    new QVBoxLayout(Area_B);
    // The left column has no stretch, so the two areas share the remaining width about 3 to 2 once
    // their minimum widths are met: of 1000 pixels, roughly 600 and 400.
    columns->addWidget(Area_B, 3);

    Area_C = new QGroupBox(central);
    Area_C->setObjectName(QStringLiteral("Area_C"));
    Area_C->setMinimumWidth(300);
    new QVBoxLayout(Area_C);
    columns->addWidget(Area_C, 2);

    // Qt passes the disabled state on to children, so the lists that placeComposer() puts in here
    // later start greyed as well.
    Area_C->setEnabled(false);

    setCentralWidget(central);
    resize(708, 561);

    connect(startButton, &QPushButton::clicked, this, &MainWindow::onStartClicked);
    connect(openButton, &QPushButton::clicked, this, &MainWindow::onOpenClicked);
    // Without an enrolled cross the click is ignored, even if the button is still enabled. The FAQ
    // below has no such condition.
    connect(guideButton, &QPushButton::clicked, this, [this] {
        if (m_state.crosses.enrolledFlag != 0)
            emit guideRequested();
    });
    connect(faqButton, &QPushButton::clicked, this, &MainWindow::faqRequested);
    connect(FileOpen, &QAction::triggered, this, &MainWindow::fileOpenClick);
}

// Adding a panel to a layout makes the group box its Qt parent. The pointers are kept for later:
// fileOpenClick() needs m_lists, so this must run before the user can open a file, while
// applyLanguageExtras() skips the editor steps as long as m_editor is null.
void MainWindow::placeComposer(ItemEditor& editor, ProgramLists& lists)
{
    m_editor = &editor;
    m_lists = &lists;
    Area_B->layout()->addWidget(&editor);
    Area_C->layout()->addWidget(&lists);
}

QString MainWindow::productCaption() const
{
    return productLabel->text();
}

void MainWindow::setProductCaption(const QString& caption)
{
    productLabel->setText(caption);
}

// A menu text may hold the & that marks its access key, so "SET &TIME" comes back as "SET TIME".
// remove() works on the returned copy, and the menu keeps its mark.
QString MainWindow::clockEntryText() const
{
    return TimeMenu->text().remove(u'&');
}

// Sets visibility both ways, so a call with false brings everything back. Area_C and the cross
// panel are left alone, being what stays on screen. A menu in the menu bar is hidden through its
// menuAction(); calling setVisible() on the QMenu itself would pop it up.
void MainWindow::showProgramPreview(bool running)
{
    Area_B->setVisible(!running);
    for (QPushButton* b : {startButton, openButton, guideButton, faqButton})
        b->setVisible(!running);
    toolsMenu->menuAction()->setVisible(!running);
    FileMenu->menuAction()->setVisible(!running);
    languageAction->setVisible(!running);
}

void MainWindow::requireEnrolment(bool enrolled)
{
    for (QPushButton* b : {startButton, openButton, guideButton})
        b->setEnabled(b->isEnabled() && enrolled);
}

// The object name is the entry's fixed identity, since the caption can be translated.
// connectMenus() tells the hidden entries apart by it.
QAction* MainWindow::addEntry(QMenu* menu, const char* name, const QString& caption)
{
    QAction* a = menu->addAction(caption);
    a->setObjectName(QLatin1String(name));
    return a;
}

// Entries appear in the order in which they are added here. connectMenus() comes last, because it
// reads the action pointers and the hiddenEntries list that this method fills.
void MainWindow::buildMenus()
{
    FileMenu = menuBar()->addMenu(QStringLiteral("File"));
    FileMenu->menuAction()->setObjectName(QStringLiteral("FileMenu"));
    FileOpen = addEntry(FileMenu, "FileOpen", QStringLiteral("Open…"));
    FileOpen->setShortcut(QKeySequence::Open);
    FileSave = addEntry(FileMenu, "FileSave", QStringLiteral("Save"));
    FileSave->setShortcut(QKeySequence::Save);
    FileSaveAs = addEntry(FileMenu, "FileSaveAs", QStringLiteral("Save as…"));
    FileSaveAs->setShortcut(QKeySequence::SaveAs);
    toolsMenu = menuBar()->addMenu(QStringLiteral("Outils"));
    toolsMenu->menuAction()->setObjectName(QStringLiteral("N1"));
    registerMenu = toolsMenu->addMenu(QStringLiteral("Register"));
    registerMenu->menuAction()->setObjectName(QStringLiteral("regisers"));
    enrolAction = addEntry(registerMenu, "RegAdd1", QStringLiteral("Add"));
    RegDel = addEntry(registerMenu, "RegDel", QStringLiteral("Delete"));
    BrightMenu = addEntry(toolsMenu, "BrightMenu", QStringLiteral("BRIGHTNESS CONTROL"));
    HourMenu = addEntry(toolsMenu, "HourMenu", QStringLiteral("WORKING HOURS CONTROL"));
    SpecialMenu = addEntry(toolsMenu, "SpecialMenu", QStringLiteral("Special periods"));
    WeekMenu = addEntry(toolsMenu, "WeekMenu", QStringLiteral("Show the week"));
    TimeMenu = addEntry(toolsMenu, "TimeMenu", QStringLiteral("SET TIME"));
    portSettingsAction = addEntry(toolsMenu, "ReglerHeure1", QStringLiteral("Port Com"));
    historyAction = addEntry(toolsMenu, "History1", QStringLiteral("History"));
    menu_FAQ = addEntry(toolsMenu, "menu_FAQ", QStringLiteral("FAQ"));
    userGuideAction = addEntry(toolsMenu, "UserGuide1", QStringLiteral("User guide"));
    userGuideAction->setShortcut(QKeySequence::HelpContents);
    upgradeAction = addEntry(toolsMenu, "UPGRADE1", QStringLiteral("UPGRADE"));
    aboutAction = addEntry(toolsMenu, "MARLOW1", QStringLiteral("contant"));
    toolsMenu->addSeparator();
    exitAction = addEntry(toolsMenu, "N9", QStringLiteral("Exit"));
    languageAction = menuBar()->addAction(QStringLiteral("Language"));
    languageAction->setObjectName(QStringLiteral("Language1"));

    // Kept for the translation keys, never made visible.
    auto hidden = [this](QMenu* menu, const char* name, const QString& caption) {
        QAction* a = addEntry(menu, name, caption);
        a->setVisible(false);
        hiddenEntries << a;
        return a;
    };
    hidden(toolsMenu, "Ouvrir1", QStringLiteral("Ouvrir"));
    hidden(toolsMenu, "Enregistrer1", QStringLiteral("Enregistrer"));
    hidden(toolsMenu, "ReglerHeure2", QStringLiteral("Regler Heure"));
    hidden(toolsMenu, "SetAnimation1", QStringLiteral("Set Animation"));
    hidden(toolsMenu, "SetMain1", QStringLiteral("设置主从"));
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
    // The menu's own action is recorded along with its entries, so the Help row adds four items to
    // hiddenEntries: the menu and its three entries.
    for (const auto& m : kHiddenMenus) {
        QMenu* menu = menuBar()->addMenu(QString::fromUtf8(m.caption));
        menu->menuAction()->setObjectName(QLatin1String(m.menu));
        menu->menuAction()->setVisible(false);
        hiddenEntries << menu->menuAction();
        for (const auto& [name, caption] : m.entries)
            hidden(menu, name, QString::fromUtf8(caption));
    }

    // This action is in no menu, so addAction() on the window is what makes its shortcut active.
    // The application-wide context lets Ctrl+0 work while another window of the program has the
    // focus.
    ExportTemplate = new QAction(this);
    ExportTemplate->setObjectName(QStringLiteral("ExportTemplate"));
    ExportTemplate->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
    ExportTemplate->setShortcutContext(Qt::ApplicationShortcut);
    addAction(ExportTemplate);
    connectMenus();
}

// Signals are connected straight to signals, so the window holds no logic for these entries, and
// the checked argument of triggered is dropped. File > Open is connected in the constructor
// instead.
void MainWindow::connectMenus()
{
    connect(FileSave, &QAction::triggered, this, &MainWindow::saveRequested);
    connect(FileSaveAs, &QAction::triggered, this, &MainWindow::saveAsRequested);
    connect(enrolAction, &QAction::triggered, this, &MainWindow::enrolRequested);
    connect(RegDel, &QAction::triggered, this, &MainWindow::removeEnrolmentRequested);
    connect(BrightMenu, &QAction::triggered, this, &MainWindow::brightnessRequested);
    connect(HourMenu, &QAction::triggered, this, &MainWindow::openingHoursRequested);
    connect(SpecialMenu, &QAction::triggered, this, &MainWindow::specialPeriodsRequested);
    connect(WeekMenu, &QAction::triggered, this, &MainWindow::weekRequested);
    connect(TimeMenu, &QAction::triggered, this, &MainWindow::clockSendRequested);
    connect(portSettingsAction, &QAction::triggered, this, &MainWindow::portSettingsRequested);
    connect(historyAction, &QAction::triggered, this, &MainWindow::historyRequested);
    connect(menu_FAQ, &QAction::triggered, this, &MainWindow::faqRequested);
    connect(userGuideAction, &QAction::triggered, this, &MainWindow::userGuideRequested);
    connect(upgradeAction, &QAction::triggered, this, &MainWindow::upgradeRequested);
    connect(aboutAction, &QAction::triggered, this, &MainWindow::aboutRequested);
    // Exit goes through close(), so it meets the same questions in closeEvent() as the window's
    // close box.
    connect(exitAction, &QAction::triggered, this, &QWidget::close);
    connect(languageAction, &QAction::triggered, this, &MainWindow::languageRequested);
    connect(ExportTemplate, &QAction::triggered, this, &MainWindow::exportTemplateRequested);
    // The names compared here must match those given in buildMenus(). A hidden entry with another
    // name gets no connection.
    for (QAction* a : hiddenEntries) {
        if (a->objectName() == u"SetAnimation1")
            connect(a, &QAction::triggered, this, &MainWindow::animationNamesRequested);
        else if (a->objectName() == u"SetMain1")
            connect(a, &QAction::triggered, this, &MainWindow::masterCrossRequested);
        else if (a->objectName() == u"Apparence1")
            connect(a, &QAction::triggered, this, &MainWindow::appearanceRequested);
    }
}

// The program being edited changes only once the user goes on (a folder
// without stored programs asks first).
void MainWindow::onStartClicked()
{
    // Returns without a word; fileOpenClick() makes the same check but shows the Registerfirst
    // message.
    if (m_state.crosses.enrolledFlag == 0)
        return;
    emit editProgramRequested(ProgramSelector::Normal, false);
}

// Takes the same path as onStartClicked(), but names the standby program. The false means that no
// new program is to be created.
void MainWindow::onOpenClicked()
{
    if (m_state.crosses.enrolledFlag == 0)
        return;
    emit editProgramRequested(ProgramSelector::Standby, false);
}

void MainWindow::fileOpenClick()
{
    if (m_state.crosses.enrolledFlag == 0) {
        m_prompts.inform(this, m_state.messages.SystemMSG, m_state.messages.Registerfirst);
        return;
    }
    // One selector serves both steps, so the program that readyToReplace() is asked about is also
    // the one named in the signal. If it answers false, nothing is emitted.
    const ProgramSelector selector = concrete(m_state.programs.selector);
    if (m_lists->readyToReplace(selector))
        emit editProgramRequested(selector, false);
}

void MainWindow::applyLanguageExtras(const LanguageExtras& extras)
{
    // Index 0 is a valid flag; a negative index leaves the icon as it was.
    if (extras.flagIndex >= 0)
        btnLanguage->setIcon(QIcon(flagPicture(extras.flagIndex)));
    // The captions are split out of messages.YES_NO, so the new language's messages must be in
    // m_state before this runs.
    if (extras.useYesNo && m_editor) {
        const YesNo yn = splitYesNo(m_state.messages.YES_NO);
        m_editor->setYesNoCaptions(yn.yes, yn.no);
    }
    if (m_editor)
        m_editor->setOkFontSize(extras.okFontSize);
}

// Asks about one program after another and lets the window close once no answer stands against it.
// With No for one program and Cancel for the next, the window stays open and neither is discarded,
// since No merely moves on.
void MainWindow::closeEvent(QCloseEvent* e)
{
    // A composed program that was never saved or sent would be lost.
    for (ProgramSelector selector : kPrograms) {
        const ProgramSlots& p = program::slotsOf(m_state, selector);
        if (program::isKept(p, m_state.programs.dateWindows))
            continue;
        const QString name = m_state.messages.programInText(isStandby(selector));
        // Cancel (or Escape) keeps the program open: a close box pressed by
        // mistake must not cost the program.
        const Prompts::Choice answer =
            m_prompts.confirmOrCancel(this, m_state.messages.SystemMSG, m_state.messages.AskSaveOnClose.arg(name));
        if (answer == Prompts::Choice::No)
            continue;
        if (answer == Prompts::Choice::Other) {
            e->ignore();
            return;
        }
        // Reached when the user agrees to save. A program saved in an earlier round stays saved
        // even if a later round stops the close.
        const SaveOutcome saved = saveProgramAs(m_state, m_prompts, this, selector, p.items[0].GBHDarray);
        if (saved == SaveOutcome::Failed || saved == SaveOutcome::Cancelled) {
            e->ignore();
            return;
        }
    }
    // Stops the clock and temperature drawing before anything is torn down.
    m_state.windows.setPreviewRunning(false);
    // Placed after the last early return, so a close that the user cancelled does not send it.
    emit closing();
    QMainWindow::closeEvent(e);
}

} // namespace velcrest
