#include "app/sending/SendController.h"

#include "core/config/IniFile.h"
#include "core/config/Tiaoping.h"
#include "core/link/SerialInfo.h"
#include "app/compose/ProgramSaving.h"
#include "core/program/ItemModel.h"
#include "core/program/ProgramTable.h"
#include "core/link/MasterSlaveSend.h"
#include "core/state/AppState.h"
#include "app/sending/SendProgressDialog.h"
#include "app/schedule/BrightnessDialog.h"
#include "app/schedule/SpecialPeriodsDialog.h"
#include "app/schedule/OpeningHoursDialog.h"
#include "app/crosses/TargetCrossesDialog.h"
#include "app/common/Prompts.h"

#include <QDir>

namespace velcrest {

namespace {
// Tells the user when the history could not be written; the send goes on.
class HistoryObserver : public link::SendObserver {
public:
    HistoryObserver(Prompts& prompts, QWidget* owner, const Messages& messages)
        : m_prompts(prompts), m_owner(owner), m_messages(messages)
    {}
    void stepFinished(const link::StepOutcome& o) override
    {
        // The database's own words mean nothing to a pharmacist; they go to the log.
        if (o.step == link::SendStep::History && !o.ok()) {
            qWarning("history not recorded: %s", qPrintable(o.detail));
            // The raw detail reaches the user only when the language has no text for this failure.
            m_prompts.warn(m_owner, m_messages.SystemMSG,
                           m_messages.HistoryNotRecorded.isEmpty() ? o.detail : m_messages.HistoryNotRecorded);
        }
    }

private:
    // References only: the observer lives on runSend's stack and must be detached from the
    // sequence before that function returns.
    Prompts& m_prompts;
    QWidget* m_owner;
    const Messages& m_messages;
};
} // namespace

SendController::SendController(AppState& state, link::SignLink& link, link::SendSequence& sequence,
                               SendHistory& history, Prompts& prompts, Windows windows, QObject* parent)
    : QObject(parent), m_state(state), m_link(link), m_prompts(prompts), m_windows(windows), m_sequence(sequence),
      m_history(history)
{
    // The window's Stop reaches the send through its own request, which the
    // send returns in its summary.
    connect(&m_windows.progress, &SendProgressDialog::stopRequested, this,
            [this] { m_sequence.stopRequest().request(); });
}

SendController::~SendController() = default;

void SendController::tell(const QString& text)
{
    m_prompts.warn(&m_windows.owner, m_state.messages.SystemMSG, text);
}

SendHistory::Names SendController::historyNames() const
{
    SendHistory::Names n;
    n.clock = m_clockName;
    n.brightness = m_windows.brightness.windowTitle();
    n.hours = m_windows.openingHours.windowTitle();
    return n;
}

bool SendController::chooseTargets()
{
    if (!m_windows.targets.chooseTargets())
        return false;
    // The all-zero designation means no master and is kept as an empty string. When the choice is
    // refused, the function has already returned and the previous master stays.
    const QString master = m_windows.targets.masterDesignation();
    m_masterSerial = master == u"00000-0000" ? QString() : master;
    return true;
}

void SendController::sendNormal()
{
    sendButton(ProgramSelector::Normal);
}

void SendController::sendStandby()
{
    sendButton(ProgramSelector::Standby);
}

void SendController::sendClock()
{
    m_state.send.prepare(SendKind::Clock);
    sendNormal();
}

void SendController::sendBrightness()
{
    if (m_busy)
        return;
    m_state.send.prepare(SendKind::Brightness);
    // Its OK asks for the send itself (sendRequested); any other close gives it up.
    (void)m_windows.brightness.ask();
}

void SendController::sendOpeningHours()
{
    if (m_busy)
        return;
    m_state.send.prepare(SendKind::OpeningHours);
    // Its OK asks for the send itself (sendRequested); any other close gives it up.
    (void)m_windows.openingHours.ask();
}

void SendController::resend(HistoryStore::Kind historyKind, const QStringList& serials)
{
    // The entry's crosses are offered for this send only; later sends offer the enrolled ones.
    m_state.send.setHistoryResend(true);
    m_windows.targets.setHistorySerials(serials);
    switch (historyKind) {
    case HistoryStore::Clock:
        sendClock();
        break;
    case HistoryStore::Brightness:
        sendBrightness();
        break;
    case HistoryStore::OpeningHours:
        sendOpeningHours();
        break;
    case HistoryStore::NormalProgram:
        sendNormal();
        break;
    case HistoryStore::StandbyProgram:
        sendStandby();
        break;
    default:
        break;
    }
    m_state.send.setHistoryResend(false);
}

void SendController::sendButton(ProgramSelector selector)
{
    // One send at a time: the waits serve events, so a second click could come in.
    if (m_busy)
        return;
    m_busy = true;
    m_state.programs.select(selector);
    m_state.send.history.begin(isStandby(selector) ? HistoryStore::StandbyProgram : HistoryStore::NormalProgram);
    if (m_state.crosses.enrolledFlag == 0) {
        tell(m_state.messages.Registerfirst);
        m_state.send.end();
        m_busy = false;
        return;
    }
    emit sendStarting();
    const QStringList enrolled = masterslave::enrolledCrosses(m_state.folder);
    m_link.setPortPath(tiaoping::read(IniFile(m_state.folder.tiaopingIni()), tiaoping::kPortPath));
    m_link.detectPort();

    bool go = true;
    if (enrolled.size() == 1) {
        m_state.send.database.clearTargets();
        (void)m_state.send.database.add(enrolled.first()); // one cross always fits the emptied list
        m_masterSerial.clear();
        if (enrolled.first().startsWith(QStringLiteral("FP")))
            m_state.crosses.setFamily(0);
        // A re-send shows the choice even for one cross. It empties the list
        // until its OK: closed without, the check below stops the send.
        if (m_state.send.historyResend)
            (void)chooseTargets();
    } else if (m_state.send.historyResend || !m_state.send.targetChosen || m_state.send.database.Count == 0) {
        go = chooseTargets();
        if (go)
            m_state.send.markTargetsChosen();
    }
    if (go && m_state.send.database.Count == 0) {
        tell(m_state.messages.Registerfirst);
        go = false;
    }
    if (!go) {
        m_state.windows.allowProgressClose(true);
        m_state.send.end();
        m_busy = false;
        return;
    }
    runSendOfKind();
    m_busy = false;
    emit sendFinished(selector);
}

void SendController::allowClose(bool enableOk)
{
    m_state.windows.allowProgressClose(true);
    m_state.send.end();
    if (enableOk)
        m_windows.progress.ended();
}

void SendController::runSend(bool okEnabled)
{
    m_windows.progress.started(m_windows.progress.waitingText(), okEnabled);
    m_history.setNames(historyNames());
    HistoryObserver observer(m_prompts, &m_windows.owner, m_state.messages);
    m_sequence.setObserver(&observer);
    m_sequence.setMaster(m_masterSerial);
    // Said once, after the send: the crosses are not kept waiting on a box.
    bool outcomesLost = false;
    m_history.setOutcomeNotRecorded([&outcomesLost](const QString& why) {
        qWarning("history outcome not recorded: %s", qPrintable(why));
        outcomesLost = true;
    });
    m_summary = m_sequence.sendToTargets();
    m_history.setOutcomeNotRecorded({});
    m_sequence.setObserver(nullptr);
    if (outcomesLost)
        tell(m_state.messages.HistoryNotRecorded);
}

bool SendController::askHours()
{
    return isStandby(m_state.programs.selector) ? m_windows.specialPeriods.ask() : m_windows.openingHours.ask();
}

void SendController::runSendOfKind()
{
    switch (m_state.send.kind) {
    case SendKind::FullProgram: {
        // The brightness window, then the program's hours window; either
        // closed without OK gives the send up.
        if (!m_windows.brightness.ask() || !askHours()) {
            allowClose(false);
            return;
        }
        QWidget* owner = &m_windows.owner;
        const ProgramSlots& program = m_state.programs.current();
        const int family = program.count > 0 ? program.items[0].GBHDarray : m_state.crosses.family;
        // Saving is offered, not required: the send goes on whatever the answer, and a failed save was told.
        (void)offerToSave(m_state, m_prompts, owner, m_state.messages.Savehint, m_state.programs.selector, family);
        // Before saying yes, the week as the cross will show it can be looked at.
        Prompts::Choice answer;
        while ((answer = m_prompts.confirmOr(owner, m_state.messages.SystemMSG, m_state.messages.Sendhint,
                                             m_state.messages.ShowWeek)) == Prompts::Choice::Other)
            emit weekWanted();
        if (answer == Prompts::Choice::Yes) {
            runSend(false);
            // On every cross now: quitting loses nothing the crosses do not have.
            if (m_summary.allOk())
                program::markKept(m_state.programs.current(), m_state.programs.dateWindows);
        }
        break;
    }
    case SendKind::Clock:
    case SendKind::OpeningHours:
        runSend(false);
        break;
    case SendKind::Brightness:
        runSend(true);
        break;
    default:
        break;
    }
    allowClose(true);
}

} // namespace velcrest
