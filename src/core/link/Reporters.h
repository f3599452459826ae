#pragma once

#include <QString>

#include <optional>

namespace velcrest::link {

struct SendPosition;
struct StepOutcome;

// How what a report says stands.
enum class ReportOutcome {
    Running,   // under way: neither success nor failure yet
    Succeeded, // everything went through
    Failed,    // it failed, but not for a cross that kept silent (no port, nothing to send)
    Unanswered // a cross did not answer as it should: the user has something to check on it
};

// What a send or an exchange tells the user while it runs and when it ends:
// the app shows it in the progress window, tests fake it. It says what
// happened; how that looks is the window's business.
class ProgressReporter {
public:
    virtual ~ProgressReporter() = default;
    // How it stands, and the text that says so.
    virtual void report(ReportOutcome outcome, const QString& text) = 0;
    virtual void setProgress(int percent) = 0;
    // An exchange or a send begins: the report comes up with nothing yet to
    // show, saying text (an empty text keeps the one shown). It may be put
    // away before it has ended only when dismissable.
    virtual void started(const QString& /*text*/, bool /*dismissable*/) {}
    // It has ended: the report may be put away.
    virtual void ended() {}
    // Whether the send under way can be stopped by the user (a send of
    // several steps can; a single frame cannot).
    virtual void setStoppable(bool) {}
    // A send of several steps (SendSequence): where it stands, each time that
    // moves (step, item, attempt); each step's outcome as it ends; its end.
    virtual void positionChanged(const SendPosition&) {}
    virtual void stepFinished(const StepOutcome&) {}
    virtual void sendFinished() {}
};

// What the user must hear about the port itself (the port error window).
class LinkReporter {
public:
    virtual ~LinkReporter() = default;
    // device: what was tried; none when the port number names no port.
    virtual void portOpenFailed(const std::optional<QString>& device, const QString& reason) = 0;
};

} // namespace velcrest::link
