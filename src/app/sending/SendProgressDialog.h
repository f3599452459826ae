#pragma once

#include "link/Reporters.h"

#include <QDialog>
#include <array>

class QLabel;
class QProgressBar;
class QPushButton;
class QWidget;

namespace velcrest {

class AppState;

// The progress window of a send: the status text in green or red, the
// progress bar, and after a failure the help panel in the user's language.
// Stays on top; closes (OK or the close box) only while the send has granted
// the close permission, and closing takes the permission back.
// Form `Tformerror` (object name `formerror`).
class SendProgressDialog : public QDialog, public link::ProgressReporter {
    Q_OBJECT
public:
    explicit SendProgressDialog(AppState& state, QWidget* parent = nullptr);

    // Waiting text shown while the sequence prepares.
    static inline const QString kWaiting = QStringLiteral("patientez svp...");

    void FormShow();
    void Button1Click();

    // ProgressReporter
    void setStatusText(const QString& text, const QColor& colour) override;
    void setHelpPanelVisible(bool visible) override;
    void setProgress(int percent) override;
    void showProgress() override;
    void setOkEnabled(bool enabled) override;

    QLabel* Label1;
    QProgressBar* ProgressBar1;
    QPushButton* Button1;
    QWidget* Panel1; // help panel
    // French, English, Dutch, Italian.
    std::array<QWidget*, 4> languagePanel{};
    std::array<QLabel*, 4> lblSupport{};

    void done(int r) override;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    AppState& m_state;
};

} // namespace velcrest
