#pragma once

class QWidget;

namespace velcrest {

// Alt+letter for a window's menus, buttons, check and radio boxes and the
// labels that name a control, in whatever language its captions are: each
// gets the first letter of its words (then of its other letters) that no
// other of the window has yet; a menu's entries are unique within that menu.
// Language files carry no '&': the marks are made anew whenever the captions
// change, so a caption read as data must go through plainCaption
// (widgets/Caption.h). A list, table or slider a label leads to takes the
// label's words as its spoken name.
namespace mnemonics {

void assign(QWidget* window);

} // namespace mnemonics
} // namespace velcrest
