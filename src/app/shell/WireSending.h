#pragma once

namespace velcrest {

class AppState;
class Forms;
class SendController;

// Creates the send windows (progress, brightness, opening hours, special
// periods) under the main window, the send controller, and connects the
// menu entries that send. The send buttons of the program lists call
// forms.sendController->sendNormal() / sendStandby().
SendController* wireSending(Forms& forms, AppState& state);

} // namespace velcrest
