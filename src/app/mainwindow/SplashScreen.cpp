/*
 * Paints a frameless splash window with a looping cross beside the caption and version. A timer
 * advances m_frame and asks for a repaint, and paintEvent() works out the whole picture from that
 * one number. Showing the window starts the timer and hiding it stops it.
 */
#include "app/mainwindow/SplashScreen.h"

#include "app/widgets/CrossShape.h"

#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <QTimer>

namespace velcrest {

SplashScreen::SplashScreen(const QString& caption, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_caption(caption)
{
    setObjectName(QStringLiteral("frmStart"));
    setFixedSize(618, 206);
    // The picture's words, for a screen reader.
    setAccessibleName(m_caption);
    setAccessibleDescription(versionText());
    m_timer = new QTimer(this);
    m_timer->setInterval(40);
    connect(m_timer, &QTimer::timeout, this, [this] {
        // 96 frames of 40 ms make a loop of 3.84 seconds.
        m_frame = (m_frame + 1) % 96;
        update();
    });
}

void SplashScreen::showEvent(QShowEvent*)
{
    m_timer->start();
}

void SplashScreen::hideEvent(QHideEvent*)
{
    // m_frame is kept, so a window shown again goes on where it stopped.
    m_timer->stop();
}

void SplashScreen::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(16, 24, 20));
    // The cross fills from the centre outwards, then fades, then again.
    const int dot = 4;
    const QPoint origin(24, 7);
    const int lit = m_frame < 48 ? m_frame : 48;
    // Full strength up to frame 63, then 7 less per frame: frame 80 gives 255 - 16 * 7 = 143.
    // Frame 95 gives 38, which the floor of 40 below lifts.
    const int fade = m_frame < 64 ? 255 : 255 - (m_frame - 64) * 7;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x) {
            if (!crossshape::isDot(x, y))
                continue;
            // Distance in square rings, doubled, so a new ring lights every second frame; x = 0
            // gives 48 and lights at frame 48.
            const int d = std::max(std::abs(x - 24), std::abs(y - 24)) * 2;
            const bool on = d <= lit;
            const QColor c = on ? QColor(40, 220, 90, std::max(fade, 40)) : QColor(30, 45, 36);
            p.fillRect(origin.x() + x * dot, origin.y() + y * dot, dot - 1, dot - 1, c);
        }
    p.setPen(QColor(230, 240, 232));
    QFont f = font();
    f.setPixelSize(40);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(240, 50, 360, 60), Qt::AlignLeft | Qt::AlignVCenter, m_caption);
    f.setPixelSize(16);
    f.setBold(false);
    p.setFont(f);
    p.setPen(QColor(140, 200, 160));
    p.drawText(QRect(242, 110, 360, 30), Qt::AlignLeft | Qt::AlignVCenter, versionText());
}

QString SplashScreen::versionText()
{
    return QStringLiteral("Version %1").arg(QStringLiteral(VELCREST_VERSION));
}

} // namespace velcrest
