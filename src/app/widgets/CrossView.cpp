#include "app/widgets/CrossView.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>

namespace velcrest {

namespace {

// A plain widget would be read as an empty pane: the cross is a picture.
QAccessibleInterface* crossAccessible(const QString& className, QObject* o)
{
    if (className == QLatin1String(CrossView::staticMetaObject.className()) && o && o->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(o), QAccessible::Graphic);
    return nullptr;
}

} // namespace

CrossView::CrossView(QWidget* parent) : QWidget(parent)
{
    static const bool accessible = (QAccessible::installFactory(crossAccessible), true);
    (void)accessible;
    setFixedSize(CrossPicture::kWidth, CrossPicture::kHeight);
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_picture.setFrameHandler([this] { update(); });
}

void CrossView::describe(const QString& shown)
{
    // Setting it tells a screen reader, even when nothing changed: a text is
    // redrawn at every key typed.
    if (accessibleDescription() != shown)
        setAccessibleDescription(shown);
}

void CrossView::paintEvent(QPaintEvent*)
{
    QPainter(this).drawImage(0, 0, m_picture.image());
}

} // namespace velcrest
