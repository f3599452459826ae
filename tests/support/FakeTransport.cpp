/*
 * Plays a scripted device against the clock the test supplies. A write marks an exchange as begun;
 * the next bytesAvailable() or read() takes one scripted reply and sets its arrival time. The
 * reply enters the receive buffer at the first look at or after that time.
 */
#include "FakeTransport.h"

namespace velcrest::test {

using link::TransportRead;
using link::TransportResult;
using link::TransportStatus;

QByteArray FakeTransport::writtenBytes() const
{
    QByteArray out;
    for (const Byte& b : written)
        out.append(char(b.value));
    return out;
}

TransportResult FakeTransport::open(const QString& device)
{
    openedDevices.append(device);
    if (openResult != TransportStatus::Ok) {
        return link::transportResult(openResult, QStringLiteral("cannot open %1").arg(device));
    }
    m_open = true;
    // Opening again brings a vanished device back, but written keeps its earlier bytes, and they
    // still count towards vanishAfterWrites.
    m_vanished = false;
    return link::transportResult(TransportStatus::Ok);
}

TransportResult FakeTransport::configure()
{
    return link::transportResult(m_open ? configureResult : TransportStatus::Closed);
}

TransportResult FakeTransport::drain()
{
    if (!isOpen())
        return link::transportResult(TransportStatus::Closed);
    drains.append({int(written.size()), m_clock.now()});
    return link::transportResult(TransportStatus::Ok);
}

TransportResult FakeTransport::writeByte(std::uint8_t byte)
{
    if (!isOpen())
        return link::transportResult(TransportStatus::Closed);
    // With a limit of 3, three bytes are recorded and the fourth write fails with Io; later writes
    // get Closed.
    if (vanishAfterWrites >= 0 && written.size() >= vanishAfterWrites) {
        m_vanished = true;
        return link::transportResult(TransportStatus::Io, QStringLiteral("device removed"));
    }
    written.append({m_clock.now(), byte});
    m_wroteSinceReply = true;
    return link::transportResult(TransportStatus::Ok);
}

void FakeTransport::deliver()
{
    // Without a new write, repeated looks cannot use up the next script entry. A reply with
    // delayMs 50, first looked for at 1000, is due at 1050.
    if (m_wroteSinceReply && m_pendingAt < 0 && !m_script.empty()) {
        const Reply r = m_script.front();
        m_script.pop_front();
        m_wroteSinceReply = false;
        m_pendingReply = r.bytes;
        m_pendingAt = m_clock.now() + r.delayMs;
    }
    // Checked in the same call, so a delay of 0 arrives at once.
    if (m_pendingAt >= 0 && m_clock.now() >= m_pendingAt) {
        m_rx += m_pendingReply;
        m_pendingReply.clear();
        m_pendingAt = -1;
    }
}

qint64 FakeTransport::bytesAvailable()
{
    if (!isOpen())
        return 0;
    deliver();
    return m_rx.size();
}

TransportRead FakeTransport::read(qint64 maxBytes)
{
    QByteArray out;
    if (!isOpen())
        return link::transportRead(TransportStatus::Closed, out);
    deliver();
    out = m_rx.left(maxBytes);
    m_rx.remove(0, out.size());
    return link::transportRead(TransportStatus::Ok, out);
}

TransportResult FakeTransport::purge(Purge which)
{
    ++purgeCount;
    if (!isOpen())
        return link::transportResult(TransportStatus::Closed);
    // Drops received bytes only; a reply still pending arrives later.
    if (which != Purge::Transmit)
        m_rx.clear();
    return link::transportResult(TransportStatus::Ok);
}

void FakeTransport::close()
{
    // Tests m_open, not isOpen(), so closing a vanished device counts, and closing twice counts
    // once.
    if (m_open)
        ++closeCount;
    m_open = false;
    // A reply still on its way is lost with the port.
    m_pendingReply.clear();
    m_pendingAt = -1;
    m_rx.clear();
    m_wroteSinceReply = false;
}

} // namespace velcrest::test
