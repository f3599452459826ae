#pragma once

#include "core/link/ProgramTransfer.h"
#include "core/link/SendSteps.h"
#include "core/link/SignLink.h"
#include "core/link/StopRequest.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>

namespace velcrest {
class AppState;
}

namespace velcrest::link {

class SendRecorder;

// Told of every finished step, e.g. to print it.
class SendObserver {
public:
    virtual ~SendObserver() = default;
    virtual void stepFinished(const StepOutcome& outcome) = 0;
};

struct SendSummary {
    QList<StepOutcome> steps;
    bool refused = false; // only the placeholder cross is enrolled: nothing went out
    bool stopped = false; // the user stopped the send: some steps did not go out
    bool allOk() const;
    // Whether every step addressed to this cross was acknowledged.
    bool crossOk(const QString& serial) const;
    // How the send ended for this cross: its first failure, and whether a
    // Stop kept some of its steps from going out.
    CrossResult crossResult(const QString& serial) const;
};

// The send operation: for the send kind of the shared state (0 full program,
// 1 clock, 2 brightness, 3 opening hours) and the program the selector names,
// every step goes to every cross of the target list in turn. While it runs the
// progress window shows where it stands and how each step ended; a failed step
// does not stop the sequence. At the end the window shows the outcome of the
// whole send: red if any step failed (the port's text when the port did not
// open), "nothing sent" when no cross was addressed. The user may stop it: the
// attempt under way ends, the steps not begun are reported as not sent, and
// the window says the send was stopped.
class SendSequence {
public:
    SendSequence(SignLink& link, AppState& state);

    void setRecorder(SendRecorder* recorder) { m_recorder = recorder; }
    void setObserver(SendObserver* observer) { m_observer = observer; }
    // Where the clock frame's moment comes from.
    void setNow(std::function<QDateTime()> now) { m_now = std::move(now); }
    // The master serial when the targets are synchronised; empty for none.
    void setMaster(const QString& master) { m_master = master; }
    QString master() const { return m_master; }

    [[nodiscard]] SendSummary sendToTargets();
    // Asked while sendToTargets runs (its waits serve the user's clicks); each
    // sendToTargets starts with it cleared.
    StopRequest& stopRequest() { return m_stop; }

    // The payloads of the single steps (FF 00, serial, command, data …).
    static QByteArray masterPayload(const QString& serial, const QString& master);
    static QByteArray clockFramePayload(const QString& serial, const QDateTime& moment);
    static QByteArray brightnessPayload(const QString& serial, const QString& brightness);

private:
    void note(SendSummary& summary, const QString& serial, SendStep step, LinkStatus status, const QString& detail = {},
              int refusedPicture = 0);
    void note(SendSummary& summary, const StepOutcome& outcome);
    void sendClock(SendSummary& summary, const QString& serial);
    void sendBrightness(SendSummary& summary, const QString& serial);
    void sendTransfer(SendSummary& summary, const SendPosition& where, int mode, const QString& data);
    void runStep(SendSummary& summary, const SendPosition& where);

    SignLink& m_link;
    AppState& m_state;
    SendRecorder* m_recorder = nullptr;
    SendObserver* m_observer = nullptr;
    std::function<QDateTime()> m_now;
    QString m_master;
    StopRequest m_stop;
};

} // namespace velcrest::link
