#pragma once

#include "core/link/Clock.h"

#include <functional>

namespace velcrest::test {

// A clock that jumps: wait(ms) returns at once with the time ms later.
class FakeClock : public link::Clock {
public:
    qint64 now() const override { return m_now; }
    void wait(int ms) override
    {
        m_now += qMax(1, ms);
        ++m_waits;
        if (onWait)
            onWait(m_now);
    }
    void advance(qint64 ms) { m_now += ms; }
    int waitCount() const { return m_waits; }

    // Runs after every wait, e.g. to let bytes arrive at a chosen time.
    std::function<void(qint64)> onWait;

private:
    qint64 m_now = 1000;
    int m_waits = 0;
};

} // namespace velcrest::test
