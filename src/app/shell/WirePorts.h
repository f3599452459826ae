#pragma once

#include <QString>
#include <memory>

class QWidget;

namespace velcrest {

class AppState;
class Forms;
class TFRegeditShow;
class TForm1;
class TRER;
class TRegisterFail;
class TfrmPortErr;
class Tsetform;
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

    TRegisterFail* RegisterFail = nullptr;
    TfrmPortErr* frmPortErr = nullptr;
    Tsetform* setform = nullptr;
    TForm1* Form1 = nullptr;
    TRER* RER = nullptr;
    TFRegeditShow* FRegeditShow = nullptr;

private:
    AppState& m_state;
    std::unique_ptr<link::SerialTransport> m_transport;
    std::unique_ptr<link::Clock> m_clock;
    std::unique_ptr<link::SignLink> m_ownLink;
    link::SignLink* m_link = nullptr;
    std::unique_ptr<link::enrolment::Enrolment> m_enrolment;
};

} // namespace velcrest
