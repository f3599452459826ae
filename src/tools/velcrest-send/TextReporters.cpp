/*
 * Turns the link's reports into console text. TextProgress prints nothing: it keeps the latest
 * text and outcome for its owner to ask for, while the other two reporters write their line to the
 * given stream at once and flush it.
 */
#include "TextReporters.h"

using namespace velcrest::link;

namespace {
QString statusName(LinkStatus s)
{
    switch (s) {
    case LinkStatus::Ok:
        return QStringLiteral("ok");
    case LinkStatus::Timeout:
        return QStringLiteral("failed, no answer");
    case LinkStatus::Protocol:
        return QStringLiteral("failed");
    case LinkStatus::NoPort:
        return QStringLiteral("failed, port not opened");
    case LinkStatus::Io:
        return QStringLiteral("failed, port error");
    case LinkStatus::Cancelled:
        return QStringLiteral("cancelled");
    }
    return {};
}
} // namespace

void TextProgress::report(ReportOutcome outcome, const QString& text)
{
    m_text = text;
    m_outcome = outcome;
    // Stays set once a report was Unanswered, although later reports replace the text and the
    // outcome.
    m_help = m_help || outcome == ReportOutcome::Unanswered;
}

void TextLinkReporter::portOpenFailed(const std::optional<QString>& device, const QString& reason)
{
    m_err << "velcrest-send: cannot open the port " << device.value_or(QStringLiteral("(none)")) << ": " << reason
          << Qt::endl;
}

void TextSteps::stepFinished(const StepOutcome& o)
{
    if (!o.serial.isEmpty())
        m_out << o.serial << ' ';
    m_out << sendStepName(o.step) << ": " << statusName(o.status);
    // The detail is shown only for a failure: a timeout with detail X ends in "failed, no answer
    // (X)", a success in plain "ok".
    if (!o.ok() && !o.detail.isEmpty())
        m_out << " (" << o.detail << ')';
    m_out << Qt::endl;
}
