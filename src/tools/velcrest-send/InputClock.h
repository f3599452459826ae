#pragma once

#include "core/link/Clock.h"

#include <QObject>

#include <memory>

class QEventLoop;
class QSocketNotifier;

namespace velcrest::tool {

// Real time, moved on by whoever writes to the standard input: each line is a
// number of milliseconds to add. A test that sees the cross ignore a frame
// makes the sender's wait for its answer run out at once, while the frames
// the cross answers get their answers however slow the machine is.
class InputClock : public QObject, public link::Clock {
public:
    InputClock();
    ~InputClock() override;
    // False where the standard input cannot be watched.
    bool listening() const { return m_input != nullptr; }

    qint64 now() const override;
    void wait(int ms) override;

private:
    void readInput();

    link::SystemClock m_real;
    qint64 m_added = 0;
    QByteArray m_pending;
    std::unique_ptr<QSocketNotifier> m_input;
    QEventLoop* m_waiting = nullptr;
};

} // namespace velcrest::tool
