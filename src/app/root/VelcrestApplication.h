#pragma once

#include "core/history/HistoryStore.h"
#include "core/link/SignLink.h"
#include "app/common/Platform.h"
#include "core/shell/Shell.h"
#include "core/state/AppState.h"

#include <QList>
#include <QObject>
#include <QString>
#include <memory>

class QWidget;

namespace velcrest {

// The product's name, which the system adds to every window's title.
inline const QString kProductName = QStringLiteral("Velcrest");

class AboutDialog;
class AnimationChooserDialog;
class AnimationNamesDialog;
class AppearanceDialog;
class BrightnessDialog;
class CheckMarkNotice;
class CrossSettingsDialog;
class CrossView;
class EnrolCrossDialog;
class EnrolFailedDialog;
class HistoryWindow;
class IniFile;
class ItemDatesDialog;
class ItemEditor;
class ItemKindChooser;
class LanguageDialog;
class MainWindow;
class MasterCrossDialog;
class MasterSlaveSender;
class NonStopNotice;
class OpeningHoursDialog;
class PictureViewer;
class PortErrorDialog;
class PortQueryDialog;
class PreviewController;
class ProgramKindQuestion;
class ProgramLists;
class RemoveEnrolmentDialog;
class RotaImportDialog;
class ScreenPlacement;
class SendController;
class SendProgressDialog;
class SpecialPeriodsDialog;
class SplashScreen;
class TargetCrossesDialog;
class UpgradeDialog;
class UploadTrafficWindow;
class WeekViewDialog;
class SendHistory;
namespace link {
class SendSequence;
}
namespace link::enrolment {
class Enrolment;
}
namespace upgrade {
class DeviceUpgrade;
}

// The program: the core services it owns (the shared state, the one link to
// the crosses with its reporters, the one history connection) and every window,
// joined here and nowhere else. main() and the tests build it the same way;
// only the platform differs. The main window exists from the start; every
// other window is made the first time it is needed.
class VelcrestApplication : public QObject {
    Q_OBJECT
public:
    VelcrestApplication(const ProgramFolder& folder, const Platform& platform, QObject* parent = nullptr);
    ~VelcrestApplication() override;

    // The main window's creation steps (settings, fonts, history connection).
    void create();
    // Its show steps (language, enrolment check, opening hours); then it is shown.
    void finishStartup();
    // create() and finishStartup() without a splash in between: what a test starts with.
    void start();

    AppState& state() { return m_state; }
    link::SignLink& link() { return m_link; }
    // The one history connection, opened when first needed.
    HistoryStore& history();
    MainWindow& mainWindow() { return *m_main; }
    SendController& sends();

    AboutDialog& about();
    AnimationChooserDialog& animationChooser();
    AnimationNamesDialog& animationNames();
    AppearanceDialog& appearance();
    BrightnessDialog& brightness();
    CheckMarkNotice& checkMarkNotice();
    CrossSettingsDialog& crossSettings();
    EnrolCrossDialog& enrolCross();
    EnrolFailedDialog& enrolFailed();
    HistoryWindow& historyWindow();
    ItemDatesDialog& itemDates();
    LanguageDialog& languageDialog();
    MasterCrossDialog& masterCross();
    NonStopNotice& nonStopNotice();
    OpeningHoursDialog& openingHours();
    PictureViewer& pictureViewer();
    PortErrorDialog& portError();
    PortQueryDialog& portQuery();
    ProgramKindQuestion& programKindQuestion();
    RemoveEnrolmentDialog& removeEnrolment();
    SendProgressDialog& progress();
    SpecialPeriodsDialog& specialPeriods();
    RotaImportDialog& rotaImport();
    // The start picture, centred on the screen.
    SplashScreen& splash();
    TargetCrossesDialog& targetCrosses();
    UpgradeDialog& upgrade();
    UploadTrafficWindow& uploadTraffic();
    WeekViewDialog& weekView();

    // Every window, each made if it was not yet, in the translation order.
    QList<QWidget*> allWindows();

    // The language window's OK: translate, store, and the extras.
    void changeLanguage(const QString& language);
    // Ctrl+0: the texts of every window into example.ini; a file that cannot
    // be written is told.
    void exportTemplate();
    // The FAQ document of the stored language, opened by the desktop.
    [[nodiscard]] bool openFaq();
    // The user guide of the language in use, from the Tools menu.
    [[nodiscard]] bool openUserGuide();
    // A link of a window's text: a document of the program folder, a web or an
    // e-mail address. What cannot be opened is said, with where the file is.
    [[nodiscard]] bool openLink(const QString& href);
    // A file of the program folder with the desktop's program; `notOpened` (with
    // the path as %1) says why not when the desktop cannot.
    [[nodiscard]] bool openFile(const QString& path, const QString& notOpened);
    // A copy-data command from another process.
    void dispatch(const QString& message);
    void showHistory();
    // Brings the main window (or its active dialog) to the front.
    void raise();
    // The enrolment window at start, when nothing is enrolled: on top, centred.
    void showEnrolmentAtStart();

    const shell::ExitRequests& exitRequests() const { return m_exit; }
    // The families of the program folder's aa.ttf, registered at start.
    const QStringList& programFonts() const { return m_programFonts; }
    // After the main window closed: generated bitmaps go, then the restart
    // and updater hand-off.
    void finish(const QString& executable);

signals:
    // The user chose another language and it is stored: windows on screen
    // that show more than their translated captions say it again.
    void languageChanged();

private:
    template <class W, class Make>
    W& window(W*& slot, Make make);
    void adopt(QWidget* w);
    void translate(QWidget* w);
    void translateAll(const QString& language);
    // The language stored in the settings (the one of the last run).
    QString storedLanguage() const;
    // Where the help texts send the user, named in the language in use.
    shell::SupportLink supportLink() const;
    QString clockSendName() const;
    void createComposer();
    void wireMainWindow();
    // The window the user is at: the modal dialog if one is open, else the main window.
    QWidget* frontWindow() const;
    void runHistoryCommand(const shell::CopyDataCommand& command);
    void tellScheduleUnreadable(ProgramSelector selector);
    void openItemDates(int slot);
    void chooseEditingTargets();
    void reloadAnimations();
    void showAnimationNames();
    // The name of a kind of send in the current language, as the history lists it.
    QString historyKindName(HistoryStore::Kind kind) const;
    QStringList historyKindNames() const;
    // A send outside the send sequence (a setting of the port and cross
    // settings window, the test signal) with its outcome, in the history.
    void recordSingleSend(HistoryStore::Kind kind, const QString& serial, link::LinkStatus status);

    AppState m_state;
    Platform m_platform;
    link::SignLink m_link;
    HistoryStore m_history;
    bool m_historyOpened = false;
    QString m_unsavedAtStart; // the settings file create() could not save, told by finishStartup()
    shell::ExitRequests m_exit;
    QStringList m_programFonts;
    std::unique_ptr<IniFile> m_language; // the texts new windows are translated with
    std::unique_ptr<link::LinkReporter> m_portErrors;
    std::unique_ptr<link::ProgressReporter> m_progressReporter;
    std::unique_ptr<link::enrolment::Enrolment> m_enrolment;
    std::unique_ptr<MasterSlaveSender> m_masterSender;
    std::unique_ptr<MainWindow> m_main;
    // The main window's composer, made by createComposer().
    CrossView* m_cross = nullptr;
    PreviewController* m_preview = nullptr;
    ItemKindChooser* m_kindChooser = nullptr;
    ItemEditor* m_editor = nullptr;
    ProgramLists* m_lists = nullptr;
    QList<QWidget*> m_windows; // made so far, the main window first
    std::unique_ptr<link::SendSequence> m_sendSequence;
    std::unique_ptr<SendHistory> m_sendHistory; // the send sequence's recorder
    SendController* m_sends = nullptr;
    ScreenPlacement* m_placement = nullptr; // every window on the screen

    AboutDialog* m_about = nullptr;
    AnimationChooserDialog* m_animationChooser = nullptr;
    AnimationNamesDialog* m_animationNames = nullptr;
    AppearanceDialog* m_appearance = nullptr;
    BrightnessDialog* m_brightness = nullptr;
    CheckMarkNotice* m_checkMarkNotice = nullptr;
    CrossSettingsDialog* m_crossSettings = nullptr;
    EnrolCrossDialog* m_enrolCross = nullptr;
    EnrolFailedDialog* m_enrolFailed = nullptr;
    HistoryWindow* m_historyWindow = nullptr;
    ItemDatesDialog* m_itemDates = nullptr;
    LanguageDialog* m_languageDialog = nullptr;
    MasterCrossDialog* m_masterCross = nullptr;
    NonStopNotice* m_nonStopNotice = nullptr;
    OpeningHoursDialog* m_openingHours = nullptr;
    PictureViewer* m_pictureViewer = nullptr;
    PortErrorDialog* m_portError = nullptr;
    PortQueryDialog* m_portQuery = nullptr;
    ProgramKindQuestion* m_programKindQuestion = nullptr;
    RemoveEnrolmentDialog* m_removeEnrolment = nullptr;
    SendProgressDialog* m_progress = nullptr;
    SpecialPeriodsDialog* m_specialPeriods = nullptr;
    RotaImportDialog* m_rotaImport = nullptr;
    TargetCrossesDialog* m_targetCrosses = nullptr;
    SplashScreen* m_splash = nullptr;
    std::unique_ptr<upgrade::DeviceUpgrade> m_deviceUpgrade; // the upgrade window's
    UpgradeDialog* m_upgrade = nullptr;
    UploadTrafficWindow* m_uploadTraffic = nullptr;
    WeekViewDialog* m_weekView = nullptr;
};

} // namespace velcrest
