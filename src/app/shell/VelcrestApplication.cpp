/*
 * Owns the program's state, the link to the crosses and the windows, and connects them with each
 * other. start() runs create(), which makes the main window and the composer, and then FormShow(),
 * which loads the language and checks the settings. The other windows are made by their accessor
 * functions when first asked for; window() keeps them in a member, lists them and translates them
 * if a language is loaded. Sends run through the one SendController of sends(), while small
 * adapters pass the link's reports on to the progress and port error windows. A change of language
 * goes through translateAll(), then the languageChanged signal. finish() acts on the restart or
 * upgrade noted in m_exit.
 */
#include "shell/VelcrestApplication.h"

#include "animations/AnimationChooserDialog.h"
#include "animations/AnimationNamesDialog.h"
#include "compose/ItemEditor.h"
#include "compose/ItemKindChooser.h"
#include "compose/ProgramKindQuestion.h"
#include "compose/ProgramLists.h"
#include "config/IniFile.h"
#include "config/Tiaoping.h"
#include "crosses/CrossSettingsDialog.h"
#include "crosses/EnrolCrossDialog.h"
#include "crosses/EnrolFailedDialog.h"
#include "crosses/MasterCrossDialog.h"
#include "crosses/PortErrorDialog.h"
#include "crosses/PortQueryDialog.h"
#include "crosses/RemoveEnrolmentDialog.h"
#include "crosses/TargetCrossesDialog.h"
#include "history/HistoryWindow.h"
#include "program/ItemModel.h"
#include "render/SystemFonts.h"
#include "i18n/FormTranslator.h"
#include "i18n/Languages.h"
#include "i18n/QtTranslations.h"
#include "link/Enrolment.h"
#include "link/FrameCodec.h"
#include "link/TargetChoice.h"
#include "notices/CheckMarkNotice.h"
#include "notices/NonStopNotice.h"
#include "preview/AnimationList.h"
#include "preview/PreviewClock.h"
#include "preview/PreviewController.h"
#include "schedule/BrightnessDialog.h"
#include "schedule/ItemDatesDialog.h"
#include "schedule/OpeningHoursDialog.h"
#include "schedule/RotaImportDialog.h"
#include "schedule/SpecialPeriodsDialog.h"
#include "schedule/WeekViewDialog.h"
#include "sending/SendController.h"
#include "sending/SendProgressDialog.h"
#include "settings/MasterSlave.h"
#include "settings/OpeningHours.h"
#include "shell/AboutDialog.h"
#include "shell/AppearanceDialog.h"
#include "shell/LanguageDialog.h"
#include "shell/ScreenPlacement.h"
#include "shell/Launcher.h"
#include "shell/MainWindow.h"
#include "shell/PictureViewer.h"
#include "shell/SplashScreen.h"
#include "shell/Prompts.h"
#include "upgrade/UpgradeDialog.h"
#include "upgrade/UploadTrafficWindow.h"
#include "widgets/CrossView.h"
#include "widgets/DeferredIconStyle.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <utility>

namespace velcrest {

namespace {

// The order in which windows are translated and written to the template.
const char* const kTranslationOrder[] = {
    "tpform",         "setform",      "filetypeForm", "nameForm",     "sknForm",      "formerror",
    "timeForm",       "languageForm", "FDTsel",       "frmNewBright", "RER",          "FRegeditShow",
    "frmHistory",     "frmAskOpen",   "newTime",      "frmPortErr",   "RegisterFail", "frmMessage",
    "frmNonStopMsg",  "frmdel",       "marlow",       "FormSetMain",  "frmUpgrade",   "frmDataMonitorWnd",
    "frmImageViewer", "WeekView",     "RotaImport",
};

// Shown by FormShow() when the language file has no RegisterCorrupted text.
const QString kCorrupted = QStringLiteral("Registration information has been corrupted, please try again! ");

// The port error window, made when a port first fails to open. It replaces
// the progress window: one window says what is wrong and what to check.
class PortErrors : public link::LinkReporter {
public:
    // Keeps only the application: asking for a window here would make it at start, before the main
    // window that becomes its parent.
    explicit PortErrors(VelcrestApplication& app) : m_app(app) {}
    void portOpenFailed(const QString& device, const QString& reason) override
    {
        // hide() passes through neither closeEvent() nor done(), so it works even while the send
        // has not given permission to close the window.
        m_app.progress().hide();
        m_app.portError().portOpenFailed(device, reason);
    }

private:
    VelcrestApplication& m_app;
};

// The progress window, made when a send first reports.
class Progress : public link::ProgressReporter {
public:
    explicit Progress(VelcrestApplication& app) : m_app(app) {}
    // Like the calls below, this goes through progress(), so whichever report comes first makes
    // the window.
    void report(link::ReportOutcome outcome, const QString& text) override { m_app.progress().report(outcome, text); }
    void setProgress(int percent) override { m_app.progress().setProgress(percent); }
    void started(const QString& text, bool dismissable) override { m_app.progress().started(text, dismissable); }
    void ended() override { m_app.progress().ended(); }
    void setStoppable(bool stoppable) override { m_app.progress().setStoppable(stoppable); }
    void positionChanged(const link::SendPosition& where) override { m_app.progress().positionChanged(where); }
    void stepFinished(const link::StepOutcome& outcome) override { m_app.progress().stepFinished(outcome); }
    void sendFinished() override { m_app.progress().sendFinished(); }

private:
    VelcrestApplication& m_app;
};

// The master/slave window's frames go over the send link, their outcome shown
// in the progress window like any other send.
class LinkMasterSlaveSender : public MasterSlaveSender {
public:
    // Used in rounds: ensurePort(), then begin(), one sendMasterFrame() for each cross, and end().
    // begin() and end() belong together, because begin() takes away the permission to close the
    // progress window and end() gives it back.
    LinkMasterSlaveSender(link::SignLink& link, AppState& state, VelcrestApplication& app)
        : m_link(link), m_state(state), m_app(app)
    {}

    void ensurePort() override
    {
        // The path is read from the settings file again, so a port chosen since the last send is
        // the one that detection starts from.
        m_link.setPortPath(tiaoping::read(IniFile(m_state.folder.tiaopingIni()), tiaoping::kPortPath));
        m_link.detectPort();
    }

    void begin() override
    {
        // Withdrawn before the window comes up, so that it cannot be closed while frames are going
        // out.
        m_state.progressClosePermission = false;
        m_app.progress().started(m_app.progress().waitingText(), false);
    }

    QString sendMasterFrame(const QString& cross, const QByteArray& payload) override
    {
        // Each cross's result is what the link reports for its own frame: the
        // window shows it too, and a port that does not open is told apart.
        SendProgressDialog& p = m_app.progress();
        // Puts the waiting text back, so that the result of the previous cross is not taken for
        // this one's.
        p.report(link::ReportOutcome::Running, p.waitingText());
        // The first byte of the payload is the command and the rest its data: three bytes give a
        // command and two data bytes. The payload must not be empty, since at(0) needs a byte to
        // read.
        const link::LinkResult heard = m_link.sendFramedAA(
            link::addressedPayload(cross, std::uint8_t(payload.at(0)), payload.mid(1), false), true);
        // Only a closed port has a text of its own; whatever else went wrong counts as a cross
        // that did not answer properly.
        switch (heard.status) {
        case link::LinkStatus::Ok:
            return m_state.messages.SendingOk;
        case link::LinkStatus::NoPort:
            return m_state.messages.portopenError;
        default:
            return m_state.messages.AnswerError;
        }
    }

    void end() override
    {
        // The permission is given before the window is told of the end, so it is already in place
        // when ended() runs.
        m_state.progressClosePermission = true;
        m_app.progress().ended();
    }

private:
    link::SignLink& m_link;
    AppState& m_state;
    VelcrestApplication& m_app;
};

// A left press on the main window's animation button opens the chooser
// instead of reaching the button.
class AnimationButtonFilter : public QObject {
public:
    AnimationButtonFilter(VelcrestApplication& app) : QObject(&app), m_app(app) {}
    // Returning true swallows the press, so the button never emits clicked for it. Other events
    // pass, which leaves the button usable from the keyboard.
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() != QEvent::MouseButtonPress || static_cast<QMouseEvent*>(e)->button() != Qt::LeftButton)
            return false;
        auto* w = qobject_cast<QWidget*>(watched);
        // An event filter sees presses on a disabled button too, which the button itself would
        // have ignored.
        if (!w || !w->isEnabled())
            return false;
        // Runs the chooser to its end; the press is reported as handled only after the dialog has
        // closed.
        m_app.animationChooser().exec();
        return true;
    }

private:
    VelcrestApplication& m_app;
};

// Reads the language from the settings file, not from m_state, so it gives what was last saved.
QString storedLanguage(const ProgramFolder& folder)
{
    return tiaoping::read(IniFile(folder.tiaopingIni()), tiaoping::kLanguage);
}

// Shows a window without blocking the others. show() alone would do nothing for a window that is
// already visible behind another one.
void bringUp(QWidget& w)
{
    w.show();
    w.raise();
    w.activateWindow();
}

} // namespace

// Sets up the services but makes no window. The reporters and the callbacks given to the link and
// the enrolment reach windows through their accessors, so they may be used only once create() has
// made the main window.
VelcrestApplication::VelcrestApplication(const ProgramFolder& folder, const Platform& platform, QObject* parent)
    : QObject(parent), m_state(folder), m_platform(platform), m_link(platform.transport, platform.clock, m_state)
{
    DeferredIconStyle::install();
    m_placement = new ScreenPlacement(this);
    m_portErrors = std::make_unique<PortErrors>(*this);
    m_progressReporter = std::make_unique<Progress>(*this);
    // The link gets bare pointers; the unique_ptr members keep the reporters alive for it.
    m_link.setLinkReporter(m_portErrors.get());
    m_link.setProgressReporter(m_progressReporter.get());
    // Asked by the link when it needs a port; portQuery() makes its dialog at that moment.
    m_link.setPortDetector([this] { return portQuery().query().portName; });
    m_enrolment = std::make_unique<link::enrolment::Enrolment>(
        m_state, m_link, [&time = m_platform.time] { return time.localNow(); },
        [this] {
            // The enrolment goes on with the port found, or says itself that no cross answered.
            (void)portQuery().query();
        });
    m_masterSender = std::make_unique<LinkMasterSlaveSender>(m_link, m_state, *this);
}

// The filter and the send controller are children of this object, and ~QObject would delete them
// only after the members were gone; hence the explicit deletes.
VelcrestApplication::~VelcrestApplication()
{
    // The windows and the send controller go before the services they hold references to.
    delete m_animationFilter;
    delete m_sends;
    // The dialogs have the main window as parent and are deleted with it. The pointers kept for
    // them dangle from here on, so no accessor may be called afterwards.
    m_main.reset();
}

// Returns the window kept in slot, making it on the first call. The slot is filled only when
// make() has returned, so make() must not ask for its own window, directly or through another
// accessor; the lambdas it connects may, since they run later. Windows that make() asks for are
// finished first and so stand earlier in m_windows.
template <class W, class Make>
W& VelcrestApplication::window(W*& slot, Make make)
{
    if (!slot) {
        slot = make();
        adopt(slot);
    }
    return *slot;
}

// Takes a new window into the list that translateAll() walks. Before the first language is loaded
// it stays untranslated and gets its texts from that walk; afterwards it is translated here, since
// no walk may follow.
void VelcrestApplication::adopt(QWidget* w)
{
    m_windows << w;
    m_placement->watch(w);
    if (m_language)
        translate(w);
}

// Needs a loaded language: m_language is dereferenced without a test, so callers make sure of it.
void VelcrestApplication::translate(QWidget* w)
{
    FormTranslator(*m_language).translateForm(w);
}

// Makes what the start cannot do without, in an order that matters: the main window is the parent
// of the others, and the composer must be in it before its signals are connected. No language is
// loaded yet, so nothing here can show a translated text.
void VelcrestApplication::create()
{
    m_main = std::make_unique<MainWindow>(m_state, m_platform.prompts);
    createComposer();
    // Listed directly instead of through adopt(), and only the chooser is handed to the placement.
    m_windows << m_main.get() << m_main->itemKindChooser;
    m_placement->watch(m_main->itemKindChooser);
    // Settings that could not be saved are told once the language is loaded.
    if (const auto started = shell::formCreate(m_state); started.error() == shell::StartStatus::SettingsUnsaved)
        m_unsavedAtStart = started.message();
    // aa.ttf of the program folder serves this process only: it is registered
    // on every start, not only on the first one.
    m_programFonts = registerProgramFont(m_state.folder);
    // Enrolment may talk before any send has read the port setting.
    m_link.setPortPath(tiaoping::read(IniFile(m_state.folder.tiaopingIni()), tiaoping::kPortPath));
    // Comes last because it takes the editor and the lists out of the main window.
    wireMainWindow();
}

// Neither step shows the main window; that is left to the caller. The enrolment window may already
// be up when this returns.
void VelcrestApplication::start()
{
    create();
    FormShow();
}

// Makes the parts that compose a program and hands them to the main window. Each takes references
// to those made before it: the editor uses the preview and the chooser, the lists use the editor
// and the date menu.
void VelcrestApplication::createComposer()
{
    MainWindow& main = *m_main;
    auto* preview = new PreviewController(m_state, main.crossView, &main, &m_platform.time);
    auto* chooser = new ItemKindChooser(m_state, m_platform.time, &main);
    auto* editor = new ItemEditor(m_state, *preview, *chooser, main.Area_B);
    auto* dateMenu = new DateWindowMenu(m_state, &main);
    auto* lists = new ProgramLists(m_state, *preview, *editor, *dateMenu, m_platform.prompts, main.Area_C);
    main.placeComposer(*preview, *chooser, *editor, *lists);

    connect(&main, &MainWindow::closing, preview, &PreviewController::shutdown);
    // The editor is prepared for the new kind first and then shows the item; the other way round
    // it would show what it held before.
    connect(chooser, &ItemKindChooser::itemCreated, editor, [editor](int, TLedProgram kind) {
        editor->prepareNewItem(kind);
        editor->showItem();
    });
    // The editor's OK is handled by the lists, as are its requests to discard a pending item, so
    // changes to the program go through one place.
    connect(editor->okButton, &QPushButton::clicked, lists, &ProgramLists::onOkClicked);
    connect(editor, &ItemEditor::discardPendingRequested, lists, &ProgramLists::discardPending);
    connect(editor, &ItemEditor::itemShown, lists, &ProgramLists::highlightShownItem);
    // The preview does not know the program's order; it asks the lists, which start the next item.
    connect(preview, &PreviewController::nextItemWanted, lists, &ProgramLists::nextPreviewItem);
    connect(dateMenu, &DateWindowMenu::captionsChanged, lists, &ProgramLists::refreshBoth);
    // A save that fails says so itself: nothing is left to do with its outcome here.
    connect(main.FileSave, &QAction::triggered, lists, [lists] { (void)lists->saveClick(false); });
    connect(main.FileSaveAs, &QAction::triggered, lists, [lists] { (void)lists->saveClick(true); });
}

// Connects the main window with the dialogs and the composer. The dialogs are named only inside
// lambdas, so connecting makes none of them and the start stays short.
void VelcrestApplication::wireMainWindow()
{
    MainWindow& main = *m_main;
    ProgramLists* lists = main.programLists;
    ItemEditor* editor = main.itemEditor;

    connect(main.languageAction, &QAction::triggered, this, [this] { languageDialog().exec(); });
    connect(main.ExportTemplate, &QAction::triggered, this, &VelcrestApplication::exportTemplate);
    connect(main.aboutAction, &QAction::triggered, this, [this] { about().exec(); });
    connect(&main, &MainWindow::faqRequested, this, &VelcrestApplication::openFaq);
    connect(&main, &MainWindow::guideRequested, this, [this] {
        // None leaves the selector and the open program as they are. Otherwise the selector is
        // stored before the signal, whose slot runs at once and starts a new program, as its
        // second argument is true.
        const ProgramSelector choice = programKindQuestion().ask();
        if (choice != ProgramSelector::None) {
            m_state.programSelector = choice;
            emit m_main->editProgramRequested(choice, true);
        }
    });
    connect(main.historyAction, &QAction::triggered, this, &VelcrestApplication::showHistory);
    connect(main.enrolAction, &QAction::triggered, this, [this] { enrolCross().exec(); });
    connect(main.RegDel, &QAction::triggered, this, [this] { removeEnrolment().exec(); });
    connect(main.portSettingsAction, &QAction::triggered, this, [this] { crossSettings().exec(); });
    connect(main.TimeMenu, &QAction::triggered, this, [this] { sends().TimeMenuClick(); });
    connect(main.BrightMenu, &QAction::triggered, this, [this] { sends().BrightMenuClick(); });
    connect(main.HourMenu, &QAction::triggered, this, [this] { sends().HourMenuClick(); });
    // Set at any time; they go out with the next send of the standby program.
    connect(main.SpecialMenu, &QAction::triggered, this, [this] { specialPeriods().exec(); });
    // Not modal, unlike most dialogs here: the week stays open beside the simulated cross while a
    // chosen moment plays.
    connect(main.WeekMenu, &QAction::triggered, this, [this] { bringUp(weekView()); });
    connect(main.upgradeAction, &QAction::triggered, this, [this] { bringUp(upgrade()); });
    // The hidden entries work when triggered (e.g. by a shortcut).
    for (QAction* a : main.hiddenEntries) {
        // The hidden entries are kept as a plain list, so they are told apart by object name.
        // Renaming one in MainWindow::buildMenus() would silently disconnect it here.
        if (a->objectName() == u"Apparence1")
            connect(a, &QAction::triggered, this, [this] { appearance().exec(); });
        else if (a->objectName() == u"SetAnimation1")
            connect(a, &QAction::triggered, this, [this] { bringUp(animationNames()); });
    }
    // Searches the children of the window at every depth; if there is no such entry, nothing is
    // connected.
    if (QAction* entry = main.findChild<QAction*>(QStringLiteral("SetMain1")))
        connect(entry, &QAction::triggered, this, [this] { masterCross().exec(); });

    // A picture that cannot be written would leave the cross with an old one.
    const auto unwritten = [this](const QString& path) {
        m_platform.prompts.warn(m_main.get(), m_state.messages.SystemMSG,
                                m_state.messages.FileWriteError.arg(QDir::toNativeSeparators(path)));
    };
    connect(editor, &ItemEditor::bitmapNotWritten, this, unwritten);
    connect(main.itemKindChooser, &ItemKindChooser::bitmapNotWritten, this, unwritten);

    // Only the animation button is watched, not every event of the program.
    m_animationFilter = new AnimationButtonFilter(*this);
    // The buttons are indexed by the value of the kind, so kindButtons must keep the order of
    // TLedProgram.
    editor->kindButtons[size_t(TLedProgram::mbAnimation)]->installEventFilter(m_animationFilter);

    connect(&main, &MainWindow::editProgramRequested, lists,
            [this, lists, editor](ProgramSelector selector, bool create) {
                // Comes before the program is opened or made, because the crosses chosen decide
                // which folder is used.
                chooseEditingTargets();
                // A new program starts with an animation, an empty one with a text; a
                // program with items shows its first one, selected in the list.
                if (create) {
                    lists->newProgram(selector);
                    editor->kindButtonClick(TLedProgram::mbAnimation);
                } else {
                    // The count is read after openProgram() has run, and only if it succeeded;
                    // otherwise the editor is left alone.
                    if (lists->openProgram(selector) && program::slotsOf(m_state, selector).count == 0)
                        editor->kindButtonClick(TLedProgram::mbtext);
                }
            });
    // While a preview runs, what would edit or replace the program is hidden; the same signal with
    // false brings it back.
    connect(lists, &ProgramLists::previewModeChanged, &main, [&main](bool running) {
        main.Area_B->setVisible(!running);
        for (QPushButton* b : {main.startButton, main.openButton, main.guideButton, main.faqButton})
            b->setVisible(!running);
        // A menu leaves the menu bar through its action; hiding the QMenu itself would not remove
        // the caption.
        main.toolsMenu->menuAction()->setVisible(!running);
        main.FileMenu->menuAction()->setVisible(!running);
        main.languageAction->setVisible(!running);
    });
    // Sent after a change of language, not for the first translation at start, which calls
    // translateAll() without the signal.
    connect(this, &VelcrestApplication::languageChanged, lists, &ProgramLists::languageChanged);
    // The notice names the item's kind as its button on the editor does.
    connect(lists, &ProgramLists::checkNoticeWanted, this, [this, editor](int kind) {
        // Keeps the index within the six kinds: 7 gives button 5, and -1 gives button 0.
        const QPushButton* button = editor->kindButtons[size_t(std::clamp(kind, 0, 5))];
        checkMarkNotice().showIfWanted(m_state, button->text());
    });
    connect(lists, &ProgramLists::scheduleUnreadable, this, &VelcrestApplication::tellScheduleUnreadable);
    connect(&lists->dateMenu, &DateWindowMenu::dialogRequested, this, &VelcrestApplication::openItemDates);
    connect(lists, &ProgramLists::sendNormalRequested, this, [this] { sends().sendNormal(); });
    connect(lists, &ProgramLists::sendStandbyRequested, this, [this] { sends().sendStandby(); });

    // Room for the editor and both lists side by side.
    main.resize(std::max(main.width(), 1000), std::max(main.height(), 700));
}

// Settles which crosses the next program is for. With none enrolled nothing changes, a single one
// is taken without a question, and with several the user is asked.
void VelcrestApplication::chooseEditingTargets()
{
    // The crosses a program is made for decide its folder, the panel widths
    // its texts must fit and the animations offered.
    const QStringList enrolled = masterslave::enrolledCrosses(m_state.folder);
    if (enrolled.size() == 1) {
        link::takeOnlyCross(m_state, enrolled.first());
        // The dialog reloads the animations when its OK is clicked; without the dialog it has to
        // be done here.
        reloadAnimations();
    } else if (enrolled.size() > 1) {
        // Cleared first, so that the choice made for an earlier program does not carry over.
        m_state.sendDatabase.clearTargets();
        (void)targetCrosses().chooseTargets(); // its OK reloads the animations
        m_state.targetChosen = true;
    }
}

// Reads the animation list for the current cross family and then passes the names on; a reload
// without the second step would leave old names in the chooser and the editor.
void VelcrestApplication::reloadAnimations()
{
    animation::GetAnimationList(m_state, m_state.crossFamily, m_state.fpCross);
    showAnimationNames();
}

void VelcrestApplication::showAnimationNames()
{
    // One list: the kind chooser and the editor show it, the animation
    // chooser captions its entries with it, the send maps its positions.
    m_main->itemKindChooser->setAnimationNames(m_state.animationNames);
    m_main->itemEditor->showAnimationNames(m_state.animationNames);
}

void VelcrestApplication::tellScheduleUnreadable(ProgramSelector selector)
{
    // The hours windows word it; their texts follow the language.
    const QString text =
        isStandby(selector) ? specialPeriods().lblBadSection->text() : openingHours().lblErrField->text();
    m_platform.prompts.warn(m_main.get(), m_state.messages.SystemMSG, text);
}

// One dialog serves the items of both programs, so it is given its slot before each showing.
void VelcrestApplication::openItemDates(int slot)
{
    ItemDatesDialog& dates = itemDates();
    dates.setItem(slot);
    dates.exec();
}

// Opens the database on first use and returns the same store from then on, whether or not the
// opening worked.
HistoryStore& VelcrestApplication::history()
{
    if (!m_historyOpened) {
        // Set before the attempt, so that a database that cannot be opened is tried and logged
        // once, not at every call.
        m_historyOpened = true;
        // A missing or damaged database is said when the history window opens, and
        // by each send that cannot record itself; sends go on.
        if (const HistoryStore::Result opened = m_history.open(m_state.folder.file(QStringLiteral("history.db")));
            !opened.ok())
            qWarning("history not opened: %s", qPrintable(opened.message()));
    }
    return m_history;
}

// Makes the controller at the first send or send menu entry; it is handed the windows it works
// with, so those come into being with it.
SendController& VelcrestApplication::sends()
{
    if (!m_sends) {
        MainWindow& main = *m_main;
        m_sends = new SendController(
            m_state, m_link, history(), m_platform.prompts,
            {main, progress(), targetCrosses(), brightness(), openingHours(), specialPeriods()}, this);
        // Both previews are stopped before a send begins.
        connect(m_sends, &SendController::sendStarting, this, [&main] {
            main.preview->stopItemPreview();
            main.preview->stopProgramPreview();
        });
        // The program lists are told which program the send was for. The history window is updated
        // only if it exists, and so the member is tested: historyWindow() would make it.
        connect(m_sends, &SendController::sendFinished, this, [this, &main](ProgramSelector selector) {
            main.programLists->sendFinished(selector);
            if (m_historyWindow)
                m_historyWindow->entriesChanged();
        });
        connect(m_sends, &SendController::weekWanted, this, [this] {
            WeekViewDialog& w = weekView();
            w.hide(); // shown again, modal over the send's question
            w.showWeekOf(m_platform.time.localNow().date());
            w.exec();
        });
    }
    return *m_sends;
}

// The product name is copied when the box is made; translateAll() copies it again for a box that
// already exists.
AboutDialog& VelcrestApplication::about()
{
    return window(m_about, [this] {
        auto* w = new AboutDialog(shell::supportLink(m_state.folder), m_main.get());
        w->setProductName(m_main->productLabel->text());
        connect(w, &AboutDialog::serviceSignalRequested, this, [this, w] {
            // The test signal may be the first thing sent in a run, so the port path is read from
            // the settings again.
            m_link.setPortPath(tiaoping::read(IniFile(m_state.folder.tiaopingIni()), tiaoping::kPortPath));
            // A port that cannot be opened is said by the port-error window.
            const link::LinkStatus status = m_link.sendServiceString();
            // The box shows its line only for Ok, but the attempt is recorded either way. The
            // serial is empty because the signal is meant for no particular cross.
            w->serviceSignalSent(status == link::LinkStatus::Ok);
            recordSingleSend(HistoryStore::TestSignal, {}, status);
        });
        return w;
    });
}

AnimationChooserDialog& VelcrestApplication::animationChooser()
{
    return window(m_animationChooser, [this] {
        auto* w = new AnimationChooserDialog(m_state, m_platform.prompts, m_main.get());
        // The dialog says how many items it added; the lists are then told which program was
        // changed.
        connect(w, &AnimationChooserDialog::applied, this,
                [this](int added) { m_main->programLists->itemsReplaced(concrete(m_state.programSelector), added); });
        return w;
    });
}

AnimationNamesDialog& VelcrestApplication::animationNames()
{
    return window(m_animationNames, [this] {
        auto* w = new AnimationNamesDialog(m_state, m_main.get());
        // The names are shown again at once, without reading the animation list anew.
        connect(w, &AnimationNamesDialog::namesSaved, this, &VelcrestApplication::showAnimationNames);
        return w;
    });
}

AppearanceDialog& VelcrestApplication::appearance()
{
    return window(m_appearance, [this] {
        auto* w = new AppearanceDialog(m_state, m_platform.prompts, m_main.get());
        // The stored skin is preselected when the window is made, not at each showing.
        w->setSkin(tiaoping::read(IniFile(m_state.folder.tiaopingIni()), tiaoping::kSkin));
        return w;
    });
}

BrightnessDialog& VelcrestApplication::brightness()
{
    return window(m_brightness, [this] {
        auto* w = new BrightnessDialog(m_state, m_platform.prompts, m_main.get());
        // A send asked for in the brightness window is a normal program send, like the one from
        // the opening hours window.
        connect(w, &BrightnessDialog::sendRequested, this, [this] { sends().sendNormal(); });
        return w;
    });
}

CheckMarkNotice& VelcrestApplication::checkMarkNotice()
{
    return window(m_checkMarkNotice, [this] { return new CheckMarkNotice(m_main.get()); });
}

CrossSettingsDialog& VelcrestApplication::crossSettings()
{
    return window(m_crossSettings, [this] {
        // The picture viewer is passed along, so making this window makes that one too, before it
        // in m_windows.
        auto* w = new CrossSettingsDialog(m_state, m_link, *m_progressReporter, m_platform.prompts, m_platform.devices,
                                          pictureViewer(), m_main.get());
        connect(w, &CrossSettingsDialog::settingSent, this, &VelcrestApplication::recordSingleSend);
        return w;
    });
}

// Names a kind of send for the history in the current language. The text is taken where the
// language already has it: from a menu entry, a window's caption or a message. Before a language
// is loaded the window captions come out empty.
QString VelcrestApplication::historyKindName(HistoryStore::Kind kind) const
{
    const Messages& m = m_state.messages;
    // The windows' captions as the language gives them: no window is made for its name.
    const auto caption = [this](const char* form) {
        return m_language ? m_language->readString(kTranslations, translationKey::caption(QLatin1String(form)), {})
                          : QString();
    };
    switch (kind) {
    case HistoryStore::Clock:
        // The ampersand marks the keyboard shortcut in a menu caption and has no place in a list:
        // "&Set time" becomes "Set time".
        return m_main->TimeMenu->text().remove(u'&');
    case HistoryStore::Brightness:
        return caption("frmNewBright");
    case HistoryStore::OpeningHours:
        return caption("timeForm");
    case HistoryStore::SpecialPeriods:
        return caption("newTime");
    case HistoryStore::NormalProgram:
        return m.ProgramName;
    case HistoryStore::StandbyProgram:
        return m.ProgramCName;
    case HistoryStore::Outline:
        return m.HistoryOutline;
    case HistoryStore::TemperatureCorrection:
        return m.HistoryTemperature;
    case HistoryStore::HardwareStyle:
        return m.HistoryHardwareStyle;
    case HistoryStore::Rotation:
        return m.HistoryRotation;
    case HistoryStore::TestSignal:
        return m.HistoryTestSignal;
    }
    return {};
}

// Lists the names in the order of the enumeration, so a name's position is its kind counted from
// Clock. Clock must remain the first kind and TestSignal the last, without gaps; a kind added
// after TestSignal would be left out.
QStringList VelcrestApplication::historyKindNames() const
{
    QStringList names;
    for (int k = HistoryStore::Clock; k <= HistoryStore::TestSignal; ++k)
        names << historyKindName(HistoryStore::Kind(k));
    return names;
}

// Records a send that does not run through the SendController, such as one cross setting or the
// test signal. First the entry is written, then its result, and a failure of either step is told
// once.
void VelcrestApplication::recordSingleSend(HistoryStore::Kind kind, const QString& serial, link::LinkStatus status)
{
    HistoryStore::Entry e;
    e.kind = kind;
    e.name = historyKindName(kind);
    e.time = m_platform.time.localNow();
    // A send without a cross of its own, like the test signal, is kept without targets.
    if (!serial.isEmpty())
        e.targets.append({serial, true, false});
    HistoryStore& store = history();
    const HistoryStore::RecordResult recorded = store.record(e, m_state.folder.path());
    // The result needs the number of the entry, so it is written only when the entry was;
    // otherwise the first failure is passed on to the test below.
    const HistoryStore::Result outcome =
        recorded.ok() ? store.recordResult(recorded.value(), serial, link::crossOutcomeOf(status))
                      : HistoryStore::Result::failure(recorded.error(), recorded.message());
    if (!outcome.ok()) {
        // Said like a send's history failure; the setting itself went out.
        qWarning("history not recorded: %s", qPrintable(outcome.message()));
        // Shown over the front window, because the setting is usually sent from a dialog that
        // covers the main window.
        m_platform.prompts.warn(frontWindow(), m_state.messages.SystemMSG, m_state.messages.HistoryNotRecorded);
    }
    if (m_historyWindow)
        m_historyWindow->entriesChanged();
}

EnrolCrossDialog& VelcrestApplication::enrolCross()
{
    return window(m_enrolCross, [this] {
        auto* w = new EnrolCrossDialog(m_state, *m_enrolment, m_platform.prompts, m_main.get());
        connect(w, &EnrolCrossDialog::enrolmentFailed, this, [this] {
            // The help is chosen by the stored language before each showing, since the window is
            // kept and the language may have changed meanwhile.
            enrolFailed().showLanguage(storedLanguage(m_state.folder));
            enrolFailed().exec();
        });
        connect(w, &EnrolCrossDialog::restartRequested, this, [this] {
            // Only noted here; finish() carries it out. The close waits for the event loop, so the
            // dialog's own handler has returned before the main window starts to close.
            m_exit.restart = true;
            QTimer::singleShot(0, m_main.get(), &QWidget::close);
        });
        return w;
    });
}

EnrolFailedDialog& VelcrestApplication::enrolFailed()
{
    return window(m_enrolFailed,
                  [this] { return new EnrolFailedDialog(shell::supportLink(m_state.folder), m_main.get()); });
}

// Keeps the window in step with the rest of the program: kind names with the language, restored
// programs with the lists, and re-sends with the send controller.
HistoryWindow& VelcrestApplication::historyWindow()
{
    return window(m_historyWindow, [this] {
        auto* w = new HistoryWindow(m_state, history(), m_platform.prompts, m_main.get());
        w->setKindNames(historyKindNames());
        // The kind names are exchanged before languageChanged(), so that the rows it writes again
        // already use them.
        connect(this, &VelcrestApplication::languageChanged, w, [this, w] {
            w->setKindNames(historyKindNames());
            w->languageChanged();
        });
        // Only the two programs are on show in the main window; restoring another kind needs
        // nothing from the lists.
        connect(w, &HistoryWindow::restored, this, [this](HistoryStore::Kind kind) {
            if (kind == HistoryStore::NormalProgram)
                m_main->programLists->afterLoad(ProgramSelector::Normal);
            else if (kind == HistoryStore::StandbyProgram)
                m_main->programLists->afterLoad(ProgramSelector::Standby);
        });
        connect(w, &HistoryWindow::scheduleUnreadable, this, &VelcrestApplication::tellScheduleUnreadable);
        connect(w, &HistoryWindow::sendRequested, this, [this, w](HistoryStore::Kind kind) {
            // A re-send offers the crosses the entry went to.
            QStringList serials;
            for (const HistoryStore::Target& t : w->openHistory().targets)
                serials << t.serial;
            sends().resend(kind, serials);
        });
        return w;
    });
}

ItemDatesDialog& VelcrestApplication::itemDates()
{
    return window(m_itemDates, [this] {
        auto* w = new ItemDatesDialog(m_state, m_platform.time, m_main.get());
        // Its OK changed the item's captions in the programs.
        connect(w, &ItemDatesDialog::captionsChanged, this, [this] {
            // Both lists are refreshed, each with its current row passed back so that the
            // selection is kept.
            ProgramLists* lists = m_main->programLists;
            lists->refresh(ProgramSelector::Normal, lists->normalList->currentRow());
            lists->refresh(ProgramSelector::Standby, lists->standbyList->currentRow());
        });
        return w;
    });
}

LanguageDialog& VelcrestApplication::languageDialog()
{
    return window(m_languageDialog, [this] {
        auto* w = new LanguageDialog(m_state, m_main.get());
        // The dialog only reports the choice; translating and saving happen in changeLanguage().
        connect(w, &LanguageDialog::languageChosen, this, &VelcrestApplication::changeLanguage);
        connect(w, &LanguageDialog::exportTemplateRequested, this, &VelcrestApplication::exportTemplate);
        return w;
    });
}

MasterCrossDialog& VelcrestApplication::masterCross()
{
    // Its frames go through the sender made in the constructor, which reports each cross in the
    // progress window.
    return window(m_masterCross,
                  [this] { return new MasterCrossDialog(m_state, *m_masterSender, m_platform.prompts, m_main.get()); });
}

NonStopNotice& VelcrestApplication::nonStopNotice()
{
    return window(m_nonStopNotice, [this] { return new NonStopNotice(m_main.get()); });
}

OpeningHoursDialog& VelcrestApplication::openingHours()
{
    return window(m_openingHours, [this] {
        // The notice about non-stop opening is a window of its own and is made along with this
        // one.
        auto* w = new OpeningHoursDialog(m_state, m_platform.prompts, nonStopNotice(), m_main.get());
        connect(w, &OpeningHoursDialog::sendRequested, this, [this] { sends().sendNormal(); });
        return w;
    });
}

PictureViewer& VelcrestApplication::pictureViewer()
{
    return window(m_pictureViewer, [this] { return new PictureViewer(m_main.get()); });
}

PortErrorDialog& VelcrestApplication::portError()
{
    return window(m_portError, [this] {
        auto* w = new PortErrorDialog(m_state.folder, m_state.messages, m_main.get());
        connect(w, &PortErrorDialog::faqRequested, this, &VelcrestApplication::openFaq);
        return w;
    });
}

PortQueryDialog& VelcrestApplication::portQuery()
{
    return window(m_portQuery, [this] {
        auto* w = new PortQueryDialog(m_state, m_platform.devices, m_main.get());
        // A port that was found is also selected in the settings window, which is made for it if
        // need be, so both agree on the port.
        connect(w, &PortQueryDialog::portDetected, this, [this](int n) { crossSettings().selectPort(n); });
        return w;
    });
}

ProgramKindQuestion& VelcrestApplication::programKindQuestion()
{
    return window(m_programKindQuestion, [this] { return new ProgramKindQuestion(m_main.get()); });
}

RemoveEnrolmentDialog& VelcrestApplication::removeEnrolment()
{
    return window(m_removeEnrolment, [this] {
        auto* w = new RemoveEnrolmentDialog(m_state, m_platform.prompts, m_main.get());
        // Every cross hears the broadcast serial. A hidden service command:
        // it shows no answer, so what the link heard has nowhere to go.
        connect(w, &RemoveEnrolmentDialog::deleteAllRequested, this, [this] {
            (void)m_link.sendFramed(
                link::addressedPayload(QStringLiteral("FFFFFFFFFF"), link::cmd::kDeleteAll, {}, false), true);
        });
        return w;
    });
}

// Made by the first report of a send. From then on it follows changes of language, so that a
// report still on show is said again.
SendProgressDialog& VelcrestApplication::progress()
{
    return window(m_progress, [this] {
        auto* w = new SendProgressDialog(m_state, m_main.get());
        connect(this, &VelcrestApplication::languageChanged, w, &SendProgressDialog::languageChanged);
        return w;
    });
}

SpecialPeriodsDialog& VelcrestApplication::specialPeriods()
{
    // The rota import is passed along and so is made before this window.
    return window(m_specialPeriods, [this] {
        return new SpecialPeriodsDialog(m_state, m_platform.prompts, m_platform.time, rotaImport(), m_main.get());
    });
}

// The week can stay open while the user works, so it follows the language and plays a chosen
// moment on the main window's simulated cross. Its place is worked out once, when it is made.
WeekViewDialog& VelcrestApplication::weekView()
{
    return window(m_weekView, [this] {
        auto* w = new WeekViewDialog(m_state, m_platform.prompts, m_platform.time, m_main.get());
        // The week's day names and dates follow the language.
        connect(this, &VelcrestApplication::languageChanged, w, [w] {
            // A hidden window is left as it is, which spares the drawing nobody sees.
            if (w->isVisible())
                w->refresh();
        });
        PreviewController& preview = *m_main->preview;
        ProgramLists& lists = *m_main->programLists;
        connect(w, &WeekViewDialog::momentChosen, this, [&preview, &lists](const QVector<TheAnimationData>& items) {
            lists.endPreview(); // the main window leaves its own preview first
            preview.playItems(items);
        });
        // An empty list ends the playing of items. It is sent only if such items are playing, so
        // closing the week does not disturb another kind of preview.
        connect(w, &WeekViewDialog::closed, this, [&preview] {
            if (preview.playingItems())
                preview.playItems({});
        });
        // Beside the simulated cross, so that a moment clicked can be watched playing.
        if (const QScreen* screen = m_main->screen()) {
            const QRect area = screen->availableGeometry();
            // The right edge of the simulated cross in screen coordinates, plus a gap of 12
            // pixels.
            const int left = m_main->crossView->mapToGlobal(QPoint(m_main->crossView->width(), 0)).x() + 12;
            // With the screen's right edge at 1919 and the cross ending at 688, left is 700 and
            // 1219 pixels remain: a window 900 wide keeps its width, one 1300 wide shrinks to
            // 1219.
            const int width = std::min(w->width(), area.right() - left);
            // Too little room for the window's minimum leaves its size and place alone.
            if (width >= w->minimumSizeHint().width()) {
                // Leaves 20 pixels above and below at the most height allowed: on an area 1040
                // high the window gets at most 1000.
                w->resize(width, std::min(w->height(), area.height() - 40));
                w->move(left, area.top() + 20);
            }
        }
        return w;
    });
}

RotaImportDialog& VelcrestApplication::rotaImport()
{
    return window(m_rotaImport,
                  [this] { return new RotaImportDialog(m_state, m_platform.prompts, m_platform.time, m_main.get()); });
}

SplashScreen& VelcrestApplication::splash()
{
    return window(m_splash, [this] {
        auto* w =
            new SplashScreen(tiaoping::read(IniFile(m_state.folder.tiaopingIni()), tiaoping::kCaption), m_main.get());
        // Centred on the primary screen's free area, without the task bar or panels.
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            w->move(screen->availableGeometry().center() - w->rect().center());
        return w;
    });
}

TargetCrossesDialog& VelcrestApplication::targetCrosses()
{
    return window(m_targetCrosses, [this] {
        auto* w = new TargetCrossesDialog(m_state, m_platform.prompts, m_main.get());
        // The choice of crosses may change their family, and with it the animations that can be
        // offered.
        connect(w, &TargetCrossesDialog::targetsChosen, this, &VelcrestApplication::reloadAnimations);
        return w;
    });
}

// An upgrade can end in handing over to another program. The window only asks for that: the
// request is noted in m_exit and carried out by finish() after the main window has closed.
UpgradeDialog& VelcrestApplication::upgrade()
{
    return window(m_upgrade, [this] {
        auto* w = new UpgradeDialog(m_state, m_link, m_platform.clock, m_platform.prompts, uploadTraffic(),
                                    *m_progressReporter, m_main.get());
        // Nothing else may use the line while crosses take a package.
        w->setWindowModality(Qt::ApplicationModal);
        // Takes back an earlier request, so that a later normal exit does not start the updater.
        connect(w, &UpgradeDialog::handOverCleared, this, [this] {
            m_exit.upgrade = false;
            m_exit.upgradeParam.clear();
        });
        connect(w, &UpgradeDialog::handOverRequested, this, [this, w](const QString& param) {
            // The request is noted before anything closes, and the main window closes last, since
            // its end leads to finish().
            m_exit.upgrade = true;
            m_exit.upgradeParam = param;
            uploadTraffic().close();
            w->close();
            m_main->close();
        });
        return w;
    });
}

UploadTrafficWindow& VelcrestApplication::uploadTraffic()
{
    return window(m_uploadTraffic, [this] { return new UploadTrafficWindow(m_main.get()); });
}

// Makes the windows not used so far and returns them in the order of the template. The template
// export needs this, as a window that was never opened would otherwise be missing from the file.
QList<QWidget*> VelcrestApplication::allWindows()
{
    // Called only for their effect of making the window; the references returned are dropped.
    about(), animationChooser(), animationNames(), appearance(), brightness(), checkMarkNotice(), crossSettings();
    enrolCross(), enrolFailed(), historyWindow(), itemDates(), languageDialog(), masterCross(), nonStopNotice();
    openingHours(), pictureViewer(), portError(), portQuery(), programKindQuestion(), removeEnrolment(), progress();
    specialPeriods(), rotaImport(), targetCrosses(), upgrade(), uploadTraffic(), weekView();
    QList<QWidget*> ordered;
    // Takes the windows name by name, so the result follows the table and not the order in which
    // they were made. A name without a window adds nothing.
    for (const char* name : kTranslationOrder)
        for (QWidget* w : m_windows)
            if (w->objectName() == QLatin1String(name))
                ordered << w;
    // Windows outside the walk (the port query reads its one text when it asks) come last.
    for (QWidget* w : m_windows)
        if (!ordered.contains(w))
            ordered << w;
    return ordered;
}

// Puts the whole program into a language without storing the choice. It is used both at start and
// after a change. The file is loaded first because the steps after it read from it, directly or
// through translate().
void VelcrestApplication::translateAll(const QString& language)
{
    m_language = std::make_unique<IniFile>(loadLanguage(m_state.folder, language));
    // The language file just read names the animations too.
    animation::loadNames(m_state, *m_language, language);
    // Without Qt's own translation its few texts stay in English: nothing to tell.
    (void)installQtTranslations(languageExtras(language).locale);
    // Windows made before the choice follow it too (calendars' month and day names).
    for (QWidget* w : QApplication::topLevelWidgets())
        w->setLocale(QLocale());
    // The title is set back to the part without the product name before it is translated. With
    // "Velcrest" and "Croix de pharmacie", a translation that leaves the title alone would
    // otherwise make the composed title the new base, and the product name would appear twice.
    m_main->setWindowTitle(m_main->captionBase);
    for (QWidget* w : m_windows)
        translate(w);
    // Loaded before applyLanguageExtras() below, which takes the yes and no captions from the
    // messages.
    m_state.messages.load(*m_language);
    // The main window's caption is the product label followed by its own.
    m_main->captionBase = m_main->windowTitle();
    m_main->setWindowTitle(m_main->productLabel->text() + u' ' + m_main->captionBase);
    // Tests the member rather than calling about(), which would make the box just to name it.
    if (m_about)
        m_about->setProductName(m_main->productLabel->text());
    m_main->applyLanguageExtras(languageExtras(language));
    // The translation fills the kind chooser's list by position; the names go by number.
    showAnimationNames();
    m_main->itemEditor->languageChanged();
}

// Changes the language for this run first and then stores it. If the file cannot be written, the
// warning already appears in the new language and the choice lasts until the program ends.
void VelcrestApplication::changeLanguage(const QString& language)
{
    m_state.language = language;
    translateAll(language);
    IniFile ini(m_state.folder.tiaopingIni());
    tiaoping::write(ini, tiaoping::kLanguage, language);
    if (!ini.save())
        m_platform.prompts.warn(m_main.get(), m_state.messages.SystemMSG,
                                m_state.messages.FileWriteError.arg(ini.path()));
    reloadAnimations();
    // Comes last, so that the windows listening find the messages and the animation names already
    // exchanged.
    emit languageChanged();
}

// Writes the texts of the windows and messages to example.ini in the program folder. It makes the
// windows that do not exist yet, and they stay for the rest of the run.
void VelcrestApplication::exportTemplate()
{
    const QString path = m_state.folder.file(QStringLiteral("example.ini"));
    if (!FormTranslator::exportTemplate(allWindows(), m_state.messages, path))
        m_platform.prompts.warn(frontWindow(), m_state.messages.SystemMSG,
                                m_state.messages.FileWriteError.arg(QDir::toNativeSeparators(path)));
}

// Finishes the start once the windows of create() exist: skin, product name, language, then
// whatever has to be told to the user, and last the enrolment and the opening hours.
void VelcrestApplication::FormShow()
{
    const shell::ShowSettings s = shell::formShowSettings(m_state);
    // The empty picture stands in for missing pictures when a program is saved.
    if (!shell::writeEmptyPicture(m_state.folder))
        m_platform.prompts.warn(m_main.get(), m_state.messages.SystemMSG,
                                m_state.messages.FileWriteError.arg(m_state.folder.file(QStringLiteral("1.bmp"))));
    AppearanceDialog::applySkin(s.skin);
    // Set before translateAll(), which puts this label's text in front of the main window's title.
    m_main->productLabel->setText(s.caption);
    QApplication::setApplicationDisplayName(s.caption);
    translateAll(m_state.language);
    // Kept since create(), when no messages were loaded yet; taking the text out empties the
    // member, so it is told once.
    if (!m_unsavedAtStart.isEmpty())
        m_platform.prompts.warn(m_main.get(), m_state.messages.SystemMSG,
                                m_state.messages.FileWriteError.arg(std::exchange(m_unsavedAtStart, QString())));
    if (!s.animationTableError.isEmpty())
        m_platform.prompts.warn(m_main.get(), m_state.messages.SystemMSG,
                                m_state.messages.AnimationTableError.arg(s.animationTableError));
    const shell::EnrolmentCheck enrolment = shell::checkEnrolment(m_state);
    if (enrolment == shell::EnrolmentCheck::Corrupted) {
        const QString text = m_language->readString(QStringLiteral("NewMessage"), QStringLiteral("RegisterCorrupted"));
        m_platform.prompts.warn(m_main.get(), m_state.messages.SystemMSG, text.isEmpty() ? kCorrupted : text);
    } else if (enrolment == shell::EnrolmentCheck::NothingEnrolled) {
        showEnrolmentAtStart();
    }
    // The opening hours are loaded once at start, as their window's first showing would.
    OpeningHours hours;
    hours.load(IniFile(m_state.folder.tiaopingIni()));
    hours.applyMainNonStop(false);
    m_state.timeSection = hours.timeSection();
    // Can only disable: a button already disabled stays so even with an enrolled cross. The FAQ
    // button is left out, since help must be reachable without one.
    for (QPushButton* b : {m_main->startButton, m_main->openButton, m_main->guideButton})
        b->setEnabled(b->isEnabled() && m_state.enrolledFlag != 0);
}

// Brings up the enrolment without blocking the start, so FormShow() goes on behind it.
void VelcrestApplication::showEnrolmentAtStart()
{
    EnrolCrossDialog& w = enrolCross();
    // Done before showing, because changing window flags hides a window that is visible.
    w.setWindowFlag(Qt::WindowStaysOnTopHint);
    // The size is settled first, as the centring below is computed from it.
    w.adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        w.move(screen->availableGeometry().center() - w.rect().center());
    bringUp(w);
}

// Returns true only when the desktop took the document. A language without a document gives false
// silently; a missing file and one that could not be opened are each told with the path.
bool VelcrestApplication::openFaq()
{
    const QString doc = shell::faqDocument(m_state.folder, storedLanguage(m_state.folder));
    if (doc.isEmpty()) // a language without a document of its own
        return false;
    const QString shown = QDir::toNativeSeparators(doc);
    // Help is also asked for from the port error window, so a warning goes over the window in
    // front.
    QWidget* over = frontWindow();
    if (!QFileInfo::exists(doc)) {
        m_platform.prompts.warn(over, m_state.messages.SystemMSG, m_state.messages.nofile + u"\n" + shown);
        return false;
    }
    if (!m_platform.launcher.openDocument(doc)) {
        m_platform.prompts.warn(over, m_state.messages.SystemMSG, m_state.messages.DocumentNotOpened.arg(shown));
        return false;
    }
    return true;
}

// Takes a command line from another process; what the parser does not recognise ends as a command
// that does nothing.
void VelcrestApplication::dispatch(const QString& message)
{
    runHistoryCommand(shell::parseCopyData(message));
}

void VelcrestApplication::showHistory()
{
    bringUp(historyWindow());
}

void VelcrestApplication::runHistoryCommand(const shell::CopyDataCommand& c)
{
    switch (c.kind) {
    case shell::CopyDataCommand::ProgramShow:
        // A history window already on show is neither raised nor activated for this command,
        // unlike for the others.
        if (!historyWindow().isVisible())
            showHistory();
        historyWindow().CurrentProgram();
        break;
    case shell::CopyDataCommand::CurrentShow:
        showHistory();
        // 0 selects the normal and 1 the special program; with another number the history is shown
        // and its selection left alone.
        if (c.number == 0)
            historyWindow().CurrentNormalProgram();
        else if (c.number == 1)
            historyWindow().CurrentSpecialProgram();
        break;
    case shell::CopyDataCommand::HistoryShow:
        showHistory();
        break;
    case shell::CopyDataCommand::Ignored:
        break;
    }
}

// The window a message belongs over. While a modal dialog is open the main window takes no input,
// so a message box should have the dialog as its parent.
QWidget* VelcrestApplication::frontWindow() const
{
    QWidget* modal = QApplication::activeModalWidget();
    return modal ? modal : m_main.get();
}

void VelcrestApplication::raise()
{
    QWidget* target = frontWindow();
    // Also brings back a minimised window, which raise() alone would leave minimised.
    target->showNormal();
    target->raise();
    target->activateWindow();
}

// The last step of a run, after the main window has closed. The generated bitmaps go first, so
// that a restarted program does not have its new ones deleted under it.
void VelcrestApplication::finish(const QString& executable)
{
    shell::deleteGeneratedBitmaps(m_state.folder);
    shell::runExitRequests(m_exit, executable, m_state.folder, m_platform.launcher);
}

} // namespace velcrest
