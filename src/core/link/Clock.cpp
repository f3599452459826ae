#include "core/link/Clock.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace velcrest::link {

namespace {
const QElapsedTimer& startTimer()
{
    static const QElapsedTimer t = [] {
        QElapsedTimer e;
        e.start();
        return e;
    }();
    return t;
}
} // namespace

qint64 SystemClock::now() const
{
    return startTimer().elapsed();
}

void SystemClock::wait(int ms)
{
    const qint64 end = now() + qMax(0, ms);
    QEventLoop loop;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    // A nested loop may return early when something quits it from outside;
    // keep waiting until the time is really up.
    for (qint64 left = end - now(); left > 0; left = end - now()) {
        timer.start(int(left));
        loop.exec();
    }
    if (ms <= 0)
        loop.processEvents(QEventLoop::AllEvents);
}

} // namespace velcrest::link
