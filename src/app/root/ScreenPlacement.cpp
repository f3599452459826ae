#include "app/root/ScreenPlacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QVariant>
#include <QWidget>

namespace velcrest {

namespace {
// Where this helper last put a window: a window found elsewhere was moved by
// the user or placed itself, and keeps its place (within the screen).
constexpr const char* kPlacedAt = "velcrestPlacedAt";

QScreen* screenOf(const QWidget* w)
{
    const QWidget* owner = w->parentWidget() ? w->parentWidget()->window() : nullptr;
    if (owner && owner->isVisible() && owner->screen())
        return owner->screen();
    return w->screen() ? w->screen() : QGuiApplication::primaryScreen();
}

// Where a frame goes within area: centred on anchor when centre is set,
// then moved (and at most as large as area) to lie within it.
QRect placed(const QRect& frame, const QRect& anchor, const QRect& area, bool centre)
{
    QRect r(frame.topLeft(), frame.size().boundedTo(area.size()));
    if (centre)
        r.moveCenter(anchor.center());
    if (r.right() > area.right())
        r.moveRight(area.right());
    if (r.bottom() > area.bottom())
        r.moveBottom(area.bottom());
    if (r.left() < area.left())
        r.moveLeft(area.left());
    if (r.top() < area.top())
        r.moveTop(area.top());
    return r;
}

// Places a shown window by that rule on its screen.
void place(QWidget* w, bool centre)
{
    const QScreen* screen = screenOf(w);
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QWidget* owner = w->parentWidget() ? w->parentWidget()->window() : nullptr;
    const QRect anchor = owner && owner->isVisible() ? owner->frameGeometry() : area;
    const QRect frame = w->frameGeometry();
    const QSize margins = frame.size() - w->size();
    const QRect target = placed(frame, anchor, area, centre);
    if (target.size() != frame.size())
        w->resize(target.size() - margins);
    if (target.topLeft() != frame.topLeft())
        w->move(target.topLeft());
    w->setProperty(kPlacedAt, w->pos());
}

} // namespace

void ScreenPlacement::watch(QWidget* window)
{
    if (window && window->isWindow())
        window->installEventFilter(this);
}

bool ScreenPlacement::eventFilter(QObject* watched, QEvent* event)
{
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || !w->isWindow())
        return false;
    if (event->type() == QEvent::Show) {
        const QVariant placedAt = w->property(kPlacedAt);
        const bool ownPlace = w->testAttribute(Qt::WA_Moved) && (!placedAt.isValid() || placedAt.toPoint() != w->pos());
        place(w, !ownPlace);
    } else if (event->type() == QEvent::Resize && w->isVisible()) {
        // Rows that come and go: the window stays on the screen.
        place(w, false);
    }
    return false;
}

} // namespace velcrest
