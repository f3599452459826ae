#pragma once

#include <QColor>
#include <QString>

namespace velcrest::link {

struct SendPosition;
struct StepOutcome;

// The progress window's view of a send: the app implements it, tests fake it.
class ProgressReporter {
public:
    static inline const QColor kSuccessColour{0, 128, 0};
    static inline const QColor kFailureColour{255, 0, 0};
    // While a send runs: neither success nor failure yet.
    static inline const QColor kNeutralColour{0x30, 0x30, 0x30};

    virtual ~ProgressReporter() = default;
    virtual void setStatusText(const QString& text, const QColor& colour) = 0;
    virtual void setHelpPanelVisible(bool visible) = 0;
    virtual void setProgress(int percent) = 0;
    // A send begins (the window comes up) and whether its OK button may be used.
    virtual void showProgress() {}
    virtual void setOkEnabled(bool) {}
    // Whether the send under way can be stopped by the user (a send of
    // several steps can; a single frame cannot).
    virtual void setStoppable(bool) {}
    // A send of several steps (SendSequence): where it stands, each time that
    // moves (step, item, attempt); each step's outcome as it ends; its end.
    virtual void positionChanged(const SendPosition&) {}
    virtual void stepFinished(const StepOutcome&) {}
    virtual void sendFinished() {}

    // A new exchange: the window comes up with `text` in the neutral colour,
    // no help, an empty bar; the outcome turns it green or red.
    void begin(const QString& text, bool okEnabled)
    {
        showProgress();
        setStatusText(text, kNeutralColour);
        setHelpPanelVisible(false);
        setProgress(0);
        setOkEnabled(okEnabled);
    }
};

// What the user must hear about the port itself (the port error window).
class LinkReporter {
public:
    virtual ~LinkReporter() = default;
    // device: what was tried ("" when the port number names no port).
    virtual void portOpenFailed(const QString& device, const QString& reason) = 0;
};

} // namespace velcrest::link
