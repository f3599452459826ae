#pragma once

namespace velcrest::link {

// The user's request to stop a send under way. The send looks at it only
// between attempts, so a frame that has started always goes out whole; the
// send's result says that it was stopped.
class StopRequest {
public:
    void request() { m_requested = true; }
    void clear() { m_requested = false; }
    bool requested() const { return m_requested; }

private:
    bool m_requested = false;
};

} // namespace velcrest::link
