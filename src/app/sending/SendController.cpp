#include "sending/SendController.h"

#include "config/IniFile.h"
#include "config/Tiaoping.h"
#include "link/SerialInfo.h"
#include "link/SerialTransport.h"
#include "program/ProgramTable.h"
#include "sending/PortErrorMessage.h"
#include "settings/MasterSlave.h"
#include "state/AppState.h"
#include "sending/SendProgressDialog.h"
#include "schedule/BrightnessDialog.h"
#include "schedule/SpecialPeriodsDialog.h"
#include "schedule/OpeningHoursDialog.h"

#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>

namespace velcrest {

namespace {
// Tells the user when the history could not be written; the send goes on.
class HistoryObserver : public link::SendObserver {
public:
    std::function<void(const QString&)> show;
    void stepFinished(const link::StepOutcome& o) override {
        if (o.step == link::SendStep::History && !o.ok() && show)
            show(o.detail);
    }
};
} // namespace

SendController::SendController(AppState& state, SendProgressDialog* progressWindow, link::Transport* transport,
                               link::Clock* clock, QObject* parent)
    : QObject(parent), m_state(state), m_progress(progressWindow) {
    if (!transport) {
        m_ownTransport = std::make_unique<link::SerialTransport>();
        transport = m_ownTransport.get();
    }
    if (!clock) {
        m_ownClock = std::make_unique<link::SystemClock>();
        clock = m_ownClock.get();
    }
    m_link = std::make_unique<link::SignLink>(*transport, *clock, state);
    m_link->setProgressReporter(progressWindow);
    m_sequence = std::make_unique<link::SendSequence>(*m_link, state);

    QWidget* owner = progressWindow ? progressWindow->parentWidget() : nullptr;
    showMessage = [this, owner](const QString& text) {
        QMessageBox::warning(owner, m_state.messages.SystemMSG, text);
    };
    ask = [this, owner](const QString& question) {
        QMessageBox box(QMessageBox::Question, m_state.messages.SystemMSG, question,
                        QMessageBox::Yes | QMessageBox::No, owner);
        box.setDefaultButton(QMessageBox::No);
        return box.exec() == QMessageBox::Yes;
    };
    chooseSavePath = [owner](const QString& folder) {
        return QFileDialog::getSaveFileName(owner, QString(), folder, QStringLiteral("*.db"));
    };
    execDialog = [](QDialog* d) { return d->exec(); };
    chooseTargets = [this] { return defaultChooseTargets(); };
    m_portErrors = std::make_unique<PortErrorMessage>(state, [this](const QString& t) {
        if (showMessage)
            showMessage(t);
    });
    m_link->setLinkReporter(m_portErrors.get());
}

SendController::~SendController() = default;

bool SendController::defaultChooseTargets() {
    const QStringList enrolled = masterslave::enrolledCrosses(m_state.folder);
    m_state.sendDatabase.clearTargets();
    for (const QString& s : enrolled)
        m_state.sendDatabase.add(s);
    masterSerial.clear();
    return !enrolled.isEmpty();
}

void SendController::openHistory() {
    if (m_historyTried)
        return;
    m_historyTried = true;
    if (!m_store.open(m_state.folder.file(QStringLiteral("history.db")))) {
        if (showMessage)
            showMessage(m_store.errorString());
        return;
    }
    m_history = std::make_unique<SendHistory>(m_store);
}

void SendController::sendNormal() {
    sendButton(0);
}

void SendController::sendStandby() {
    sendButton(1);
}

void SendController::TimeMenuClick() {
    m_state.sendKind = 1;
    sendNormal();
}

void SendController::BrightMenuClick() {
    if (m_busy || !frmNewBright)
        return;
    m_state.sendKind = 2;
    execDialog(frmNewBright);
}

void SendController::HourMenuClick() {
    if (m_busy || !timeForm)
        return;
    m_state.sendKind = 3;
    execDialog(timeForm);
}

void SendController::sendButton(int selector) {
    // One send at a time: the waits serve events, so a second click could come in.
    if (m_busy)
        return;
    m_busy = true;
    m_state.programSelector = selector;
    m_state.history.flags = {};
    m_state.history.Style = selector == 0 ? 4 : 5;
    if (m_state.enrolledFlag == 0) {
        if (showMessage)
            showMessage(m_state.messages.Registerfirst);
        m_state.sendKind = 0;
        m_busy = false;
        return;
    }
    if (stopPreview)
        stopPreview();
    const QStringList enrolled = masterslave::enrolledCrosses(m_state.folder);
    m_state.cancelFlag = false;
    m_link->setPortPath(tiaoping::read(IniFile(m_state.folder.tiaopingIni()), tiaoping::kPortPath));
    m_link->detectPort();

    bool go = true;
    if (enrolled.size() == 1) {
        m_state.sendDatabase.clearTargets();
        m_state.sendDatabase.add(enrolled.first());
        masterSerial.clear();
        if (enrolled.first().startsWith(QStringLiteral("FP")))
            m_state.crossFamily = 0;
        if (m_state.historyResend && chooseTargets)
            chooseTargets();
    } else if (m_state.historyResend || !m_state.targetChosen || m_state.sendDatabase.Count == 0) {
        go = chooseTargets && chooseTargets() && !m_state.cancelFlag;
        if (go)
            m_state.targetChosen = true;
    }
    if (go && m_state.sendDatabase.Count == 0) {
        if (showMessage)
            showMessage(m_state.messages.Registerfirst);
        go = false;
    }
    if (!go) {
        m_state.progressClosePermission = true;
        m_state.sendKind = 0;
        m_busy = false;
        return;
    }
    FormShowSerial();
    m_busy = false;
    if (afterSend)
        afterSend();
}

void SendController::allowClose(bool enableOk) {
    m_state.progressClosePermission = true;
    m_state.sendKind = 0;
    if (enableOk && m_progress)
        m_progress->setOkEnabled(true);
}

void SendController::runSend(bool okEnabled) {
    if (m_progress) {
        m_progress->showProgress();
        m_progress->setStatusText(SendProgressDialog::kWaiting, link::ProgressReporter::kSuccessColour);
        m_progress->setHelpPanelVisible(false);
        m_progress->setProgress(0);
        m_progress->setOkEnabled(okEnabled);
    }
    openHistory();
    if (m_history) {
        if (historyNames)
            m_history->setNames(historyNames());
        m_sequence->setRecorder(m_history.get());
    } else {
        m_sequence->setRecorder(nullptr);
    }
    HistoryObserver observer;
    observer.show = showMessage;
    m_sequence->setObserver(&observer);
    m_sequence->setMaster(masterSerial);
    m_summary = m_sequence->SendRecord();
    m_sequence->setObserver(nullptr);
}

void SendController::FormShowSerial() {
    switch (m_state.sendKind) {
    case 0: {
        const bool standby = m_state.programSelector == 1;
        QDialog* hoursWindow = standby ? static_cast<QDialog*>(newTime) : static_cast<QDialog*>(timeForm);
        if (frmNewBright)
            execDialog(frmNewBright);
        if (!m_state.cancelFlag && hoursWindow)
            execDialog(hoursWindow);
        if (m_state.cancelFlag) {
            allowClose(false);
            return;
        }
        if (ask && ask(m_state.messages.Savehint) && chooseSavePath) {
            const QString folder = m_state.folder.file(
                programtable::programFolder(m_state.programSelector, m_state.crossFamily));
            QDir().mkpath(folder);
            const QString path = chooseSavePath(folder);
            if (!path.isEmpty()) {
                const programtable::Result r = SaveNewDATA(m_state, path);
                if (!r.ok() && showMessage)
                    showMessage(QStringLiteral("%1\n%2").arg(path, r.detail));
            }
        }
        if (ask && ask(m_state.messages.Sendhint))
            runSend(false);
        break;
    }
    case 1:
    case 3:
        runSend(false);
        break;
    case 2:
        runSend(true);
        break;
    default:
        break;
    }
    allowClose(true);
}

} // namespace velcrest
