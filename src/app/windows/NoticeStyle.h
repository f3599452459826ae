#pragma once

class QLabel;
class QCheckBox;

namespace velcrest::notice {

// Red text that the translation walk (which turns labels black) cannot undo.
void makeRed(QLabel* label);
// A check box that shows a state and cannot be changed.
void makeReadOnly(QCheckBox* box, bool checked);

} // namespace velcrest::notice
