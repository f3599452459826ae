#pragma once

#include "core/upgrade/DeviceUpgrade.h"
#include "core/upgrade/TrafficLog.h"

#include <QDialog>

class QPlainTextEdit;

namespace velcrest {

// Shows that upgrade blocks are going out: one line of random numbers per
// block frame, never the frame's bytes.
// Form `TfrmDataMonitorWnd` (object name `frmDataMonitorWnd`).
class UploadTrafficWindow : public QDialog, public upgrade::UploadObserver {
    Q_OBJECT
public:
    explicit UploadTrafficWindow(QWidget* parent = nullptr);

    void crossStarting(const QString& serial) override;
    void firmwareFrame(int frameBytes) override;
    void animationFrame(int frameBytes) override;

    // Below the window, with its left edge and width.
    void placeUnder(QWidget* window);

    const upgrade::TrafficLog& log() const { return m_log; }
    // The warning when the log is full, in the language in force.
    void setOverText(const QString& text) { m_overText = text; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void showLast();

    QPlainTextEdit* trafficLog; // RichEdit1

    upgrade::TrafficLog m_log;
    QString m_overText = QStringLiteral("OVER ");
    int m_overCount = 0;
};

} // namespace velcrest
