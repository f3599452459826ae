#pragma once

class QBoxLayout;
class QPushButton;
class QWidget;

namespace velcrest {

// The row at the foot of a choice window: "OK" (Button1, the default) and
// "Cancel" (Button2) on the right; the window connects them.
void addOkCancel(QWidget* window, QBoxLayout* layout, QPushButton*& ok, QPushButton*& cancel);

} // namespace velcrest
