#include "app/root/LinkAdapters.h"

#include "core/config/IniFile.h"
#include "core/config/Tiaoping.h"
#include "core/link/MasterSlaveSend.h"
#include "app/crosses/PortErrorDialog.h"
#include "core/link/FrameCodec.h"
#include "core/link/Reporters.h"
#include "core/link/SignLink.h"
#include "app/sending/SendProgressDialog.h"
#include "app/root/VelcrestApplication.h"
#include "core/state/AppState.h"

namespace velcrest {

namespace {

// The port error window, made when a port first fails to open. It replaces
// the progress window: one window says what is wrong and what to check.
class PortErrors : public link::LinkReporter {
public:
    explicit PortErrors(VelcrestApplication& app) : m_app(app) {}
    void portOpenFailed(const std::optional<QString>& device, const QString& reason) override
    {
        m_app.progress().hide();
        m_app.portError().portOpenFailed(device, reason);
    }

private:
    VelcrestApplication& m_app;
};

// The progress window, made when a send first reports.
class Progress : public link::ProgressReporter {
public:
    explicit Progress(VelcrestApplication& app) : m_app(app) {}
    void report(link::ReportOutcome outcome, const QString& text) override { m_app.progress().report(outcome, text); }
    void setProgress(int percent) override { m_app.progress().setProgress(percent); }
    void started(const QString& text, bool dismissable) override { m_app.progress().started(text, dismissable); }
    void ended() override { m_app.progress().ended(); }
    void setStoppable(bool stoppable) override { m_app.progress().setStoppable(stoppable); }
    void positionChanged(const link::SendPosition& where) override { m_app.progress().positionChanged(where); }
    void stepFinished(const link::StepOutcome& outcome) override { m_app.progress().stepFinished(outcome); }
    void sendFinished() override { m_app.progress().sendFinished(); }

private:
    VelcrestApplication& m_app;
};

// The master/slave window's frames go over the send link, their outcome shown
// in the progress window like any other send.
class LinkMasterSlaveSender : public MasterSlaveSender {
public:
    LinkMasterSlaveSender(link::SignLink& link, AppState& state, VelcrestApplication& app)
        : m_link(link), m_state(state), m_app(app)
    {}

    void ensurePort() override
    {
        m_link.setPortPath(tiaoping::read(IniFile(m_state.folder.tiaopingIni()), tiaoping::kPortPath));
        m_link.detectPort();
    }

    void begin() override
    {
        m_state.windows.allowProgressClose(false);
        m_app.progress().started(m_app.progress().waitingText(), false);
    }

    link::LinkStatus sendMasterFrame(const QString& cross, const QByteArray& payload) override
    {
        // Each cross's result is what the link reports for its own frame; the
        // progress window shows it too.
        SendProgressDialog& p = m_app.progress();
        p.report(link::ReportOutcome::Running, p.waitingText());
        return m_link
            .sendFramedAA(link::addressedPayload(cross, std::uint8_t(payload.at(0)), payload.mid(1), false), true)
            .error();
    }

    void end() override
    {
        m_state.windows.allowProgressClose(true);
        m_app.progress().ended();
    }

private:
    link::SignLink& m_link;
    AppState& m_state;
    VelcrestApplication& m_app;
};

} // namespace

std::unique_ptr<link::LinkReporter> makePortErrorReporter(VelcrestApplication& app)
{
    return std::make_unique<PortErrors>(app);
}

std::unique_ptr<link::ProgressReporter> makeProgressReporter(VelcrestApplication& app)
{
    return std::make_unique<Progress>(app);
}

std::unique_ptr<MasterSlaveSender> makeMasterSlaveSender(link::SignLink& link, AppState& state,
                                                         VelcrestApplication& app)
{
    return std::make_unique<LinkMasterSlaveSender>(link, state, app);
}

} // namespace velcrest
