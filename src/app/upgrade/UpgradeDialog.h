#pragma once

#include "link/Reporters.h"
#include "upgrade/DeviceUpgrade.h"

#include <QDialog>
#include <functional>
#include <memory>

class QGroupBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace velcrest {

class AppState;
class UploadTrafficWindow;
namespace link {
class Clock;
class SignLink;
class Transport;
} // namespace link

// The device upgrade: reads the crosses' versions, opens a package, shows
// which crosses can take it and uploads it.
class UpgradeDialog : public QDialog, private upgrade::UploadObserver {
    Q_OBJECT
public:
    explicit UpgradeDialog(AppState& state, QWidget* parent = nullptr);
    ~UpgradeDialog() override;

    // The traffic monitor shown during an upload.
    void setMonitor(UploadTrafficWindow* monitor) { m_monitor = monitor; }
    // The link to use; without one the window opens its own on the stored port.
    void setLink(link::SignLink* link, link::Clock* clock);
    // The progress window, when there is one (pb1 is always kept up to date).
    void setProgressReporter(link::ProgressReporter* reporter) { m_outside = reporter; }

    void FormShow();
    void btn1Click(); // check the versions
    void btn2Click(); // choose and unpack a package
    void btn3Click(); // upload

    // Picks a package file; tests answer it.
    std::function<QString(const QString& folder)> chooseFile;
    // Tells the user something (message box); tests record it.
    std::function<void(const QString&)> tell;
    // The package wants the updater: record the hand-off and end the program.
    std::function<void(const QString& param)> handOver;
    // Showing forgets an earlier hand-off.
    std::function<void()> clearHandOver;

    QGroupBox* Step1;
    QPushButton* btn1;
    QTableWidget* lv1;
    QGroupBox* Step2;
    QPushButton* btn2;
    QLineEdit* Edit1;
    QPushButton* btn3;
    QProgressBar* pb1;

protected:
    void showEvent(QShowEvent* e) override;

private:
    class Progress;
    void crossStarting(const QString& serial) override;
    void firmwareFrame(int frameBytes) override;
    void animationFrame(int frameBytes) override;
    upgrade::DeviceUpgrade& upgrader();
    void fillList();
    void setBusy(bool busy);

    AppState& m_state;
    UploadTrafficWindow* m_monitor = nullptr;
    link::ProgressReporter* m_outside = nullptr;
    std::unique_ptr<Progress> m_progress;
    std::unique_ptr<link::Transport> m_ownPort;
    std::unique_ptr<link::Clock> m_ownClock;
    std::unique_ptr<link::SignLink> m_ownLink;
    link::SignLink* m_link = nullptr;
    link::Clock* m_clock = nullptr;
    std::unique_ptr<upgrade::DeviceUpgrade> m_upgrade;
    bool m_busy = false;
    bool m_checked = false;
};

} // namespace velcrest
