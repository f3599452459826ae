#pragma once

#include <QObject>

class QWidget;

namespace velcrest {

// Keeps the program's windows on the screen: a window opens centred on the
// window it belongs to (on the screen when it belongs to none) unless it
// placed itself, and whenever it is shown or grows it is moved, and if need
// be shrunk, into the screen's available area, so that its title and buttons
// stay reachable. The composition root applies it to every window it makes.
class ScreenPlacement : public QObject {
    Q_OBJECT
public:
    explicit ScreenPlacement(QObject* parent = nullptr) : QObject(parent) {}

    void watch(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace velcrest
