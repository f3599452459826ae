#pragma once

class QCheckBox;
class QDialog;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace velcrest::notice {

// Red text that the translation walk (which turns labels black) cannot undo.
void makeRed(QLabel* label);
// A check box that shows a state and cannot be changed.
void makeReadOnly(QCheckBox* box, bool checked);

// The frame every notice shares: the red "Warning:" line on top, then (after
// the notice's own content) "DO NOT SHOW THIS MESSAGE AGAIN" with OK, which
// accepts (do not show again), and NO, which rejects (keep showing it).
QLabel* addWarning(QDialog* dialog, QVBoxLayout* layout);
void addNoShowAgain(QDialog* dialog, QVBoxLayout* layout, QLabel*& noShow, QPushButton*& ok, QPushButton*& no);

} // namespace velcrest::notice
