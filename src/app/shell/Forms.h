#pragma once

#include "shell/Shell.h"

#include <QList>
#include <QObject>
#include <QString>
#include <memory>

class QWidget;

namespace velcrest {

class AppState;
class Launcher;
class SendController;
class MainWindow;
class ItemKindChooser;
class RemoveEnrolmentDialog;
class ProgramKindQuestion;
class PictureViewer;
class AboutDialog;
class AppearanceDialog;
class LanguageDialog;
class HistoryWindow;
class HistoryStore;
class PortWiring;
class UpgradeDialog;
class UploadTrafficWindow;
class AnimationChooserDialog;
class AnimationNamesDialog;

// Every window of the program, created once in a fixed order, the main
// window first; and the start, language and end steps that involve several.
class Forms : public QObject {
    Q_OBJECT
public:
    Forms(AppState& state, Launcher& launcher, QObject* parent = nullptr);
    ~Forms() override;

    // Creates the windows. `splash` runs between the picture viewer and the
    // About box, as the start order wants it (the splash wait).
    void create(const std::function<void()>& splash = {});

    // The main window's show steps; then the main window is shown.
    void FormShow();

    // Translates every window into the language and applies its extras.
    void translateAll(const QString& language);
    // The language window's OK: translate, store, and the extras.
    void changeLanguage(const QString& language);
    bool exportTemplate();

    // The FAQ document of the stored language, opened by the desktop.
    bool openFaq();

    // A copy-data command from another process.
    void dispatch(const QString& message);
    void showHistory();
    void runHistoryCommand(const shell::CopyDataCommand& command);
    // Brings the main window (or its active dialog) to the front.
    void raise();

    // The windows that the translation walk visits, in its order.
    QList<QWidget*> translatedForms() const;

    // After the main window closed: generated bitmaps go, then the restart
    // and updater hand-off.
    void finish(const QString& executable);

    shell::ExitRequests exitRequests;
    std::unique_ptr<MainWindow> tpform;
    ProgramKindQuestion* frmAskOpen = nullptr;
    PictureViewer* frmImageViewer = nullptr;
    AboutDialog* marlow = nullptr;
    AppearanceDialog* sknForm = nullptr;
    LanguageDialog* languageForm = nullptr;
    HistoryWindow* frmHistory = nullptr;
    std::unique_ptr<HistoryStore> history; // one connection for the run
    ItemKindChooser* filetypeForm = nullptr;
    RemoveEnrolmentDialog* frmdel = nullptr;
    SendController* sendController = nullptr; // the send buttons and menu entries
    // Port settings, enrolment and target choice.
    std::unique_ptr<PortWiring> ports;
    UpgradeDialog* frmUpgrade = nullptr;
    UploadTrafficWindow* frmDataMonitorWnd = nullptr;
    // The animation chooser: the editor's btn1 opens it with exec().
    AnimationChooserDialog* frmAnimationFlash = nullptr;
    AnimationNamesDialog* nameForm = nullptr;
    AppState& state() { return m_state; }

signals:
    // The history window is asked for (for the window that will own it).
    void historyRequested(const shell::CopyDataCommand& command);
    // A message box the main window should show (e.g. the corrupted enrolment).
    void notice(const QString& text);

private:
    AppState& m_state;
    Launcher& m_launcher;
};

} // namespace velcrest
