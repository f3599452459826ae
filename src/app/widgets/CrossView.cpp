/*
 * Draws the picture's image unscaled whenever a repaint is due; WA_OpaquePaintEvent skips
 * background erasing, so the image has to cover the widget.
 */
#include "app/widgets/CrossView.h"

#include <QPainter>

namespace velcrest {

CrossView::CrossView(QWidget* parent) : QWidget(parent)
{
    setFixedSize(CrossPicture::kWidth, CrossPicture::kHeight);
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_picture.setFrameHandler([this] { update(); });
}

void CrossView::paintEvent(QPaintEvent*)
{
    QPainter(this).drawImage(0, 0, m_picture.image());
}

} // namespace velcrest
