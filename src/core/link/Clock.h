#pragma once

#include <QtGlobal>

namespace velcrest::link {

// Time for the link's pauses and time-outs, so that tests can run a 5-second
// time-out at once.
class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds from an arbitrary start, never going back.
    virtual qint64 now() const = 0;
    // Returns after about ms milliseconds; meanwhile timers, input and port
    // events are served (the program has one thread).
    virtual void wait(int ms) = 0;
};

// The real clock: waits in a local event loop that sleeps until something
// happens or the time is up.
class SystemClock : public Clock {
public:
    qint64 now() const override;
    void wait(int ms) override;
};

} // namespace velcrest::link
