/*
 * Adds milliseconds read from the standard input to a real clock, so that a wait can end before
 * its real time is up. The constructor watches the input with a socket notifier, which needs a
 * running event loop; wait() runs one, so lines are taken in while it waits. readInput() adds each
 * number to the offset that now() includes, then wakes the waiting loop to measure again what is
 * left.
 */
#include "InputClock.h"

#include <QEventLoop>
#include <QSocketNotifier>
#include <QTextStream>
#include <QTimer>

#ifndef Q_OS_WIN
#include <cerrno>
#include <unistd.h>
#endif

namespace velcrest::tool {

InputClock::InputClock()
{
#ifndef Q_OS_WIN
    m_input = std::make_unique<QSocketNotifier>(STDIN_FILENO, QSocketNotifier::Read);
    connect(m_input.get(), &QSocketNotifier::activated, this, &InputClock::readInput);
#endif
}

InputClock::~InputClock() = default;

qint64 InputClock::now() const
{
    return m_real.now() + m_added;
}

void InputClock::wait(int ms)
{
    // The end is fixed once, on the moved clock: during wait(5000) an input line of 5000 puts
    // now() at or past it, and the next check of the time left ends the loop.
    const qint64 end = now() + qMax(0, ms);
    QEventLoop loop;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    QEventLoop* outer = std::exchange(m_waiting, &loop);
    for (qint64 left = end - now(); left > 0; left = end - now()) {
        timer.start(int(left));
        loop.exec();
    }
    m_waiting = outer;
    // A wait of zero or less never enters the loop above, so events already due are handled here.
    if (ms <= 0)
        loop.processEvents(QEventLoop::AllEvents);
}

void InputClock::readInput()
{
#ifndef Q_OS_WIN
    char buffer[256];
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) {
        // Nobody writes any more: real time alone from now on.
        m_input->setEnabled(false);
        return;
    }
    // A read can stop in the middle of a line; the piece stays in m_pending until its newline
    // arrives.
    if (n > 0)
        m_pending.append(buffer, n);
#endif
    for (qsizetype nl = m_pending.indexOf('\n'); nl >= 0; nl = m_pending.indexOf('\n')) {
        const QByteArray line = m_pending.left(nl).trimmed();
        m_pending.remove(0, nl + 1);
        bool ok = false;
        const qint64 ms = line.toLongLong(&ok);
        if (ok && ms > 0)
            m_added += ms;
        else if (!line.isEmpty())
            QTextStream(stderr) << "velcrest-send: --clock-input: not milliseconds: " << line << Qt::endl;
    }
    // A wait in progress ends as soon as the time it waits for has come.
    if (m_waiting)
        m_waiting->quit();
}

} // namespace velcrest::tool
