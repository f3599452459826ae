#pragma once

#include "core/state/Selectors.h"
#include "core/history/HistoryStore.h"
#include "core/history/SendHistory.h"
#include "core/link/SendSequence.h"
#include "core/link/SignLink.h"

#include <QObject>
#include <QString>

class QWidget;

namespace velcrest {

class AppState;
class BrightnessDialog;
class OpeningHoursDialog;
class Prompts;
class SendProgressDialog;
class SpecialPeriodsDialog;
class TargetCrossesDialog;

// The send buttons and menu entries: target choice, the settings windows,
// the save and send questions, then the send itself with the progress window.
class SendController : public QObject {
    Q_OBJECT
public:
    struct Windows {
        QWidget& owner; // the questions' and warnings' window
        SendProgressDialog& progress;
        TargetCrossesDialog& targets;
        BrightnessDialog& brightness;
        OpeningHoursDialog& openingHours;
        SpecialPeriodsDialog& specialPeriods;
    };
    // `sequence` records each cross's result through `history`, as the root connects them.
    SendController(AppState& state, link::SignLink& link, link::SendSequence& sequence, SendHistory& history,
                   Prompts& prompts, Windows windows, QObject* parent = nullptr);
    ~SendController() override;

    // The main window's send buttons: button6 (normal program) and cxButton5
    // (standby program). The send kind in force decides what goes out.
    void sendNormal();
    void sendStandby();
    // Menu entries: "SET TIME" sends the clock; the brightness and the
    // opening-hours entries open their windows, whose OK starts the send.
    void sendClock();
    void sendBrightness();
    void sendOpeningHours();
    // A re-send from the history: the target choice offers the entry's crosses.
    void resend(HistoryStore::Kind historyKind, const QStringList& serials);

    // The history names a clock send as its menu entry reads, in the language in force.
    void setClockName(const QString& name) { m_clockName = name; }

    bool busy() const { return m_busy; }
    link::SendSequence& sequence() { return m_sequence; }
    const link::SendSummary& lastSummary() const { return m_summary; }
    // The master of a synchronised send; empty: no synchronisation.
    const QString& masterSerial() const { return m_masterSerial; }

signals:
    // A send is about to talk to the crosses: the previews stop.
    void sendStarting();
    // A send button's flow ended; `selector` is the program it sent.
    void sendFinished(ProgramSelector selector);
    // "Show the week" before sending: the week view, shown until it is closed.
    void weekWanted();

private:
    void sendButton(ProgramSelector selector);
    // The step between target choice and the send.
    void runSendOfKind();
    // The hours window of the program being sent; true when confirmed.
    bool askHours();
    void runSend(bool okEnabled);
    void allowClose(bool enableOk);
    bool chooseTargets();
    void tell(const QString& text);
    SendHistory::Names historyNames() const;

    AppState& m_state;
    link::SignLink& m_link;
    Prompts& m_prompts;
    Windows m_windows;
    link::SendSequence& m_sequence;
    SendHistory& m_history;
    link::SendSummary m_summary;
    QString m_masterSerial;
    QString m_clockName;
    bool m_busy = false;
};

} // namespace velcrest
