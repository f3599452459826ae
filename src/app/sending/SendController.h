#pragma once

#include "history/HistoryStore.h"
#include "history/SendHistory.h"
#include "link/Clock.h"
#include "link/SendSequence.h"
#include "link/SignLink.h"
#include "link/Transport.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QDialog;
class QWidget;

namespace velcrest {

class AppState;
class SendProgressDialog;
class BrightnessDialog;
class SpecialPeriodsDialog;
class OpeningHoursDialog;

// The send buttons and menu entries: target choice, the settings windows,
// the save and send questions, then the send itself with the progress window.
// The windows are given by whoever owns them; the questions and the target
// choice are functions so that the owner (and tests) can supply them.
class SendController : public QObject {
    Q_OBJECT
public:
    // Without transport and clock: the serial port and the real clock.
    SendController(AppState& state, SendProgressDialog* progressWindow, link::Transport* transport = nullptr,
                   link::Clock* clock = nullptr, QObject* parent = nullptr);
    ~SendController() override;

    // The main window's send buttons: button6 (normal program) and cxButton5
    // (standby program). The send kind in force decides what goes out.
    void sendNormal();
    void sendStandby();
    // Menu entries: "SET TIME" sends the clock; the brightness and the
    // opening-hours entries open their windows, whose OK starts the send.
    void TimeMenuClick();
    void BrightMenuClick();
    void HourMenuClick();

    // The step between target choice and the send.
    void FormShowSerial();

    bool busy() const { return m_busy; }
    link::SignLink& link() { return *m_link; }
    link::SendSequence& sequence() { return *m_sequence; }
    const link::SendSummary& lastSummary() const { return m_summary; }

    BrightnessDialog* frmNewBright = nullptr;
    OpeningHoursDialog* timeForm = nullptr;
    SpecialPeriodsDialog* newTime = nullptr;

    // The enrolled-crosses window with several crosses: fills the target list
    // and masterSerial (empty: no synchronisation); false when cancelled.
    // By default every enrolled cross, no synchronisation.
    std::function<bool()> chooseTargets;
    QString masterSerial;
    // A yes/no question with "no" preselected.
    std::function<bool(const QString& question)> ask;
    std::function<void(const QString& text)> showMessage;
    // The file the program is saved to on "yes" to the save question, chosen
    // in this folder; empty when the user cancels.
    std::function<QString(const QString& folder)> chooseSavePath;
    // Shows a settings window modally; returns its result.
    std::function<int(QDialog*)> execDialog;
    std::function<void()> stopPreview;
    // After a send button's flow: the program list selects its first item.
    std::function<void()> afterSend;
    // The labels under which settings-only sends are recorded.
    std::function<SendHistory::Names()> historyNames;

private:
    void sendButton(int selector);
    void runSend(bool okEnabled);
    void allowClose(bool enableOk);
    bool defaultChooseTargets();
    void openHistory();

    AppState& m_state;
    SendProgressDialog* m_progress;
    std::unique_ptr<link::Transport> m_ownTransport;
    std::unique_ptr<link::Clock> m_ownClock;
    std::unique_ptr<link::SignLink> m_link;
    std::unique_ptr<link::SendSequence> m_sequence;
    std::unique_ptr<link::LinkReporter> m_portErrors;
    HistoryStore m_store;
    std::unique_ptr<SendHistory> m_history;
    link::SendSummary m_summary;
    bool m_busy = false;
    bool m_historyTried = false;
};

} // namespace velcrest
