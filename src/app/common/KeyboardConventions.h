#pragma once

#include <QObject>

namespace velcrest {

// What a pharmacist going by keyboard expects in every window, installed once
// on the application:
// - Enter presses the focused button in windows that are not dialogs, as
//   Space does (a dialog's Enter is its default button's; the main window has none);
// - Alt+letter reaches the window's mnemonics from any control, a text box or
//   a list too, instead of typing or searching the letter there.
class KeyboardConventions : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_claimed = false; // the Alt+letter asked about last was used as a mnemonic
};

} // namespace velcrest
