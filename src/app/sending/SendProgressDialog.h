#pragma once

#include "core/link/Reporters.h"
#include "core/link/SendSteps.h"

#include <QDialog>
#include <array>
#include <vector>

class QLabel;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;
class QWidget;

namespace velcrest {

class AppState;
class LinkLabel;

// The progress window of a send: the status text in green or red, the
// progress bar, and after a failure the help panel in the user's language.
// While a send of several steps runs it shows the cross, the step and the
// attempt under way, lists how each step ended, and offers Stop; its
// headline stays neutral until the send's outcome turns it green or red. Its
// texts wrap within a width that fits the screen; it grows downwards from
// where it was shown, so that Stop stays under the pointer. Stays on top;
// closes (OK or the close box) only while the send has granted the close
// permission, and closing takes the permission back.
// Form `Tformerror` (object name `formerror`).
class SendProgressDialog : public QDialog, public link::ProgressReporter {
    Q_OBJECT
public:
    explicit SendProgressDialog(AppState& state, QWidget* parent = nullptr);

    // Waiting text shown while the sequence prepares, when the language has none.
    static inline const QString kWaiting = QStringLiteral("patientez svp...");
    // What a send shows until it has ended: the language's, else kWaiting.
    QString waitingText() const;

    void resetPanels();
    void onOkClicked();
    // After a change of language: a window still showing a send's report
    // says it again in the new language instead of keeping the form's caption.
    void languageChanged();

    // ProgressReporter: the outcome decides the colour, and a cross that did
    // not answer brings up the help panel.
    void report(link::ReportOutcome outcome, const QString& text) override;
    void setProgress(int percent) override;
    void started(const QString& text, bool dismissable) override;
    void ended() override;
    void setStoppable(bool stoppable) override;
    void positionChanged(const link::SendPosition& where) override;
    void stepFinished(const link::StepOutcome& outcome) override;
    void sendFinished() override;

    void done(int r) override;

signals:
    // Stop clicked: the send ends after the attempt under way.
    void stopRequested();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    // The window's parts, top to bottom.
    void buildStatus(QVBoxLayout* layout);
    void buildProgressRow(QVBoxLayout* layout);
    void buildStepLine(QVBoxLayout* layout);
    void buildStepList(QVBoxLayout* layout);
    void buildHelpPanel(QVBoxLayout* layout);
    // The help of one language (0 French, 1 English, 2 Dutch, 3 Italian).
    QWidget* buildLanguagePanel(int language);
    void buildButtons(QVBoxLayout* layout);
    QString stepName(link::SendStep step) const;
    QString outcomeText(const link::StepOutcome& outcome) const;
    QTreeWidgetItem* crossRow(const QString& serial);
    void addStepRow(const link::StepOutcome& outcome);
    // The colour of a cross's row, from the outcomes of its steps so far.
    QColor crossColour(const QString& serial) const;
    // The help panel of the stored language, with the support link.
    void showLanguagePanel();
    // The height the wrapped texts need at the window's fixed width.
    void fitHeight();
    void requestStop();
    void setStatusText(const QString& text, const QColor& colour);
    void setHelpPanelVisible(bool visible);
    void showProgress();
    void setOkEnabled(bool enabled);
    // The Stop button's caption and hint in the current language.
    void sayStop();

    QLabel* statusLabel;       // Label1
    QLabel* lblStep;           // the cross, step and attempt under way
    QProgressBar* progressBar; // ProgressBar1
    QTreeWidget* tvSteps;      // each step's outcome, under its cross
    QPushButton* okButton;     // Button1
    QPushButton* btnStop;      // while a send of several steps runs
    QWidget* helpPanel;        // Panel1: help panel
    // French, English, Dutch, Italian.
    std::array<QWidget*, 4> languagePanel{};
    std::array<LinkLabel*, 4> lblSupport{};

    AppState& m_state;
    // The report as data, so that it can be said again in another language.
    QString m_status, m_statusKey;
    QColor m_statusColour;
    std::vector<link::StepOutcome> m_outcomes;
};

} // namespace velcrest
