#pragma once

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTimer>
#include <functional>

namespace velcrest::test {

// Clicks a modal window's confirming button, as a user would.
inline void confirmWindow(QDialog& d)
{
    static const struct {
        const char* window;
        const char* button;
    } kOk[] = {{"frmNewBright", "Button1"}, {"timeForm", "Button9"},  {"newTime", "Button1"},
               {"FRegeditShow", "Button1"}, {"FDTsel", "Button1"},    {"frmAnimationFlash", "btnOK"},
               {"languageForm", "Button1"}, {"frmAskOpen", "Button1"}};
    for (const auto& k : kOk) {
        if (d.objectName() != QLatin1String(k.window))
            continue;
        if (auto* b = d.findChild<QPushButton*>(QLatin1String(k.button)); b && b->isEnabled()) {
            b->click();
            return;
        }
    }
    d.accept();
}

// Acts on every modal window the program opens while the driver lives: the
// window is shown, then `act` runs from the event loop the window's exec() serves.
class ModalDriver : public QObject {
public:
    using Act = std::function<void(QDialog&)>;
    explicit ModalDriver(Act act = confirmWindow) : m_act(std::move(act)) { qApp->installEventFilter(this); }
    void setAct(Act act) { m_act = std::move(act); }

    QStringList shown; // object names, in order

    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::Show)
            return false;
        auto* d = qobject_cast<QDialog*>(o);
        if (!d || !d->isModal())
            return false;
        shown << d->objectName();
        QPointer<QDialog> window(d);
        QTimer::singleShot(0, this, [this, window] {
            if (window && window->isVisible())
                m_act(*window);
        });
        return false;
    }

private:
    Act m_act;
};

} // namespace velcrest::test
