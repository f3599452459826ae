#include "sim/RadioPort.h"

namespace velcrest::link {

RadioPort::RadioPort(Clock& clock, RadioLine::Options options) : m_clock(clock), m_line(std::move(options)) {}

void RadioPort::collect()
{
    const QByteArray arrived = m_line.receive(m_clock.now());
    if (m_open)
        m_rx += arrived;
}

TransportStatus RadioPort::open(const QString&)
{
    collect(); // what came while nobody listened is gone
    m_rx.clear();
    m_open = true;
    return TransportStatus::Ok;
}

TransportStatus RadioPort::writeByte(std::uint8_t byte)
{
    if (!m_open)
        return TransportStatus::Closed;
    collect();
    m_line.send(byte, m_clock.now());
    return TransportStatus::Ok;
}

TransportStatus RadioPort::drain()
{
    if (!m_open)
        return TransportStatus::Closed;
    const qint64 freeMs = (m_line.wireFreeUs() + 999) / 1000;
    if (const qint64 left = freeMs - m_clock.now(); left > 0)
        m_clock.wait(int(left));
    collect();
    return TransportStatus::Ok;
}

qint64 RadioPort::bytesAvailable()
{
    collect();
    return m_open ? m_rx.size() : 0;
}

TransportStatus RadioPort::read(qint64 maxBytes, QByteArray& out)
{
    collect();
    out = m_rx.left(maxBytes);
    m_rx.remove(0, out.size());
    return m_open ? TransportStatus::Ok : TransportStatus::Closed;
}

TransportStatus RadioPort::purge(Purge which)
{
    collect();
    if (which != Purge::Transmit)
        m_rx.clear();
    return TransportStatus::Ok;
}

void RadioPort::close()
{
    collect();
    m_open = false;
    m_rx.clear();
}

} // namespace velcrest::link
