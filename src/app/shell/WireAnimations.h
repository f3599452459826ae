#pragma once

namespace velcrest {

class Forms;

// Creates the animation chooser and the "Set animation" window and connects
// them to the main window.
void wireAnimations(Forms& forms);

} // namespace velcrest
