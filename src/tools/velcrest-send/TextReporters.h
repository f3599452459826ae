#pragma once

#include "core/link/Reporters.h"
#include "core/link/SendSequence.h"

#include <QTextStream>

// What the progress window shows, told on a terminal: the sender prints one
// line per step and, at the end, the status text the window would show.
class TextProgress : public velcrest::link::ProgressReporter {
public:
    void report(velcrest::link::ReportOutcome outcome, const QString& text) override;
    void setProgress(int) override {}

    QString statusText() const { return m_text; }
    bool failed() const
    {
        return m_outcome == velcrest::link::ReportOutcome::Failed ||
               m_outcome == velcrest::link::ReportOutcome::Unanswered;
    }
    bool helpShown() const { return m_help; }

private:
    QString m_text;
    velcrest::link::ReportOutcome m_outcome = velcrest::link::ReportOutcome::Running;
    bool m_help = false;
};

class TextLinkReporter : public velcrest::link::LinkReporter {
public:
    explicit TextLinkReporter(QTextStream& err) : m_err(err) {}
    void portOpenFailed(const std::optional<QString>& device, const QString& reason) override;

private:
    QTextStream& m_err;
};

class TextSteps : public velcrest::link::SendObserver {
public:
    explicit TextSteps(QTextStream& out) : m_out(out) {}
    void stepFinished(const velcrest::link::StepOutcome& o) override;

private:
    QTextStream& m_out;
};
