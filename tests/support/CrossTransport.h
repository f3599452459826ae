#pragma once

#include "core/link/Clock.h"
#include "core/link/Transport.h"
#include "sim/VirtualCross.h"

#include <QList>

#include <QStringList>
#include <functional>

namespace velcrest::test {

// A port wired straight to an in-process virtual cross: what the link writes
// reaches the cross at once, and its answers arrive as soon as the clock has
// moved on (no reply can be in the port before its frame has left it).
// Every written byte is recorded with the clock's time.
class CrossTransport : public link::Transport {
public:
    CrossTransport(const link::Clock& clock, link::VirtualCross::Options options)
        : m_clock(clock), cross(std::move(options))
    {}

    struct Byte {
        qint64 time;
        std::uint8_t value;
    };
    QList<Byte> written;
    link::VirtualCross cross;
    int openCount = 0;
    QStringList opened; // the device of each open, in order
    // When set, a written byte reaches the cross only if this returns true.
    std::function<bool(std::uint8_t)> filter;

    link::TransportStatus openResult = link::TransportStatus::Ok; // what opening answers
    QStringList missing;                                          // devices that do not exist
    link::TransportResult open(const QString& device) override
    {
        if (openResult != link::TransportStatus::Ok)
            return link::transportResult(openResult);
        if (missing.contains(device))
            return link::transportResult(link::TransportStatus::NotFound);
        m_open = true;
        ++openCount;
        opened.append(device);
        return link::transportResult(link::TransportStatus::Ok);
    }
    link::TransportResult configure() override { return link::transportResult(link::TransportStatus::Ok); }
    link::TransportResult writeByte(std::uint8_t byte) override
    {
        if (!m_open)
            return link::transportResult(link::TransportStatus::Closed);
        written.append({m_clock.now(), byte});
        if (!filter || filter(byte))
            m_coming += cross.feed(QByteArray(1, char(byte)));
        m_comingAt = m_clock.now();
        return link::transportResult(link::TransportStatus::Ok);
    }
    qint64 bytesAvailable() override
    {
        arrive();
        return m_open ? m_rx.size() : 0;
    }
    link::TransportRead read(qint64 maxBytes) override
    {
        QByteArray out;
        arrive();
        out = m_rx.left(maxBytes);
        m_rx.remove(0, out.size());
        return link::transportRead(m_open ? link::TransportStatus::Ok : link::TransportStatus::Closed, out);
    }
    link::TransportResult purge(Purge which) override
    {
        arrive();
        if (which != Purge::Transmit)
            m_rx.clear();
        return link::transportResult(link::TransportStatus::Ok);
    }
    void close() override { m_open = false; }
    // The answers given so far never arrive.
    void loseAnswers()
    {
        m_rx.clear();
        m_coming.clear();
    }
    bool isOpen() const override { return m_open; }

private:
    void arrive()
    {
        if (m_clock.now() > m_comingAt) {
            m_rx += m_coming;
            m_coming.clear();
        }
    }

    const link::Clock& m_clock;
    QByteArray m_rx;
    QByteArray m_coming; // answers to bytes written at m_comingAt
    qint64 m_comingAt = 0;
    bool m_open = false;
};

} // namespace velcrest::test
