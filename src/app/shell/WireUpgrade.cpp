// The device upgrade in the main window: the UPGRADE menu entry, the traffic
// monitor and the hand-off to the updater when the program ends.
#include "shell/Forms.h"
#include "upgrade/UploadTrafficWindow.h"
#include "upgrade/UpgradeDialog.h"
#include "shell/MainWindow.h"

#include <QAction>

namespace velcrest {

void wireUpgrade(Forms& forms) {
    UpgradeDialog* w = forms.frmUpgrade;
    w->setMonitor(forms.frmDataMonitorWnd);
    w->clearHandOver = [&forms] {
        forms.exitRequests.upgrade = false;
        forms.exitRequests.upgradeParam.clear();
    };
    w->handOver = [&forms](const QString& param) {
        forms.exitRequests.upgrade = true;
        forms.exitRequests.upgradeParam = param;
        forms.frmDataMonitorWnd->close();
        forms.frmUpgrade->close();
        forms.tpform->close();
    };
    QObject::connect(forms.tpform->UPGRADE1, &QAction::triggered, w, [w] {
        w->show();
        w->raise();
        w->activateWindow();
    });
    forms.tpform->UPGRADE1->setEnabled(true);
}

} // namespace velcrest
