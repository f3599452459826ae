#include "shell/WireTogether.h"

#include "compose/ProgramLists.h"
#include "compose/Tfrmdel.h"
#include "history/HistoryStore.h"
#include "link/FrameCodec.h"
#include "preview/AnimationList.h"
#include "send/SendController.h"
#include "shell/Forms.h"
#include "shell/WirePorts.h"
#include "state/AppState.h"
#include "windows/TFRegeditShow.h"
#include "windows/TfrmHistory.h"
#include "windows/TfrmNonStopMsg.h"
#include "windows/TfrmUpgrade.h"
#include "windows/Tformerror.h"
#include "windows/TtimeForm.h"
#include "windows/Ttpform.h"

namespace velcrest {

void wireTogether(Forms& forms)
{
    Ttpform* tp = forms.tpform.get();
    AppState& state = forms.state();
    SendController* send = forms.sendController;
    auto* progress = tp->findChild<Tformerror*>(QString(), Qt::FindDirectChildrenOnly);

    QObject::connect(tp->programLists, &ProgramLists::sendNormalRequested, send, &SendController::sendNormal);
    QObject::connect(tp->programLists, &ProgramLists::sendStandbyRequested, send, &SendController::sendStandby);
    send->afterSend = [tp, &state] { tp->programLists->sendFinished(state.programSelector == 1 ? 1 : 0); };

    // With several crosses the enrolled-crosses window chooses; it also says
    // whether they are synchronised and under which master.
    TFRegeditShow* targets = forms.ports->FRegeditShow;
    send->chooseTargets = [send, targets] {
        if (!targets->chooseTargets())
            return false;
        const QString master = targets->masterDesignation();
        send->masterSerial = master == u"00000-0000" ? QString() : master;
        return true;
    };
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

    forms.frmHistory->startSend = [send](int kind) {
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

    if (send->timeForm && !send->timeForm->frmNonStopMsg)
        send->timeForm->frmNonStopMsg = new TfrmNonStopMsg(tp);
}

} // namespace velcrest
