/*
 * Passes a caller's bytes to the simulated line and hands back what the line has delivered. Before
 * the code looks at or changes m_rx it calls collect(), which fetches everything due by the
 * clock's present time; bytes fetched while the port is closed are dropped there, so open() has to
 * come before replies can be read.
 */
#include "sim/RadioPort.h"

namespace velcrest::link {

RadioPort::RadioPort(Clock& clock, RadioLine::Options options) : m_clock(clock), m_line(std::move(options)) {}

void RadioPort::collect()
{
    const QByteArray arrived = m_line.receive(m_clock.now());
    if (m_open)
        m_rx += arrived;
}

TransportResult RadioPort::open(const QString&)
{
    collect(); // what came while nobody listened is gone
    m_rx.clear();
    m_open = true;
    return link::transportResult(TransportStatus::Ok);
}

TransportResult RadioPort::writeByte(std::uint8_t byte)
{
    if (!m_open)
        return link::transportResult(TransportStatus::Closed);
    collect();
    m_line.send(byte, m_clock.now());
    return link::transportResult(TransportStatus::Ok);
}

TransportResult RadioPort::drain()
{
    if (!m_open)
        return link::transportResult(TransportStatus::Closed);
    // Rounded up, since the clock counts in whole milliseconds: a line free at 2083 µs gives 3 ms,
    // where 2 would end the wait with the last byte still under way.
    const qint64 freeMs = (m_line.wireFreeUs() + 999) / 1000;
    if (const qint64 left = freeMs - m_clock.now(); left > 0)
        m_clock.wait(int(left));
    collect();
    return link::transportResult(TransportStatus::Ok);
}

qint64 RadioPort::bytesAvailable()
{
    collect();
    return m_open ? m_rx.size() : 0;
}

TransportRead RadioPort::read(qint64 maxBytes)
{
    collect();
    const QByteArray out = m_rx.left(maxBytes);
    m_rx.remove(0, out.size());
    return link::transportRead(m_open ? TransportStatus::Ok : TransportStatus::Closed, out);
}

TransportResult RadioPort::purge(Purge which)
{
    collect();
    if (which != Purge::Transmit)
        m_rx.clear();
    return link::transportResult(TransportStatus::Ok);
}

void RadioPort::close()
{
    collect();
    m_open = false;
    m_rx.clear();
}

} // namespace velcrest::link
