#include "core/link/SendSequence.h"

#include "core/link/FrameCodec.h"
#include "core/link/SendRecorder.h"
#include "core/settings/DateWindow.h"
#include "core/settings/MasterSlave.h"
#include "core/state/AppState.h"
#include "core/Result.h"
#include "core/i18n/Messages.h"
#include "core/link/Reporters.h"
#include "core/state/ItemRecords.h"
#include "core/state/Selectors.h"

#include <algorithm>

namespace velcrest::link {

QString sendStepName(SendStep step)
{
    switch (step) {
    case SendStep::History:
        return QStringLiteral("history");
    case SendStep::Master:
        return QStringLiteral("master");
    case SendStep::Clock:
        return QStringLiteral("clock");
    case SendStep::Brightness:
        return QStringLiteral("brightness");
    case SendStep::OpeningHours:
        return QStringLiteral("hours");
    case SendStep::StopTime:
        return QStringLiteral("stop-time");
    case SendStep::StartTime:
        return QStringLiteral("start-time");
    case SendStep::Items:
        return QStringLiteral("items");
    case SendStep::StartDisplay:
        return QStringLiteral("start-display");
    }
    return {};
}

QString crossOutcomeName(CrossOutcome outcome)
{
    switch (outcome) {
    case CrossOutcome::Ok:
        return QStringLiteral("ok");
    case CrossOutcome::NoAnswer:
        return QStringLiteral("no-answer");
    case CrossOutcome::NoTransmitter:
        return QStringLiteral("no-transmitter");
    case CrossOutcome::Failed:
        return QStringLiteral("failed");
    case CrossOutcome::Stopped:
        return QStringLiteral("stopped");
    case CrossOutcome::NotSent:
        return QStringLiteral("not-sent");
    }
    return {};
}

// Searches by the names given above, so the two directions cannot drift apart. A new outcome must
// also be added to this list, or its name will not be recognised. The comparison is
// case-sensitive.
std::optional<CrossOutcome> crossOutcomeFromName(const QString& name)
{
    for (CrossOutcome o : {CrossOutcome::Ok, CrossOutcome::NoAnswer, CrossOutcome::NoTransmitter, CrossOutcome::Failed,
                           CrossOutcome::Stopped, CrossOutcome::NotSent})
        if (crossOutcomeName(o) == name)
            return o;
    return std::nullopt;
}

CrossOutcome crossOutcomeOf(LinkStatus status)
{
    switch (status) {
    case LinkStatus::Ok:
        return CrossOutcome::Ok;
    case LinkStatus::Timeout:
        return CrossOutcome::NoAnswer;
    case LinkStatus::NoPort:
        return CrossOutcome::NoTransmitter;
    case LinkStatus::Protocol:
    case LinkStatus::Io:
        return CrossOutcome::Failed;
    case LinkStatus::Cancelled:
        return CrossOutcome::Stopped;
    }
    return CrossOutcome::Failed;
}

// A history entry that could not be written does not spoil the send, since the crosses still got
// their data. A summary without steps counts as fine unless the send was refused.
bool SendSummary::allOk() const
{
    if (refused)
        return false;
    for (const StepOutcome& s : steps)
        if (!s.ok() && s.step != SendStep::History)
            return false;
    return true;
}

// Steps without a serial, such as the display start, belong to no cross and are not held against
// one. A serial that has no steps passes too, unless the send was refused.
bool SendSummary::crossOk(const QString& serial) const
{
    for (const StepOutcome& s : steps)
        if (s.serial == serial && !s.ok())
            return false;
    return !refused;
}

CrossResult SendSummary::crossResult(const QString& serial) const
{
    CrossResult r;
    if (refused) {
        r.outcome = CrossOutcome::NotSent;
        return r;
    }
    // A failure and a stop are kept apart, so one does not hide the other. If the master step
    // timed out and the user then stopped during the clock step, the outcome is NoAnswer and the
    // stop is Stopped.
    bool begun = false, stopped = false;
    for (const StepOutcome& s : steps) {
        if (s.serial != serial)
            continue;
        begun = begun || s.started;
        // The cancelled status is taken out first, so it never becomes the outcome. Of the other
        // failures the first one stays, because a later one finds the outcome no longer Ok.
        if (s.status == LinkStatus::Cancelled)
            stopped = true;
        else if (!s.ok() && r.outcome == CrossOutcome::Ok)
            r.outcome = crossOutcomeOf(s.status);
    }
    // A cross whose steps were all skipped was never begun and counts as not sent; one started
    // step is enough to make it stopped.
    if (stopped)
        r.stop = begun ? CrossOutcome::Stopped : CrossOutcome::NotSent;
    return r;
}

SendSequence::SendSequence(SignLink& link, AppState& state)
    : m_link(link), m_state(state), m_now([] { return QDateTime::currentDateTime(); })
{}

QByteArray SendSequence::masterPayload(const QString& serial, const QString& master)
{
    // An empty master is replaced by the explicit value for no master, so the frame still goes out
    // and tells the cross so.
    return wire::kAddressPrefix + serialBytes(serial) +
           masterslave::masterFramePayload(master.isEmpty() ? masterslave::kNoMaster : master);
}

QByteArray SendSequence::clockFramePayload(const QString& serial, const QDateTime& moment)
{
    return addressedPayload(serial, cmd::kClock, clockPayload(moment), false);
}

QByteArray SendSequence::brightnessPayload(const QString& serial, const QString& brightness)
{
    return wire::kAddressPrefix + serialBytes(serial) + latin1Bytes(brightness);
}

void SendSequence::note(SendSummary& summary, const QString& serial, SendStep step, LinkStatus status,
                        const QString& detail, int refusedPicture)
{
    note(summary, StepOutcome{serial, step, status, detail, refusedPicture});
}

void SendSequence::note(SendSummary& summary, const StepOutcome& finished)
{
    // Works on a copy, because the status may still change before it is stored and passed on. The
    // summary, the observer and the reporter thus get the same version.
    StepOutcome o = finished;
    // Stop pressed while the answer was awaited: the cross's silence after
    // that says nothing, the user gave up on it.
    if (o.status == LinkStatus::Timeout && m_stop.requested()) {
        o.status = LinkStatus::Cancelled;
        o.detail = QStringLiteral("stopped by the user while the answer was awaited");
    }
    summary.steps.append(o);
    if (m_observer)
        m_observer->stepFinished(o);
    if (ProgressReporter* p = m_link.progressReporter())
        p->stepFinished(o);
}

void SendSequence::sendClock(SendSummary& summary, const QString& serial)
{
    m_link.detectPort();
    // The time is read after the port detection and anew for each cross, so neither the search nor
    // the crosses served earlier make it stale.
    note(summary, serial, SendStep::Clock, m_link.sendFramed(clockFramePayload(serial, m_now()), true).error());
}

void SendSequence::sendBrightness(SendSummary& summary, const QString& serial)
{
    const QString& b = m_state.send.database.Brightness;
    if (b.isEmpty()) {
        // Nothing to tell the cross: the brightness window never filled the buffer.
        note(summary, serial, SendStep::Brightness, LinkStatus::Protocol, QStringLiteral("no brightness chosen"));
        m_link.reportFailure();
        return;
    }
    note(summary, serial, SendStep::Brightness, m_link.sendFramedAA(brightnessPayload(serial, b), true).error());
}

void SendSequence::sendTransfer(SendSummary& summary, const SendPosition& where, int mode, const QString& data)
{
    // A new transfer for each step, so its counters and position start afresh.
    ProgramTransfer transfer(m_link, m_state);
    transfer.setPosition(where);
    const ProgramTransfer::Result r = transfer.run(mode, data, where.serial);
    // The refused picture is read on failure too: the transfer's failures carry it, with 0 when no
    // picture was at fault.
    note(summary, where.serial, where.step, r.error(), r.message(), r->refusedPicture);
}

namespace {

// The cross counts from 1; 0 with an empty serial marks a step that is addressed to no single
// cross.
struct PlannedStep {
    QString serial;
    int cross = 0;
    SendStep step = SendStep::Master;
};

// Every step of a send in the order it goes out.
QList<PlannedStep> plan(SendKind kind, const QStringList& targets, bool normal)
{
    QList<PlannedStep> steps;
    // Goes cross by cross and, within a cross, step by step. Stop and start time are left out for
    // a standby program, for which the transfer would send nothing anyway.
    const auto forEachCross = [&](std::initializer_list<SendStep> perCross) {
        for (int i = 0; i < targets.size(); ++i)
            for (SendStep s : perCross)
                if (normal || (s != SendStep::StopTime && s != SendStep::StartTime))
                    steps.append({targets[i], i + 1, s});
    };
    switch (kind) {
    case SendKind::FullProgram:
        // Two passes: all crosses learn their master before the first of them gets its clock or
        // program. With two crosses a normal program makes 2 + 2 * 6 + 1 = 15 steps and a standby
        // program 2 + 2 * 4 + 1 = 11.
        forEachCross({SendStep::Master});
        forEachCross({SendStep::Clock, SendStep::Brightness, SendStep::OpeningHours, SendStep::StopTime,
                      SendStep::StartTime, SendStep::Items});
        // One start for all crosses, placed last so that it follows the items of the last cross.
        steps.append({QString(), 0, SendStep::StartDisplay});
        break;
    case SendKind::Clock:
        forEachCross({SendStep::Clock});
        break;
    case SendKind::Brightness:
        forEachCross({SendStep::Brightness});
        break;
    case SendKind::OpeningHours:
        forEachCross({SendStep::OpeningHours, SendStep::StopTime, SendStep::StartTime});
        break;
    }
    return steps;
}

// The link's reports while a send runs. Each exchange's bar fills its step's
// share of the whole send, so the bar reaches its end with the last step;
// each step's success or failure waits for the end of the send (meanwhile
// the report keeps its waiting text and lists each step's outcome); a port that
// cannot be opened is told once, not once per step.
class SequenceReports : public ProgressReporter, public LinkReporter {
public:
    // The link's reporters are remembered before this object takes their place. The total is at
    // least 1 because the progress divides by it.
    SequenceReports(SignLink& link, int totalWeight)
        : m_link(link), m_progress(link.progressReporter()), m_ports(link.linkReporter()), m_total(qMax(1, totalWeight))
    {
        m_link.setProgressReporter(this);
        m_link.setLinkReporter(this);
    }
    // Puts the caller's reporters back. The link holds a plain pointer to this object, so it must
    // not keep it beyond this point.
    ~SequenceReports() override
    {
        m_link.setProgressReporter(m_progress);
        m_link.setLinkReporter(m_ports);
    }
    // A copy would restore the old reporters when it is destroyed, while the send is still
    // running.
    SequenceReports(const SequenceReports&) = delete;
    SequenceReports& operator=(const SequenceReports&) = delete;

    void stepStarted(const SendPosition& where, int weight)
    {
        m_weight = weight;
        // Zero of this step is the end of the steps before it, so the bar does not fall back.
        setProgress(0);
        positionChanged(where);
    }
    // The weight is added whether or not the step succeeded, so the bar moves on past failures.
    void stepEnded() { m_done += m_weight; }

    // The verdict of a single exchange is dropped here. The started, ended and stoppable calls are
    // not overridden and do nothing, so an exchange cannot restart or release the window in the
    // middle of a send.
    void report(ReportOutcome, const QString&) override {}
    void setProgress(int percent) override
    {
        // With a total of 10, 4 done and a step of weight 3 at 50 percent, this gives (400 + 150)
        // / 10 = 55. The bound keeps a step from running into the share of the next.
        if (m_progress)
            m_progress->setProgress(int((m_done * 100LL + qBound(0, percent, 100) * qint64(m_weight)) / m_total));
    }
    void positionChanged(const SendPosition& where) override
    {
        if (m_progress)
            m_progress->positionChanged(where);
    }
    void stepFinished(const StepOutcome& outcome) override
    {
        if (m_progress)
            m_progress->stepFinished(outcome);
    }

    void portOpenFailed(const std::optional<QString>& device, const QString& reason) override
    {
        // Steps go on after a port failure and may each fail to open it again; the flag lets just
        // the first through.
        if (m_portTold || !m_ports)
            return;
        m_portTold = true;
        m_ports->portOpenFailed(device, reason);
    }

private:
    SignLink& m_link;
    // Both pointers are borrowed from the link and may be null, so they are tested before use.
    ProgressReporter* m_progress;
    LinkReporter* m_ports;
    int m_total;
    int m_done = 0;
    int m_weight = 1;
    bool m_portTold = false;
};

} // namespace

// Each step that is run leaves its outcome in the summary and returns nothing, so the loop that
// calls this goes on after a failure.
void SendSequence::runStep(SendSummary& summary, const SendPosition& where)
{
    const SendDatabase& db = m_state.send.database;
    switch (where.step) {
    case SendStep::Master:
        note(summary, where.serial, where.step,
             m_link.sendFramedAA(masterPayload(where.serial, m_master), true).error());
        break;
    case SendStep::Clock:
        sendClock(summary, where.serial);
        break;
    case SendStep::Brightness:
        sendBrightness(summary, where.serial);
        break;
    case SendStep::OpeningHours:
        sendTransfer(summary, where, ProgramTransfer::Hours, db.Timeness);
        break;
    case SendStep::StopTime:
        sendTransfer(summary, where, ProgramTransfer::StopTime, db.TimeStop);
        break;
    case SendStep::StartTime:
        sendTransfer(summary, where, ProgramTransfer::StartTime, db.TimeStart);
        break;
    case SendStep::Items:
        sendTransfer(summary, where, ProgramTransfer::Items, {});
        break;
    case SendStep::StartDisplay:
        note(summary, {}, where.step, m_link.sendRaw(wire::kStartDisplay).error());
        break;
    // Listed to cover the enumeration: the history is written before the steps are planned and is
    // never part of the plan.
    case SendStep::History:
        break;
    }
}

SendSummary SendSequence::sendToTargets()
{
    SendSummary summary;
    // A request left over from an earlier send would otherwise cancel this one before its first
    // step.
    m_stop.clear();
    // The link looks at the request between attempts, for this send only.
    struct StopScope {
        SignLink& link;
        const StopRequest* before;
        ~StopScope() { link.setStopRequest(before); }
    } stopScope{m_link, m_link.stopRequest()};
    m_link.setStopRequest(&m_stop);
    ProgressReporter* progress = m_link.progressReporter();
    if (progress) {
        // The report keeps the caller's waiting text (when the language has
        // no sending text), neither success nor failure, until the send has ended.
        progress->started(m_state.messages.Sending, false);
        progress->setProgress(0);
        progress->setStoppable(!m_state.send.refused);
    }

    // Recorded before the send kind is reset further down, as the record reads it. A failure is
    // noted as a history step and the send continues.
    if (m_recorder) {
        const Result<SendRecorder::Status> recorded = m_recorder->recordSend(m_state, m_master);
        if (!recorded.ok())
            note(summary, {}, SendStep::History, LinkStatus::Io, recorded.message());
    }

    const SendDatabase& db = m_state.send.database;
    QStringList targets;
    // The list is copied now, with the count limited to the size of the array, and serves both the
    // plan and the outcomes recorded at the end.
    for (int i = 0; i < qBound(0, db.Count, SendDatabase::kMax); ++i)
        targets << db.Number[size_t(i)];

    if (m_state.send.refused) {
        summary.refused = true;
    } else {
        const QList<PlannedStep> steps = plan(m_state.send.kind, targets, !isStandby(m_state.programs.selector));
        // The items step weighs as much as its items, every other step as one frame.
        const int itemsWeight = qMax(1, m_state.programs.current().count);
        // For one cross and a normal program of 6 items the total is 1 for the master, 5 for clock
        // to start time, 6 for the items and 1 for the display start, so 13.
        const auto weight = [itemsWeight](SendStep s) { return s == SendStep::Items ? itemsWeight : 1; };
        int total = 0;
        for (const PlannedStep& p : steps)
            total += weight(p.step);
        // Lives as long as this branch: the link has its own reporters back before the verdict
        // below.
        SequenceReports reports(m_link, total);
        for (const PlannedStep& p : steps) {
            SendPosition where;
            where.serial = p.serial;
            where.cross = p.cross;
            where.crosses = int(targets.size());
            where.step = p.step;
            // Checked between steps, while the link checks between attempts. The loop does not
            // break off, because the result of each cross is worked out from the listed steps,
            // including those not sent.
            if (m_stop.requested()) {
                // Stopped: what would have come next is listed as not sent.
                StepOutcome skipped{p.serial, p.step, LinkStatus::Cancelled, QStringLiteral("not sent: stopped")};
                // Tells a step that never began from one cancelled on its way; the result per
                // cross depends on it.
                skipped.started = false;
                note(summary, skipped);
                continue;
            }
            reports.stepStarted(where, weight(p.step));
            runStep(summary, where);
            reports.stepEnded();
        }
    }
    // A special kind such as clock only holds for one send; the next one is a full program again
    // unless a kind is set anew. The plan has been made by now.
    m_state.send.kind = SendKind::FullProgram;
    // Judged by the steps and not by the request: a stop pressed during the last step, when that
    // step still succeeds, cut nothing off, and the send counts as complete.
    summary.stopped = std::any_of(summary.steps.cbegin(), summary.steps.cend(),
                                  [](const StepOutcome& s) { return s.status == LinkStatus::Cancelled; });

    // The window ends on the outcome of the whole send: a failed step stays
    // visible though later ones went through, a port that never opened is
    // said as such, and a send addressed to no cross is not called a success.
    if (progress) {
        progress->setStoppable(false);
        const auto failed = [](const StepOutcome& s) {
            return !s.ok() && s.status != LinkStatus::Cancelled && s.step != SendStep::History;
        };
        // History and display start carry no serial, so a send with no target is recognised even
        // though it has steps.
        const bool addressedCross = std::any_of(summary.steps.cbegin(), summary.steps.cend(),
                                                [](const StepOutcome& s) { return !s.serial.isEmpty(); });
        // The order of the branches sets the priority: nothing sent, then stopped, then failed,
        // then succeeded. A send that was stopped after a failure is therefore reported as
        // stopped.
        if (summary.refused || !addressedCross) {
            progress->setProgress(0);
            progress->report(ReportOutcome::Failed, m_state.messages.NothingSent);
        } else if (summary.stopped) {
            // Red: not everything went out. The help is for a cross that did not answer.
            const bool unanswered = std::any_of(summary.steps.cbegin(), summary.steps.cend(), [](const StepOutcome& s) {
                return s.status == LinkStatus::Timeout || s.status == LinkStatus::Protocol;
            });
            // A language without a text for a stopped send falls back to the answer error.
            progress->report(unanswered ? ReportOutcome::Unanswered : ReportOutcome::Failed,
                             m_state.messages.SendStopped.isEmpty() ? m_state.messages.AnswerError
                                                                    : m_state.messages.SendStopped);
        } else if (std::any_of(summary.steps.cbegin(), summary.steps.cend(), failed)) {
            // One step that found no port is enough for the port message, even if other steps
            // failed for lack of an answer.
            const bool noPort = std::any_of(summary.steps.cbegin(), summary.steps.cend(),
                                            [](const StepOutcome& s) { return s.status == LinkStatus::NoPort; });
            progress->setProgress(100);
            progress->report(noPort ? ReportOutcome::Failed : ReportOutcome::Unanswered,
                             noPort ? m_state.messages.portopenError : m_state.messages.AnswerError);
        } else {
            progress->setProgress(100);
            progress->report(ReportOutcome::Succeeded, m_state.messages.SendingOk);
        }
        progress->sendFinished();
    }

    // Done for a refused send as well, where each target is recorded as not sent.
    if (m_recorder)
        for (const QString& serial : targets)
            m_recorder->recordOutcome(serial, summary.crossResult(serial));
    return summary;
}

} // namespace velcrest::link
