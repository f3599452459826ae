/*
 * Paints a square icon on a transparent pixmap, with most sizes taken as fractions of the side so
 * that the picture scales. Index 0 has its own branch and returns early; the other levels derive
 * disc, rays and pen width from the index.
 */
#include "app/widgets/BrightnessIcons.h"

#include <QPainter>
#include <QtMath>

namespace velcrest {

QPixmap brightnessIcon(int index, bool highlighted, int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);

    const QColor background = highlighted ? QColor(40, 40, 48) : QColor(245, 245, 245);
    const QColor ink = highlighted ? QColor(255, 190, 40) : QColor(150, 150, 150);
    const qreal s = size;
    p.setPen(QPen(highlighted ? ink : QColor(200, 200, 200), s / 24));
    p.setBrush(background);
    p.drawRoundedRect(QRectF(1, 1, s - 2, s - 2), s / 6, s / 6);

    const QPointF centre(s / 2, s / 2);
    if (index == 0) {
        // Automatic: a half-lit sun behind a bold "A".
        p.setPen(Qt::NoPen);
        p.setBrush(ink.lighter(highlighted ? 100 : 120));
        // Angles are in sixteenths of a degree, anticlockwise from three o'clock, so this is the
        // upper half.
        p.drawPie(QRectF(s * 0.2, s * 0.2, s * 0.6, s * 0.6), 0, 180 * 16);
        QFont f;
        f.setBold(true);
        f.setPixelSize(int(s * 0.5));
        p.setFont(f);
        p.setPen(highlighted ? Qt::white : QColor(90, 90, 90));
        p.drawText(QRectF(0, s * 0.18, s, s * 0.8), Qt::AlignCenter, QStringLiteral("A"));
        return pm;
    }

    // Low, normal, strong: the disc and the rays grow with the level.
    const qreal radius = s * (0.10 + 0.03 * index);
    // Evaluated left to right in integers: index 1 gives 4 + 4 / 2 * 2 = 8 rays, index 2 gives 12
    // and index 3 gives 16.
    const int rays = 4 + 4 * index / 2 * 2;
    const qreal inner = radius + s * 0.06;
    const qreal outer = inner + s * (0.05 + 0.03 * index);
    // At size 48 and index 3 the rays end 18.72 from the centre and the round cap of the 5.4 wide
    // pen adds 2.7: 21.42, inside the 24 to the edge.
    p.setPen(QPen(ink, s / 20 + index, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < rays; ++i) {
        const qreal a = 2 * M_PI * i / rays;
        p.drawLine(centre + QPointF(qCos(a) * inner, qSin(a) * inner),
                   centre + QPointF(qCos(a) * outer, qSin(a) * outer));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawEllipse(centre, radius, radius);
    return pm;
}

} // namespace velcrest
