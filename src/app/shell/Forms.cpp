/*
 * Creates the windows, joins their signals and runs the steps that touch several of them: start,
 * language change, outside commands and exit. create must come first, since FormShow and the
 * language steps use the pointers it fills. The dialogs have the main window as parent, which both
 * owns them and lets translatedForms and exportTemplate find them. AppState is the shared record
 * through which the language, the messages and the program selector pass. Commands from another
 * process go through dispatch and the historyRequested signal to runHistoryCommand.
 */
#include "shell/Forms.h"

#include "compose/ItemKindChooser.h"
#include "crosses/RemoveEnrolmentDialog.h"
#include "config/Tiaoping.h"
#include "history/HistoryStore.h"
#include "i18n/FormTranslator.h"
#include "i18n/Languages.h"
#include "i18n/QtTranslations.h"
#include "shell/Launcher.h"
#include "shell/WireCompose.h"
#include "shell/WireSending.h"
#include "shell/WirePorts.h"
#include "shell/WireTogether.h"
#include "sending/SendController.h"
#include "schedule/OpeningHoursDialog.h"
#include "shell/WireAnimations.h"
#include "preview/AnimationList.h"
#include "state/AppState.h"
#include "compose/ProgramKindQuestion.h"
#include "history/HistoryWindow.h"
#include "upgrade/UploadTrafficWindow.h"
#include "upgrade/UpgradeDialog.h"
#include "shell/PictureViewer.h"
#include "shell/LanguageDialog.h"
#include "shell/AboutDialog.h"
#include "shell/AppearanceDialog.h"
#include "shell/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>

namespace velcrest {

void wireUpgrade(Forms& forms); // WireUpgrade.cpp

namespace {
// The order in which windows are translated at start and on a language change.
const char* const kTranslationOrder[] = {
    "tpform",   "setform",      "filetypeForm", "nameForm",     "brightform", "sknForm",
    "formerror", "fileForm",    "timeForm",     "sendform",     "languageForm", "FDTsel",
    "frmNewBright", "RER",      "FRegeditShow", "frmHistory",   "frmAskOpen", "newTime",
    "frmPortErr", "RegisterFail", "frmMessage", "frmNonStopMsg", "frmdel",
    // Their texts are in the language files too.
    "marlow",     "FormSetMain", "frmUpgrade", "frmDataMonitorWnd", "frmImageViewer",
};

const QString kCorrupted = QStringLiteral("Registration information has been corrupted, please try again! ");
} // namespace

Forms::Forms(AppState& state, Launcher& launcher, QObject* parent)
    : QObject(parent), m_state(state), m_launcher(launcher)
{
}

// Defined here, where the types held by unique_ptr are complete; the header only declares them.
Forms::~Forms() = default;

void Forms::create(const std::function<void()>& splash)
{
    tpform = std::make_unique<MainWindow>(m_state);
    if (shell::formCreate(m_state)) {
        // aa.ttf of the program folder, for this process only.
        const QString font = m_state.folder.file(QStringLiteral("aa.ttf"));
        if (QFileInfo::exists(font))
            QFontDatabase::addApplicationFont(font);
    }
    QWidget* owner = tpform.get();
    frmAskOpen = new ProgramKindQuestion(owner);
    history = std::make_unique<HistoryStore>();
    // A missing or damaged database is said when the window opens; sends go on.
    history->open(m_state.folder.file(QStringLiteral("history.db")));
    frmHistory = new HistoryWindow(m_state, *history, owner);
    frmUpgrade = new UpgradeDialog(m_state, owner);
    frmDataMonitorWnd = new UploadTrafficWindow(owner);
    frmImageViewer = new PictureViewer(owner);
    filetypeForm = new ItemKindChooser(m_state, owner);
    frmdel = new RemoveEnrolmentDialog(m_state, owner);
    if (splash)
        splash();
    const IniFile ini(m_state.folder.tiaopingIni());
    marlow = new AboutDialog(tiaoping::read(ini, tiaoping::kSupportLink), owner);
    sknForm = new AppearanceDialog(m_state, owner);
    languageForm = new LanguageDialog(m_state, owner);
    wireAnimations(*this);

    languageForm->onLanguageChosen = [this](const QString& name) { changeLanguage(name); };
    languageForm->onExportTemplate = [this] { exportTemplate(); };
    connect(tpform->Language1, &QAction::triggered, languageForm, [this] { languageForm->exec(); });
    connect(tpform->ExportTemplate, &QAction::triggered, this, &Forms::exportTemplate);
    connect(tpform->MARLOW1, &QAction::triggered, marlow, [this] { marlow->exec(); });
    connect(tpform.get(), &MainWindow::faqRequested, this, &Forms::openFaq);
    connect(tpform.get(), &MainWindow::guideRequested, this, [this] {
        const int choice = frmAskOpen->ask();
        // A negative answer counts as no choice and changes nothing. Otherwise the selector is set
        // before the signal, so its receivers already see the new value.
        if (choice >= 0) {
            m_state.programSelector = choice;
            emit tpform->editProgramRequested(choice, true);
        }
    });
    for (QAction* a : tpform->hiddenEntries)
        if (a->objectName() == u"Apparence1")
            connect(a, &QAction::triggered, sknForm, [this] { sknForm->exec(); });
    // Entries whose windows are not part of this program yet stay disabled.
    connect(tpform->History1, &QAction::triggered, frmHistory, [this] { showHistory(); });
    connect(this, &Forms::historyRequested, this, &Forms::runHistoryCommand);
    // The disabling comes before the wiring calls, so an entry that one of them enables stays
    // enabled.
    for (QAction* a : {tpform->RegAdd1, tpform->RegDel, tpform->BrightMenu, tpform->HourMenu, tpform->TimeMenu,
                       tpform->ReglerHeure1, tpform->UPGRADE1})
        a->setEnabled(false);
    wireCompose(m_state, *tpform, *filetypeForm, *frmdel);
    sendController = wireSending(*this, m_state);
    // The port wiring takes the send controller's link, so wireSending has to run first.
    ports = std::make_unique<PortWiring>(*this, m_state, &sendController->link());
    wireUpgrade(*this);
    wireTogether(*this);
}

// Gathers the main window and those direct children that are windows of their own, then arranges
// them by object name along kTranslationOrder. A window whose name is not in that list is left out
// and so not translated: a new window needs an entry there.
QList<QWidget*> Forms::translatedForms() const
{
    QList<QWidget*> all{tpform.get()};
    for (QWidget* w : tpform->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (w->isWindow())
            all << w;
    QList<QWidget*> ordered;
    for (const char* name : kTranslationOrder)
        for (QWidget* w : all)
            if (w->objectName() == QLatin1String(name))
                ordered << w;
    return ordered;
}

void Forms::translateAll(const QString& language)
{
    const IniFile lang = loadLanguage(m_state.folder, language);
    installQtTranslations(languageExtras(language).locale);
    // Windows made before the choice follow it too (calendars' month and day names).
    for (QWidget* w : QApplication::topLevelWidgets())
        w->setLocale(QLocale());
    const FormTranslator translator(lang);
    // After an earlier call the title carries the product label, say "Velcrest Send" for the base
    // "Send". If the translator then left the title alone, the label would be added twice:
    // "Velcrest Velcrest Send". So the bare base goes back first, and the title after translation
    // becomes the new base.
    tpform->setWindowTitle(tpform->captionBase);
    for (QWidget* form : translatedForms())
        translator.translateForm(form);
    m_state.messages.load(lang);
    // The main window's caption is the product label followed by its own.
    tpform->captionBase = tpform->windowTitle();
    tpform->setWindowTitle(tpform->lbl4->text() + u' ' + tpform->captionBase);
    marlow->setProductName(tpform->lbl4->text());
    tpform->applyLanguageExtras(languageExtras(language));
}

void Forms::changeLanguage(const QString& language)
{
    m_state.language = language;
    translateAll(language);
    // openFaq reads the language from this file, not from AppState, so the choice must be written
    // for the FAQ to follow it.
    IniFile ini(m_state.folder.tiaopingIni());
    tiaoping::write(ini, tiaoping::kLanguage, language);
    ini.save();
    animation::GetAnimationList(m_state, m_state.crossFamily, m_state.fpCross);
}

// Takes the same windows as translatedForms but without the name filter, so one missing from
// kTranslationOrder is still handed to the export.
bool Forms::exportTemplate()
{
    QList<QWidget*> forms{tpform.get()};
    for (QWidget* w : tpform->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (w->isWindow())
            forms << w;
    return FormTranslator::exportTemplate(forms, m_state.messages, m_state.folder.file(QStringLiteral("example.ini")));
}

// The order matters: lbl4 gets its caption before translateAll, which builds the window title and
// the About box's name from it, and the notices come after translateAll, which loads the messages.
void Forms::FormShow()
{
    const shell::ShowSettings s = shell::formShowSettings(m_state);
    shell::writeEmptyPicture(m_state.folder);
    AppearanceDialog::applySkin(s.skin);
    sknForm->setSkin(s.skin);
    tpform->lbl4->setText(s.caption);
    m_state.animationNames = s.animationEntries;
    QApplication::setApplicationDisplayName(s.caption);
    translateAll(m_state.language);
    if (!s.animationTableError.isEmpty())
        emit notice(m_state.messages.AnimationTableError.arg(s.animationTableError));
    const shell::EnrolmentCheck enrolment = shell::checkEnrolment(m_state);
    if (enrolment == shell::EnrolmentCheck::Corrupted) {
        // Read straight from the language file, not through m_state.messages; kCorrupted stands in
        // when the entry is empty.
        const QString text = loadLanguage(m_state.folder, m_state.language)
                                 .readString(QStringLiteral("NewMessage"), QStringLiteral("RegisterCorrupted"));
        emit notice(text.isEmpty() ? kCorrupted : text);
    } else if (enrolment == shell::EnrolmentCheck::NothingEnrolled) {
        ports->showEnrolmentAtStart();
    }
    // The opening hours are loaded once at start, as their window's show does.
    if (sendController && sendController->timeForm)
        sendController->timeForm->FormShow();
    // Can only turn buttons off: one already disabled stays so, and an enabled one stays enabled
    // just when enrolledFlag is not 0.
    for (QPushButton* b : {tpform->btn11, tpform->btn12, tpform->btn13})
        b->setEnabled(b->isEnabled() && m_state.enrolledFlag != 0);
}

bool Forms::openFaq()
{
    const IniFile ini(m_state.folder.tiaopingIni());
    const QString doc = shell::faqDocument(m_state.folder, tiaoping::read(ini, tiaoping::kLanguage));
    // Without a document name or the file itself, the launcher is not called.
    if (doc.isEmpty() || !QFileInfo::exists(doc))
        return false;
    return m_launcher.openDocument(doc);
}

void Forms::dispatch(const QString& message)
{
    // Ignored messages stop here. The others reach runHistoryCommand by the connection made in
    // create.
    const shell::CopyDataCommand c = shell::parseCopyData(message);
    if (c.kind != shell::CopyDataCommand::Ignored)
        emit historyRequested(c);
}

void Forms::showHistory()
{
    frmHistory->show();
    frmHistory->raise();
    frmHistory->activateWindow();
}

void Forms::runHistoryCommand(const shell::CopyDataCommand& c)
{
    switch (c.kind) {
    case shell::CopyDataCommand::ProgramShow:
        // A window already on screen is left where it is; the other two show commands also raise
        // and activate it.
        if (!frmHistory->isVisible())
            showHistory();
        frmHistory->CurrentProgram();
        break;
    case shell::CopyDataCommand::CurrentShow:
        showHistory();
        // 0 picks the normal program and 1 the special one; with any other number the window is
        // shown and nothing more is done.
        if (c.number == 0)
            frmHistory->CurrentNormalProgram();
        else if (c.number == 1)
            frmHistory->CurrentSpecialProgram();
        break;
    case shell::CopyDataCommand::HistoryShow:
        showHistory();
        break;
    case shell::CopyDataCommand::Ignored:
        break;
    }
}

void Forms::raise()
{
    // A modal dialog blocks input to the main window, so while one is active it is the window to
    // bring forward.
    QWidget* target = QApplication::activeModalWidget();
    if (!target)
        target = tpform.get();
    target->showNormal();
    target->raise();
    target->activateWindow();
}

void Forms::finish(const QString& executable)
{
    // The bitmaps go first, before the exit requests get the launcher.
    shell::deleteGeneratedBitmaps(m_state.folder);
    shell::runExitRequests(exitRequests, executable, m_state.folder, m_launcher);
}

} // namespace velcrest
