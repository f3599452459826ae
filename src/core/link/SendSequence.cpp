#include "link/SendSequence.h"

#include "link/FrameCodec.h"
#include "link/SendRecorder.h"
#include "settings/DateWindow.h"
#include "settings/MasterSlave.h"
#include "state/AppState.h"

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

bool SendSummary::allOk() const
{
    if (refused)
        return false;
    for (const StepOutcome& s : steps)
        if (!s.ok() && s.step != SendStep::History)
            return false;
    return true;
}

bool SendSummary::crossOk(const QString& serial) const
{
    for (const StepOutcome& s : steps)
        if (s.serial == serial && !s.ok())
            return false;
    return !refused;
}

SendSequence::SendSequence(SignLink& link, AppState& state)
    : m_link(link), m_state(state), m_now([] { return QDateTime::currentDateTime(); })
{}

QByteArray SendSequence::masterPayload(const QString& serial, const QString& master)
{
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
                        const QString& detail)
{
    StepOutcome o{serial, step, status, detail};
    summary.steps.append(o);
    if (m_observer)
        m_observer->stepFinished(o);
}

void SendSequence::sendClock(SendSummary& summary, const QString& serial)
{
    m_link.detectPort();
    note(summary, serial, SendStep::Clock, m_link.sendFramed(clockFramePayload(serial, m_now()), true));
}

void SendSequence::sendBrightness(SendSummary& summary, const QString& serial)
{
    const QString& b = m_state.sendDatabase.Brightness;
    if (b.isEmpty()) {
        // Nothing to tell the cross: the brightness window never filled the buffer.
        note(summary, serial, SendStep::Brightness, LinkStatus::Protocol, QStringLiteral("no brightness chosen"));
        m_link.reportFailure();
        return;
    }
    note(summary, serial, SendStep::Brightness, m_link.sendFramedAA(brightnessPayload(serial, b), true));
}

void SendSequence::sendTransfer(SendSummary& summary, const QString& serial, int mode, const QString& data)
{
    SendStep step = SendStep::Items;
    if (mode == ProgramTransfer::Hours)
        step = SendStep::OpeningHours;
    else if (mode == ProgramTransfer::StopTime)
        step = SendStep::StopTime;
    else if (mode == ProgramTransfer::StartTime)
        step = SendStep::StartTime;
    ProgramTransfer transfer(m_link, m_state);
    const ProgramTransfer::Result r = transfer.run(mode, data, serial);
    note(summary, serial, step, r.status, r.detail);
}

SendSummary SendSequence::SendRecord()
{
    SendSummary summary;
    ProgressReporter* progress = m_link.progressReporter();
    if (progress) {
        progress->showProgress();
        progress->setStatusText(m_state.messages.SendingOk, ProgressReporter::kSuccessColour);
        progress->setOkEnabled(false);
    }

    if (m_recorder) {
        QString error;
        if (!m_recorder->recordSend(m_state, m_master, &error))
            note(summary, {}, SendStep::History, LinkStatus::Io, error);
    }

    const SendDatabase& db = m_state.sendDatabase;
    QStringList targets;
    for (int i = 0; i < qBound(0, db.Count, SendDatabase::kMax); ++i)
        targets << db.Number[size_t(i)];

    if (m_state.sendingRefused) {
        summary.refused = true;
        m_state.sendKind = SendKind::FullProgram;
        return summary;
    }

    const bool normal = !isStandby(m_state.programSelector);
    switch (m_state.sendKind) {
    case SendKind::FullProgram:
        for (const QString& serial : targets)
            note(summary, serial, SendStep::Master, m_link.sendFramedAA(masterPayload(serial, m_master), true));
        for (const QString& serial : targets) {
            if (progress)
                progress->setProgress(0);
            sendClock(summary, serial);
            sendBrightness(summary, serial);
            sendTransfer(summary, serial, ProgramTransfer::Hours, db.Timeness);
            if (normal) {
                sendTransfer(summary, serial, ProgramTransfer::StopTime, db.TimeStop);
                sendTransfer(summary, serial, ProgramTransfer::StartTime, db.TimeStart);
            }
            sendTransfer(summary, serial, ProgramTransfer::Items, {});
        }
        note(summary, {}, SendStep::StartDisplay, m_link.sendRaw(wire::kStartDisplay));
        break;
    case SendKind::Clock:
        for (const QString& serial : targets)
            sendClock(summary, serial);
        break;
    case SendKind::Brightness:
        for (const QString& serial : targets)
            sendBrightness(summary, serial);
        break;
    case SendKind::OpeningHours:
        for (const QString& serial : targets) {
            sendTransfer(summary, serial, ProgramTransfer::Hours, db.Timeness);
            if (normal) {
                sendTransfer(summary, serial, ProgramTransfer::StopTime, db.TimeStop);
                sendTransfer(summary, serial, ProgramTransfer::StartTime, db.TimeStart);
            }
        }
        break;
    default:
        break;
    }
    m_state.sendKind = SendKind::FullProgram;

    // The window ends on the outcome of the whole send: a failed step stays
    // visible though later ones went through, and a port that never opened is
    // not left under the opening success text.
    if (progress) {
        const auto failed = [](const StepOutcome& s) { return !s.ok() && s.step != SendStep::History; };
        if (std::any_of(summary.steps.cbegin(), summary.steps.cend(), failed)) {
            const bool noPort = std::any_of(summary.steps.cbegin(), summary.steps.cend(),
                                            [](const StepOutcome& s) { return s.status == LinkStatus::NoPort; });
            progress->setProgress(100);
            progress->setStatusText(noPort ? m_state.messages.portopenError : m_state.messages.AnswerError,
                                    ProgressReporter::kFailureColour);
            progress->setHelpPanelVisible(!noPort);
        }
    }

    if (m_recorder)
        for (const QString& serial : targets)
            m_recorder->recordOutcome(serial, summary.crossOk(serial));
    return summary;
}

} // namespace velcrest::link
