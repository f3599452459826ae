#include "app/root/VelcrestApplication.h"
#include "app/root/LinkAdapters.h"

#include "app/animations/AnimationChooserDialog.h"
#include "app/animations/AnimationNamesDialog.h"
#include "app/compose/ItemEditor.h"
#include "app/compose/ItemKindChooser.h"
#include "app/compose/ProgramKindQuestion.h"
#include "app/compose/ProgramLists.h"
#include "core/config/IniFile.h"
#include "core/config/Tiaoping.h"
#include "app/crosses/CrossSettingsDialog.h"
#include "app/crosses/EnrolCrossDialog.h"
#include "app/crosses/MasterCrossDialog.h"
#include "app/crosses/PortQueryDialog.h"
#include "app/crosses/RemoveEnrolmentDialog.h"
#include "app/crosses/TargetCrossesDialog.h"
#include "app/history/HistoryWindow.h"
#include "core/program/ItemModel.h"
#include "core/render/LedBitmap.h"
#include "core/upgrade/Package.h"
#include "core/render/SystemFonts.h"
#include "app/i18n/FormTranslator.h"
#include "core/link/Enrolment.h"
#include "core/link/TargetChoice.h"
#include "app/notices/CheckMarkNotice.h"
#include "core/preview/AnimationList.h"
#include "core/preview/PreviewClock.h"
#include "app/preview/PreviewController.h"
#include "app/schedule/ItemDatesDialog.h"
#include "app/schedule/OpeningHoursDialog.h"
#include "app/schedule/SpecialPeriodsDialog.h"
#include "app/schedule/WeekViewDialog.h"
#include "app/sending/SendController.h"
#include "core/link/MasterSlaveSend.h"
#include "core/settings/OpeningHours.h"
#include "app/mainwindow/AboutDialog.h"
#include "app/mainwindow/AppearanceDialog.h"
#include "app/mainwindow/LanguageDialog.h"
#include "app/root/ScreenPlacement.h"
#include "core/shell/Launcher.h"
#include "app/mainwindow/MainWindow.h"
#include "app/common/KeyboardConventions.h"
#include "app/common/Prompts.h"
#include "app/upgrade/UpgradeDialog.h"
#include "app/widgets/CrossView.h"
#include "app/widgets/DeferredIconStyle.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QUrl>
#include <QScreen>
#include <algorithm>
#include <utility>

namespace velcrest {

namespace {

const QString kCorrupted = QStringLiteral("Registration information has been corrupted, please try again! ");

void bringUp(QWidget& w)
{
    w.show();
    w.raise();
    w.activateWindow();
}

} // namespace

VelcrestApplication::VelcrestApplication(const ProgramFolder& folder, const Platform& platform, QObject* parent)
    : QObject(parent), m_state(folder), m_platform(platform), m_link(platform.transport, platform.clock, m_state)
{
    DeferredIconStyle::install();
    QCoreApplication::instance()->installEventFilter(new KeyboardConventions(this));
    m_placement = new ScreenPlacement(this);
    m_portErrors = makePortErrorReporter(*this);
    m_progressReporter = makeProgressReporter(*this);
    m_link.setLinkReporter(m_portErrors.get());
    m_link.setProgressReporter(m_progressReporter.get());
    m_link.setPortDetector([this]() -> std::optional<QString> {
        const link::portdetection::Result found = portQuery().query();
        if (!found.ok())
            return std::nullopt;
        return found->portName;
    });
    m_enrolment = std::make_unique<link::enrolment::Enrolment>(
        m_state, m_link, [&time = m_platform.time] { return time.localNow(); },
        [this] {
            // The enrolment goes on with the port found, or says itself that no cross answered.
            (void)portQuery().query();
        });
    m_masterSender = makeMasterSlaveSender(m_link, m_state, *this);
}

VelcrestApplication::~VelcrestApplication()
{
    // The windows and the send controller go before the services they hold references to.
    delete m_sends;
    m_main.reset();
}

void VelcrestApplication::adopt(QWidget* w)
{
    m_windows << w;
    m_placement->watch(w);
    // A label that opened its links itself would say nothing when one fails.
    for (QLabel* label : w->findChildren<QLabel*>()) {
        if (!label->openExternalLinks())
            continue;
        label->setOpenExternalLinks(false);
        // Said by openLink itself when it fails.
        connect(label, &QLabel::linkActivated, this, [this](const QString& href) { (void)openLink(href); });
    }
    if (m_language)
        translate(w);
}

void VelcrestApplication::translate(QWidget* w)
{
    FormTranslator(*m_language).translateForm(w);
}

void VelcrestApplication::create()
{
    // Every window's title ends with the product's name, as the system shows it.
    QGuiApplication::setApplicationDisplayName(kProductName);
    // The main window shows the simulated cross the preview paints on.
    m_cross = new CrossView;
    m_main = std::make_unique<MainWindow>(m_state, m_platform.prompts, *m_cross);
    createComposer();
    m_windows << m_main.get() << m_kindChooser;
    m_placement->watch(m_kindChooser);
    // Settings that could not be saved are told once the language is loaded.
    if (const auto started = shell::formCreate(m_state); started.error() == shell::StartStatus::SettingsUnsaved)
        m_unsavedAtStart = started.message();
    // aa.ttf of the program folder serves this process only: it is registered
    // on every start, not only on the first one. Without it (or when it is
    // not a font) the program's own fonts serve.
    m_programFonts = registerProgramFont(m_state.folder).value();
    // Enrolment may talk before any send has read the port setting.
    m_link.setPortPath(tiaoping::read(IniFile(m_state.folder.tiaopingIni()), tiaoping::kPortPath));
    wireMainWindow();
}

void VelcrestApplication::start()
{
    create();
    finishStartup();
}

void VelcrestApplication::createComposer()
{
    MainWindow& main = *m_main;
    auto* preview = m_preview = new PreviewController(m_state, m_cross, m_platform.time, &main);
    auto* chooser = m_kindChooser = new ItemKindChooser(m_state, m_platform.time, &main);
    auto* editor = m_editor = new ItemEditor(m_state, *preview, *chooser, &main);
    auto* dateMenu = new DateWindowMenu(m_state, &main);
    auto* lists = m_lists = new ProgramLists(m_state, *preview, *editor, *dateMenu, m_platform.prompts, &main);
    main.placeComposer(*editor, *lists);

    connect(&main, &MainWindow::closing, preview, &PreviewController::shutdown);
    connect(chooser, &ItemKindChooser::itemCreated, editor, [editor](int, TLedProgram kind) {
        editor->prepareNewItem(kind);
        editor->showItem();
    });
    connect(editor, &ItemEditor::okClicked, lists, &ProgramLists::onOkClicked);
    connect(editor, &ItemEditor::discardPendingRequested, lists, &ProgramLists::discardPending);
    connect(editor, &ItemEditor::itemShown, lists, &ProgramLists::highlightShownItem);
    connect(editor, &ItemEditor::textChanged, lists, &ProgramLists::updateShownRow);
    connect(preview, &PreviewController::nextItemWanted, lists, &ProgramLists::nextPreviewItem);
    connect(dateMenu, &DateWindowMenu::captionsChanged, lists, &ProgramLists::refreshBoth);
    connect(dateMenu, &DateWindowMenu::dialogRequested, this, &VelcrestApplication::openItemDates);
    // A save that fails says so itself: nothing is left to do with its outcome here.
    connect(&main, &MainWindow::saveRequested, lists, [lists] { (void)lists->saveClick(false); });
    connect(&main, &MainWindow::saveAsRequested, lists, [lists] { (void)lists->saveClick(true); });
}

void VelcrestApplication::wireMainWindow()
{
    MainWindow& main = *m_main;
    ProgramLists* lists = m_lists;
    ItemEditor* editor = m_editor;

    connect(&main, &MainWindow::languageRequested, this, [this] { languageDialog().exec(); });
    connect(&main, &MainWindow::exportTemplateRequested, this, &VelcrestApplication::exportTemplate);
    connect(&main, &MainWindow::aboutRequested, this, [this] { about().exec(); });
    connect(&main, &MainWindow::faqRequested, this, &VelcrestApplication::openFaq);
    // Said by openUserGuide itself when it fails.
    connect(&main, &MainWindow::userGuideRequested, this, [this] { (void)openUserGuide(); });
    connect(&main, &MainWindow::guideRequested, this, [this] {
        const ProgramSelector choice = programKindQuestion().ask();
        if (choice != ProgramSelector::None) {
            m_state.programs.select(choice);
            emit m_main->editProgramRequested(choice, true);
        }
    });
    connect(&main, &MainWindow::historyRequested, this, &VelcrestApplication::showHistory);
    connect(&main, &MainWindow::enrolRequested, this, [this] { enrolCross().exec(); });
    connect(&main, &MainWindow::removeEnrolmentRequested, this, [this] { removeEnrolment().exec(); });
    connect(&main, &MainWindow::portSettingsRequested, this, [this] { crossSettings().exec(); });
    connect(&main, &MainWindow::clockSendRequested, this, [this] { sends().sendClock(); });
    connect(&main, &MainWindow::brightnessRequested, this, [this] { sends().sendBrightness(); });
    connect(&main, &MainWindow::openingHoursRequested, this, [this] { sends().sendOpeningHours(); });
    // Set at any time; they go out with the next send of the standby program.
    connect(&main, &MainWindow::specialPeriodsRequested, this, [this] { specialPeriods().exec(); });
    connect(&main, &MainWindow::weekRequested, this, [this] { bringUp(weekView()); });
    connect(&main, &MainWindow::upgradeRequested, this, [this] { bringUp(upgrade()); });
    connect(&main, &MainWindow::appearanceRequested, this, [this] { appearance().exec(); });
    connect(&main, &MainWindow::animationNamesRequested, this, [this] { bringUp(animationNames()); });
    connect(&main, &MainWindow::masterCrossRequested, this, [this] { masterCross().exec(); });

    // A picture that cannot be written would leave the cross with an old one.
    const auto unwritten = [this](const QString& path) {
        m_platform.prompts.warn(m_main.get(), m_state.messages.SystemMSG,
                                m_state.messages.FileWriteError.arg(QDir::toNativeSeparators(path)));
    };
    connect(editor, &ItemEditor::bitmapNotWritten, this, unwritten);
    connect(m_kindChooser, &ItemKindChooser::bitmapNotWritten, this, unwritten);

    connect(editor, &ItemEditor::animationChooserWanted, this, [this] { animationChooser().exec(); });

    connect(&main, &MainWindow::editProgramRequested, lists,
            [this, lists, editor](ProgramSelector selector, bool create) {
                chooseEditingTargets();
                // A new program starts with an animation, an empty one with a text; a
                // program with items shows its first one, selected in the list.
                if (create) {
                    lists->newProgram(selector);
                    editor->kindButtonClick(TLedProgram::mbAnimation);
                } else {
                    if (lists->openProgram(selector) && program::slotsOf(m_state, selector).count == 0)
                        editor->kindButtonClick(TLedProgram::mbtext);
                }
            });
    connect(lists, &ProgramLists::previewModeChanged, &main, &MainWindow::showProgramPreview);
    connect(this, &VelcrestApplication::languageChanged, lists, &ProgramLists::languageChanged);
    // The notice names the item's kind as its button on the editor does.
    connect(lists, &ProgramLists::checkNoticeWanted, this, [this, editor](int kind) {
        checkMarkNotice().showIfWanted(m_state, editor->kindButtonText(TLedProgram(std::clamp(kind, 0, 5))));
    });
    connect(lists, &ProgramLists::scheduleUnreadable, this, &VelcrestApplication::tellScheduleUnreadable);
    connect(lists, &ProgramLists::sendNormalRequested, this, [this] { sends().sendNormal(); });
    connect(lists, &ProgramLists::sendStandbyRequested, this, [this] { sends().sendStandby(); });

    // Room for the editor and both lists side by side.
    main.resize(std::max(main.width(), 1000), std::max(main.height(), 700));
}

void VelcrestApplication::chooseEditingTargets()
{
    // The crosses a program is made for decide its folder, the panel widths
    // its texts must fit and the animations offered.
    const QStringList enrolled = masterslave::enrolledCrosses(m_state.folder);
    if (enrolled.size() == 1) {
        link::takeOnlyCross(m_state, enrolled.first());
        reloadAnimations();
    } else if (enrolled.size() > 1) {
        m_state.send.database.clearTargets();
        (void)targetCrosses().chooseTargets(); // its OK reloads the animations
        m_state.send.markTargetsChosen();
    }
}

void VelcrestApplication::reloadAnimations()
{
    animation::rebuildLibrary(m_state, m_state.crosses.family, m_state.crosses.fpCross);
    showAnimationNames();
}

void VelcrestApplication::showAnimationNames()
{
    // One list: the kind chooser and the editor show it, the animation
    // chooser captions its entries with it, the send maps its positions.
    m_kindChooser->setAnimationNames(m_state.animations.names);
    m_editor->showAnimationNames(m_state.animations.names);
}

void VelcrestApplication::tellScheduleUnreadable(ProgramSelector selector)
{
    // The hours windows word it; their texts follow the language.
    const QString text =
        isStandby(selector) ? specialPeriods().unreadableSectionText() : openingHours().unreadableSectionText();
    m_platform.prompts.warn(m_main.get(), m_state.messages.SystemMSG, text);
}

void VelcrestApplication::openItemDates(int slot)
{
    ItemDatesDialog& dates = itemDates();
    dates.setItem(slot);
    dates.exec();
}

void VelcrestApplication::recordSingleSend(HistoryStore::Kind kind, const QString& serial, link::LinkStatus status)
{
    HistoryStore::Entry e;
    e.kind = kind;
    e.name = historyKindName(kind);
    e.time = m_platform.time.localNow();
    if (!serial.isEmpty())
        e.targets.append({serial, true, false});
    HistoryStore& store = history();
    const HistoryStore::RecordResult recorded = store.record(e, m_state.folder.path());
    const HistoryStore::Result outcome =
        recorded.ok() ? store.recordResult(recorded.value(), serial, link::crossOutcomeOf(status))
                      : HistoryStore::Result::failure(recorded.error(), recorded.message());
    if (!outcome.ok()) {
        // Said like a send's history failure; the setting itself went out.
        qWarning("history not recorded: %s", qPrintable(outcome.message()));
        m_platform.prompts.warn(frontWindow(), m_state.messages.SystemMSG, m_state.messages.HistoryNotRecorded);
    }
    if (m_historyWindow)
        m_historyWindow->entriesChanged();
}

void VelcrestApplication::finishStartup()
{
    const shell::ShowSettings s = shell::formShowSettings(m_state);
    // The empty picture stands in for missing pictures when a program is saved.
    const bool emptyPictureWritten = shell::writeEmptyPicture(m_state.folder);
    // Pictures a killed program was writing; the item's set is drawn again when it is shown.
    dropPendingBitmaps(m_state.folder.path());
    upgrade::recoverPackageFolders(m_state.folder);
    AppearanceDialog::applySkin(s.skin);
    // The caption names the product in the main window's title: not also as the
    // application's display name, which the system adds to every title.
    m_main->setProductCaption(s.caption);
    translateAll(m_state.language);
    // Told once the language's texts are loaded.
    if (!emptyPictureWritten)
        m_platform.prompts.warn(m_main.get(), m_state.messages.SystemMSG,
                                m_state.messages.FileWriteError.arg(
                                    QDir::toNativeSeparators(m_state.folder.file(QStringLiteral("1.bmp")))));
    if (!m_unsavedAtStart.isEmpty())
        m_platform.prompts.warn(m_main.get(), m_state.messages.SystemMSG,
                                m_state.messages.FileWriteError.arg(std::exchange(m_unsavedAtStart, QString())));
    if (!s.animationTableError.isEmpty())
        m_platform.prompts.warn(m_main.get(), m_state.messages.SystemMSG,
                                m_state.messages.AnimationTableError.arg(s.animationTableError));
    const shell::EnrolmentCheck enrolment = shell::checkEnrolment(m_state).error();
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
    m_state.programs.setTimeSection(hours.timeSection());
    m_main->requireEnrolment(m_state.crosses.enrolledFlag != 0);
}

void VelcrestApplication::showEnrolmentAtStart()
{
    EnrolCrossDialog& w = enrolCross();
    w.setWindowFlag(Qt::WindowStaysOnTopHint);
    w.adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        w.move(screen->availableGeometry().center() - w.rect().center());
    bringUp(w);
}

bool VelcrestApplication::openFaq()
{
    const QString doc = shell::faqDocument(m_state.folder, storedLanguage());
    if (doc.isEmpty()) // a language without a document of its own
        return false;
    return openFile(doc, m_state.messages.DocumentNotOpened);
}

bool VelcrestApplication::openFile(const QString& path, const QString& notOpened)
{
    const QString shown = QDir::toNativeSeparators(path);
    QWidget* over = frontWindow();
    if (!QFileInfo::exists(path)) {
        m_platform.prompts.warn(over, m_state.messages.SystemMSG, m_state.messages.nofile + u"\n" + shown);
        return false;
    }
    if (!m_platform.launcher.openDocument(path)) {
        m_platform.prompts.warn(over, m_state.messages.SystemMSG, notOpened.arg(shown));
        return false;
    }
    return true;
}

bool VelcrestApplication::openUserGuide()
{
    return openLink(QUrl::fromLocalFile(shell::userGuide(m_state.folder, storedLanguage())).toString());
}

bool VelcrestApplication::openLink(const QString& href)
{
    const QUrl url(href);
    if (url.isLocalFile())
        return openFile(url.toLocalFile(), m_state.messages.PageNotOpened);
    if (m_platform.launcher.openAddress(href))
        return true;
    m_platform.prompts.warn(frontWindow(), m_state.messages.SystemMSG, m_state.messages.PageNotOpened.arg(href));
    return false;
}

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
        if (!historyWindow().isVisible())
            showHistory();
        historyWindow().restoreLatestPrograms();
        break;
    case shell::CopyDataCommand::CurrentShow:
        showHistory();
        if (c.number == 0)
            historyWindow().restoreLatestNormal();
        else if (c.number == 1)
            historyWindow().restoreLatestStandby();
        break;
    case shell::CopyDataCommand::HistoryShow:
        showHistory();
        break;
    case shell::CopyDataCommand::Ignored:
        break;
    }
}

QWidget* VelcrestApplication::frontWindow() const
{
    QWidget* modal = QApplication::activeModalWidget();
    return modal ? modal : m_main.get();
}

void VelcrestApplication::raise()
{
    QWidget* target = frontWindow();
    target->showNormal();
    target->raise();
    target->activateWindow();
}

void VelcrestApplication::finish(const QString& executable)
{
    shell::deleteGeneratedBitmaps(m_state.folder);
    shell::runExitRequests(m_exit, executable, m_state.folder, m_platform.launcher);
}

} // namespace velcrest
