#pragma once

#include "core/link/Clock.h"
#include "core/link/Transport.h"
#include "sim/RadioLine.h"

namespace velcrest::link {

// The transmitter's port with a radio line behind it, in the same process:
// time comes from the link's clock, so a fake clock runs a whole send with
// its waits and time-outs in a moment. Replies that arrive while the port is
// closed are lost, as on a real port.
class RadioPort : public Transport {
public:
    RadioPort(Clock& clock, RadioLine::Options options);

    RadioLine& line() { return m_line; }
    const RadioLine& line() const { return m_line; }

    TransportResult open(const QString& device) override;
    TransportResult configure() override { return velcrest::link::transportResult(TransportStatus::Ok); }
    TransportResult writeByte(std::uint8_t byte) override;
    // Waits, on the clock, until the bytes written have reached the line's far end.
    TransportResult drain() override;
    qint64 bytesAvailable() override;
    TransportRead read(qint64 maxBytes) override;
    TransportResult purge(Purge which) override;
    void close() override;
    bool isOpen() const override { return m_open; }

private:
    void collect();

    Clock& m_clock;
    RadioLine m_line;
    QByteArray m_rx;
    bool m_open = false;
};

} // namespace velcrest::link
