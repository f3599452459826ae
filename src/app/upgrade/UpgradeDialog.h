#pragma once

#include "core/link/Reporters.h"
#include "core/upgrade/DeviceUpgrade.h"

#include <QDialog>
#include <memory>

class QGroupBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace velcrest {

class AppState;
class Prompts;
class UploadTrafficWindow;
namespace link {
class SignLink;
class Transport;
} // namespace link

// The device upgrade: reads the crosses' versions, opens a package, shows
// which crosses can take it and uploads it.
// Form `TfrmUpgrade` (object name `frmUpgrade`).
class UpgradeDialog : public QDialog, private upgrade::UploadObserver {
    Q_OBJECT
public:
    // The window shows what `upgrade` reports and passes its progress on to `progress`.
    UpgradeDialog(AppState& state, link::SignLink& link, upgrade::DeviceUpgrade& upgrade, Prompts& prompts,
                  UploadTrafficWindow& monitor, link::ProgressReporter& progress, QWidget* parent = nullptr);
    ~UpgradeDialog() override;

    void resetForNewUpgrade();
    void onCheckVersionClicked();  // check the versions
    void onChoosePackageClicked(); // choose and unpack a package
    void onUploadClicked();        // upload

    // Closing (the button, the close box, Escape) waits for the upload to end.
    void done(int r) override;

signals:
    // The package wants the updater: the hand-off is recorded and the program ends.
    void handOverRequested(const QString& param);
    // Showing forgets an earlier hand-off.
    void handOverCleared();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    class Progress;
    void crossStarting(const QString& serial) override;
    void firmwareFrame(int frameBytes) override;
    void animationFrame(int frameBytes) override;
    // Before each action: the stored port and the texts of the language.
    void prepare();
    void fillList();
    void setBusy(bool busy);

    QGroupBox* versionStep;           // Step1
    QPushButton* checkVersionButton;  // btn1
    QTableWidget* versionTable;       // lv1
    QGroupBox* packageStep;           // Step2
    QPushButton* choosePackageButton; // btn2
    QLineEdit* packageEdit;           // Edit1
    QPushButton* uploadButton;        // btn3
    QProgressBar* uploadProgress;     // pb1
    QPushButton* btnClose;            // usable whenever no check or upload runs

    AppState& m_state;
    link::SignLink& m_link;
    Prompts& m_prompts;
    UploadTrafficWindow& m_monitor;
    link::ProgressReporter& m_outside;
    std::unique_ptr<Progress> m_progress;
    upgrade::DeviceUpgrade& m_upgrade;
    bool m_busy = false;
    bool m_checked = false;
};

} // namespace velcrest
