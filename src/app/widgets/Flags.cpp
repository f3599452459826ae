/*
 * Paints small flag pictures in code instead of loading images: flagPicture starts from a white
 * pixmap, draws one design over it and closes it with a thin translucent border. The designs made
 * of three equal bands go through stripes; the others are laid out in place as fractions of the
 * requested size, so the pictures scale with it.
 */
#include "app/widgets/Flags.h"

#include <QPainter>

namespace velcrest {

namespace {
void stripes(QPainter& p, const QRect& r, std::initializer_list<QColor> colours, bool vertical)
{
    const int n = int(colours.size());
    int i = 0;
    for (const QColor& c : colours) {
        // Band starts come from i / n of the full length, so rounding does not add up, and the
        // extra pixel closes the gaps that integer division leaves. At width 32 with three bands
        // the starts are 0, 10 and 21; bands 10 wide would leave columns 20 and 31 white.
        const QRect part = vertical ? QRect(r.x() + r.width() * i / n, r.y(), r.width() / n + 1, r.height())
                                    : QRect(r.x(), r.y() + r.height() * i / n, r.width(), r.height() / n + 1);
        p.fillRect(part, c);
        ++i;
    }
}
} // namespace

QPixmap flagPicture(int index, QSize size)
{
    if (index < 0 || index > 5)
        return {};
    QPixmap pm(size);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect r(QPoint(0, 0), size);
    switch (index) {
    case 0:
        stripes(p, r, {QColor(0, 35, 149), Qt::white, QColor(237, 41, 57)}, true);
        break;
    case 1: {
        p.fillRect(r, QColor(1, 33, 105));
        const qreal w = size.width(), h = size.height();
        // The order matters, as each layer covers the one before: white diagonals, thinner red
        // ones, the white upright cross, then the narrower red cross.
        p.setPen(QPen(Qt::white, h / 5.0));
        p.drawLine(QPointF(0, 0), QPointF(w, h));
        p.drawLine(QPointF(w, 0), QPointF(0, h));
        p.setPen(QPen(QColor(200, 16, 46), h / 12.0));
        p.drawLine(QPointF(0, 0), QPointF(w, h));
        p.drawLine(QPointF(w, 0), QPointF(0, h));
        p.fillRect(QRectF(0, h * 0.35, w, h * 0.3), Qt::white);
        p.fillRect(QRectF(w * 0.42, 0, w * 0.16, h), Qt::white);
        p.fillRect(QRectF(0, h * 0.41, w, h * 0.18), QColor(200, 16, 46));
        p.fillRect(QRectF(w * 0.45, 0, w * 0.1, h), QColor(200, 16, 46));
        break;
    }
    case 2:
        p.fillRect(r, QColor(170, 21, 27));
        p.fillRect(QRect(0, size.height() / 4, size.width(), size.height() / 2), QColor(241, 191, 0));
        break;
    case 3:
        stripes(p, r, {QColor(0, 146, 70), Qt::white, QColor(206, 43, 55)}, true);
        break;
    case 4:
        stripes(p, r, {Qt::black, QColor(221, 0, 0), QColor(255, 206, 0)}, false);
        break;
    case 5:
        stripes(p, r, {QColor(174, 28, 40), Qt::white, QColor(33, 70, 139)}, false);
        break;
    }
    p.setPen(QColor(0, 0, 0, 90));
    p.setBrush(Qt::NoBrush);
    // A one-pixel outline reaches one pixel past the rectangle's width and height, so the last row
    // and column need the -1.
    p.drawRect(r.adjusted(0, 0, -1, -1));
    return pm;
}

} // namespace velcrest
