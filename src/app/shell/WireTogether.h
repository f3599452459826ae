#pragma once

namespace velcrest {

class Forms;

// Connects the parts that each come with their own wiring: the send buttons
// to the sends, the target choice, the progress window for every operation
// that talks to a cross, the history's re-send, the animation lists.
void wireTogether(Forms& forms);

} // namespace velcrest
