/*
 * Links parts that were built separately, so it runs last: the main window, send controller,
 * ports, history window and removal dialog must already be in Forms. Requests from the program
 * lists go to the controller, which asks the target window for crosses and reports back to the
 * lists after a send. The history window takes the same route for a re-send, after handing over
 * the crosses of the old entry. The progress window is looked up under the main window and may be
 * missing, so each use of it is guarded.
 */
#include "shell/WireTogether.h"

#include "compose/ProgramLists.h"
#include "crosses/RemoveEnrolmentDialog.h"
#include "config/Tiaoping.h"
#include "history/HistoryStore.h"
#include "link/FrameCodec.h"
#include "preview/AnimationList.h"
#include "sending/SendController.h"
#include "settings/MasterSlave.h"
#include "shell/Forms.h"
#include "shell/WirePorts.h"
#include "state/AppState.h"
#include "crosses/TargetCrossesDialog.h"
#include "crosses/MasterCrossDialog.h"
#include "history/HistoryWindow.h"
#include "notices/NonStopNotice.h"
#include "upgrade/UpgradeDialog.h"
#include "sending/SendProgressDialog.h"
#include "schedule/OpeningHoursDialog.h"
#include "shell/MainWindow.h"

#include <QAction>
#include <QLabel>

namespace velcrest {

namespace {

// The master/slave window's frames go over the send link, their outcome shown
// in the progress window like any other send.
class LinkMasterSlaveSender : public QObject, public MasterSlaveSender {
public:
    LinkMasterSlaveSender(link::SignLink& link, AppState& state, SendProgressDialog* progress, QObject* parent)
        : QObject(parent), m_link(link), m_state(state), m_progress(progress)
    {
    }

    void ensurePort() override
    {
        // The path is read again before detection, because the setting may have changed since the
        // last operation.
        m_link.setPortPath(tiaoping::read(IniFile(m_state.folder.tiaopingIni()), tiaoping::kPortPath));
        m_link.detectPort();
    }

    void begin() override
    {
        // Permission to close is withdrawn before the window appears and returned in end(), so
        // each begin() needs a matching end(), also after a failed frame.
        m_state.progressClosePermission = false;
        if (!m_progress)
            return;
        m_progress->showProgress();
        m_progress->setStatusText(SendProgressDialog::kWaiting, link::ProgressReporter::kSuccessColour);
        m_progress->setHelpPanelVisible(false);
        m_progress->setProgress(0);
        m_progress->setOkEnabled(false);
    }

    QString sendMasterFrame(const QString& cross, const QByteArray& payload) override
    {
        // Each cross's result is what the window shows after its own frame.
        if (m_progress)
            m_progress->setStatusText(SendProgressDialog::kWaiting, link::ProgressReporter::kSuccessColour);
        // The first payload byte is the command and the rest its data: three bytes give one
        // command byte and two data bytes. The payload must therefore not be empty.
        const link::LinkStatus status = m_link.sendFramedAA(
            link::addressedPayload(cross, std::uint8_t(payload.at(0)), payload.mid(1), false), true);
        // The label was reset to the waiting text before the frame, so any other text was put
        // there during this send and is preferred as the more exact result. If it still says
        // waiting, is empty, or there is no window, the link status decides.
        const QString shown = m_progress ? m_progress->Label1->text() : QString();
        if (!shown.isEmpty() && shown != SendProgressDialog::kWaiting)
            return shown;
        switch (status) {
        case link::LinkStatus::Ok:
            return m_state.messages.SendingOk;
        case link::LinkStatus::NoPort:
            return m_state.messages.portopenError;
        default:
            return m_state.messages.AnswerError;
        }
    }

    void end() override
    {
        m_state.progressClosePermission = true;
        if (m_progress)
            m_progress->setOkEnabled(true);
    }

private:
    link::SignLink& m_link;
    AppState& m_state;
    SendProgressDialog* m_progress;
};

} // namespace

void wireTogether(Forms& forms)
{
    MainWindow* tp = forms.tpform.get();
    AppState& state = forms.state();
    SendController* send = forms.sendController;
    // This finds the window that wireSending created as a direct child of the main window; without
    // it the result is null.
    auto* progress = tp->findChild<SendProgressDialog*>(QString(), Qt::FindDirectChildrenOnly);

    QObject::connect(tp->programLists, &ProgramLists::sendNormalRequested, send, &SendController::sendNormal);
    QObject::connect(tp->programLists, &ProgramLists::sendStandbyRequested, send, &SendController::sendStandby);
    // Selector 1 means the second list, index 1; any other value falls back to the first, index 0.
    send->afterSend = [tp, &state] { tp->programLists->sendFinished(state.programSelector == 1 ? 1 : 0); };

    // With several crosses the enrolled-crosses window chooses; it also says
    // whether they are synchronised and under which master.
    TargetCrossesDialog* targets = forms.ports->FRegeditShow;
    // Returning false means that no targets were chosen, and the master from an earlier choice is
    // left as it was.
    send->chooseTargets = [send, targets] {
        if (!targets->chooseTargets())
            return false;
        // The designation 00000-0000 stands for no master and is turned into an empty string for
        // the controller.
        const QString master = targets->masterDesignation();
        send->masterSerial = master == u"00000-0000" ? QString() : master;
        return true;
    };
    // Family and cross are read from the state at the time of the call, so the lists match the
    // selection then in force.
    targets->reloadAnimationLists = [&state] {
        animation::GetAnimationList(state, state.crossFamily, state.fpCross);
    };

    if (progress) {
        forms.ports->setProgressReporter(progress);
        if (forms.frmUpgrade)
            forms.frmUpgrade->setProgressReporter(progress);
    }

    // Delete-all of the enrolled-cross list: every cross hears the broadcast serial.
    forms.frmdel->sendDeleteAll = [send] {
        const QByteArray payload = link::addressedPayload(QStringLiteral("FFFFFFFFFF"), link::cmd::kDeleteAll, {}, false);
        send->link().sendFramed(payload, true);
    };

    // Master and slaves: reached only from its menu entry, which stays hidden in normal use.
    auto* setMain = new MasterCrossDialog(state, tp);
    // The sender is a child of the dialog that uses it, so the two are deleted together. It keeps
    // the link it is given here.
    setMain->setSender(new LinkMasterSlaveSender(send->link(), state, progress, setMain));
    if (QAction* entry = tp->findChild<QAction*>(QStringLiteral("SetMain1")))
        QObject::connect(entry, &QAction::triggered, setMain, [setMain] { setMain->exec(); });

    // Only the two program kinds have a list to update; restoring any other kind changes nothing
    // here.
    forms.frmHistory->restored = [tp](int kind) {
        if (kind == HistoryStore::NormalProgram)
            tp->programLists->afterLoad(0);
        else if (kind == HistoryStore::StandbyProgram)
            tp->programLists->afterLoad(1);
    };

    // The serials must be set before the switch, since the send's chooseTargets callback works
    // with this same target window. An unknown kind still sets them but starts no send.
    forms.frmHistory->startSend = [send, targets, history = forms.frmHistory](int kind) {
        // A re-send offers the crosses the entry went to.
        QStringList serials;
        for (const HistoryStore::Target& t : history->openHistory().targets)
            serials << t.serial;
        targets->setHistorySerials(serials);
        switch (kind) {
        case HistoryStore::Clock:
            send->TimeMenuClick();
            break;
        case HistoryStore::Brightness:
            send->BrightMenuClick();
            break;
        case HistoryStore::OpeningHours:
            send->HourMenuClick();
            break;
        case HistoryStore::NormalProgram:
            send->sendNormal();
            break;
        case HistoryStore::StandbyProgram:
            send->sendStandby();
            break;
        default:
            break;
        }
    };

    // A notice that is already set is kept; otherwise the new one belongs to the main window, not
    // to the opening-hours dialog.
    if (send->timeForm && !send->timeForm->frmNonStopMsg)
        send->timeForm->frmNonStopMsg = new NonStopNotice(tp);
}

} // namespace velcrest
