#include "widgets/CrossView.h"

#include "widgets/CrossShape.h"

#include <QPainter>

namespace velcrest {

CrossView::CrossView(QWidget* parent) : QWidget(parent), m_mask(kDots, kDots, QImage::Format_Grayscale8)
{
    setFixedSize(195, 204);
    m_mask.fill(0);
    render();
}

void CrossView::setDots(const QImage& mask)
{
    m_mask = mask.convertToFormat(QImage::Format_Grayscale8);
    render();
    update();
}

void CrossView::render()
{
    m_picture = QImage(size(), QImage::Format_RGB32);
    m_picture.fill(Qt::white);
    QPainter p(&m_picture);
    const int cell = 4;
    const int ox = (width() - kDots * cell) / 2;
    const int oy = (height() - kDots * cell) / 2;
    p.fillRect(ox + 16 * cell - 2, oy - 2, 16 * cell + 4, kDots * cell + 4, QColor(20, 20, 20));
    p.fillRect(ox - 2, oy + 16 * cell - 2, kDots * cell + 4, 16 * cell + 4, QColor(20, 20, 20));
    for (int y = 0; y < kDots; ++y)
        for (int x = 0; x < kDots; ++x) {
            if (!crossshape::isDot(x, y))
                continue;
            const bool lit = x < m_mask.width() && y < m_mask.height() && m_mask.constScanLine(y)[x] != 0;
            p.fillRect(ox + x * cell, oy + y * cell, 3, 3, lit ? QColor(0, 230, 60) : QColor(0, 0, 0));
        }
}

void CrossView::paintEvent(QPaintEvent*)
{
    QPainter(this).drawImage(0, 0, m_picture);
}

} // namespace velcrest
