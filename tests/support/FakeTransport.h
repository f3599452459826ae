#pragma once

#include "core/link/Clock.h"
#include "core/link/Transport.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <deque>

namespace velcrest::test {

// An in-memory port. Replies are scripted: each entry answers one exchange
// (the bytes written since the last answer), arriving delayMs after the first
// look at the port that follows the writes; an empty entry means no answer.
// Every byte is recorded with the clock's time.
class FakeTransport : public link::Transport {
public:
    explicit FakeTransport(const link::Clock& clock) : m_clock(clock) {}

    struct Byte {
        qint64 time;
        std::uint8_t value;
    };
    struct Reply {
        QByteArray bytes;
        int delayMs = 0;
    };

    // Script
    void reply(const QByteArray& bytes, int delayMs = 0) { m_script.push_back({bytes, delayMs}); }
    void noReply() { m_script.push_back({}); }
    // Bytes that are waiting already, before anything is written.
    void inject(const QByteArray& bytes) { m_rx += bytes; }
    link::TransportStatus openResult = link::TransportStatus::Ok;
    link::TransportStatus configureResult = link::TransportStatus::Ok;
    // The device disappears after this many written bytes (-1: never).
    int vanishAfterWrites = -1;

    // Record
    QList<Byte> written;
    // Each wait for the written bytes to leave: how many had been written, and when.
    struct Drain {
        int afterBytes;
        qint64 time;
    };
    QList<Drain> drains;
    QByteArray writtenBytes() const;
    QList<QString> openedDevices;
    int closeCount = 0;
    int purgeCount = 0;
    int scriptLeft() const { return int(m_script.size()); }

    link::TransportResult open(const QString& device) override;
    link::TransportResult configure() override;
    link::TransportResult writeByte(std::uint8_t byte) override;
    link::TransportResult drain() override;
    qint64 bytesAvailable() override;
    link::TransportRead read(qint64 maxBytes) override;
    link::TransportResult purge(Purge which) override;
    void close() override;
    bool isOpen() const override { return m_open && !m_vanished; }

private:
    void deliver();

    const link::Clock& m_clock;
    std::deque<Reply> m_script;
    QByteArray m_rx;
    QByteArray m_pendingReply;
    qint64 m_pendingAt = -1;
    bool m_wroteSinceReply = false;
    bool m_open = false;
    bool m_vanished = false;
};

} // namespace velcrest::test
