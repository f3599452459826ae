/*
 * Creates the send controller with its progress window and gives it the dialogs, callbacks and
 * menu entries it works with. Sends started from the brightness and opening-hours dialogs both end
 * in sendNormal(). The controller is returned and not stored in Forms here; wireTogether reads it
 * from forms.sendController, so the caller has to put it there first.
 */
#include "shell/WireSending.h"

#include "preview/PreviewController.h"
#include "sending/SendController.h"
#include "shell/Forms.h"
#include "state/AppState.h"
#include "sending/SendProgressDialog.h"
#include "schedule/BrightnessDialog.h"
#include "schedule/SpecialPeriodsDialog.h"
#include "schedule/OpeningHoursDialog.h"
#include "shell/MainWindow.h"

#include <QAction>

namespace velcrest {

SendController* wireSending(Forms& forms, AppState& state) {
    MainWindow* main = forms.tpform.get();
    auto* progress = new SendProgressDialog(state, main);
    auto* controller = new SendController(state, progress, nullptr, nullptr, &forms);
    // A dialog that already hangs directly under the main window is reused, so there are not two
    // of the same kind with separate contents. The same holds for the two dialogs below.
    controller->frmNewBright = main->findChild<BrightnessDialog*>(QString(), Qt::FindDirectChildrenOnly);
    if (!controller->frmNewBright)
        controller->frmNewBright = new BrightnessDialog(state, main);
    controller->timeForm = main->findChild<OpeningHoursDialog*>(QString(), Qt::FindDirectChildrenOnly);
    if (!controller->timeForm)
        controller->timeForm = new OpeningHoursDialog(state, main);
    controller->newTime = main->findChild<SpecialPeriodsDialog*>(QString(), Qt::FindDirectChildrenOnly);
    if (!controller->newTime)
        controller->newTime = new SpecialPeriodsDialog(state, main);

    controller->frmNewBright->startSend = [controller] { controller->sendNormal(); };
    controller->timeForm->startSend = [controller] { controller->sendNormal(); };
    // The preview may not exist yet when a send starts, so the pointer is tested on each call and
    // not once during wiring.
    controller->stopPreview = [main] {
        if (main->preview) {
            main->preview->stopItemPreview();
            main->preview->stopProgramPreview();
        }
    };
    controller->historyNames = [main, controller] {
        SendHistory::Names n;
        // The names are read when asked for, so they follow the current titles. A menu text such
        // as &Time gives Time, without the shortcut marker.
        n.clock = main->TimeMenu->text().remove(u'&');
        n.brightness = controller->frmNewBright->windowTitle();
        n.hours = controller->timeForm->windowTitle();
        return n;
    };

    QObject::connect(main->TimeMenu, &QAction::triggered, controller, &SendController::TimeMenuClick);
    QObject::connect(main->BrightMenu, &QAction::triggered, controller, &SendController::BrightMenuClick);
    QObject::connect(main->HourMenu, &QAction::triggered, controller, &SendController::HourMenuClick);
    for (QAction* a : {main->TimeMenu, main->BrightMenu, main->HourMenu})
        a->setEnabled(true);
    return controller;
}

} // namespace velcrest
