#pragma once

#include <QObject>

namespace velcrest {

// Enter presses the focused button in windows that are not dialogs, as Space
// does: a dialog's Enter is its default button's, but the main window has
// none, and a pharmacist going by keyboard expects Enter to press what has
// the focus. Installed once on the application.
class EnterPressesButtons : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace velcrest
