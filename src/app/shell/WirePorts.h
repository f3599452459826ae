#pragma once

#include <QString>
#include <memory>

class QWidget;

namespace velcrest {

class AppState;
class Forms;
class TargetCrossesDialog;
class PortQueryDialog;
class EnrolCrossDialog;
class EnrolFailedDialog;
class PortErrorDialog;
class CrossSettingsDialog;
namespace link {
class Clock;
class ProgressReporter;
class SerialTransport;
class SignLink;
namespace enrolment {
class Enrolment;
}
} // namespace link

// The port, enrolment and target-choice windows, and the link they talk through.
class PortWiring {
public:
    // Without a shared link, one of its own on the serial port is made.
    PortWiring(Forms& forms, AppState& state, link::SignLink* sharedLink = nullptr);
    ~PortWiring();

    link::SignLink& link() { return *m_link; }
    // The progress window the port settings report into.
    void setProgressReporter(link::ProgressReporter* progress);
    // The enrolment window at start, when nothing is enrolled: on top, centred.
    void showEnrolmentAtStart();

    EnrolFailedDialog* RegisterFail = nullptr;
    PortErrorDialog* frmPortErr = nullptr;
    CrossSettingsDialog* setform = nullptr;
    PortQueryDialog* Form1 = nullptr;
    EnrolCrossDialog* RER = nullptr;
    TargetCrossesDialog* FRegeditShow = nullptr;

private:
    AppState& m_state;
    std::unique_ptr<link::SerialTransport> m_transport;
    std::unique_ptr<link::Clock> m_clock;
    std::unique_ptr<link::SignLink> m_ownLink;
    link::SignLink* m_link = nullptr;
    std::unique_ptr<link::enrolment::Enrolment> m_enrolment;
};

} // namespace velcrest
