#pragma once

#include "core/Result.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace velcrest::link {

enum class TransportStatus {
    Ok,
    NotFound, // no such device
    Busy,     // in use or not permitted
    Settings, // the line settings could not be applied
    Io,       // the device failed or disappeared
    Closed,   // the operation needs an open port
};
// A failure's message is the system's own words, for the log and the port error window.
using TransportResult = Result<TransportStatus>;
using TransportRead = Result<TransportStatus, QByteArray>;
inline TransportResult transportResult(TransportStatus status, const QString& message = {})
{
    return status == TransportStatus::Ok ? TransportResult::success() : TransportResult::failure(status, message);
}
// What was read stays with a failure too (a port closed meanwhile still hands over what it held).
inline TransportRead transportRead(TransportStatus status, QByteArray bytes)
{
    return status == TransportStatus::Ok ? TransportRead::success(std::move(bytes))
                                         : TransportRead::failure(status, {}, std::move(bytes));
}

// The byte pipe to the radio transmitter. One port, opened for one exchange.
class Transport {
public:
    enum class Purge { Receive, Transmit, Both };

    virtual ~Transport() = default;

    [[nodiscard]] virtual TransportResult open(const QString& device) = 0;
    // 9600 baud, 8 data bits, no parity, one stop bit, no XON/XOFF; every
    // other line setting stays as the driver has it.
    [[nodiscard]] virtual TransportResult configure() = 0;
    [[nodiscard]] virtual TransportResult writeByte(std::uint8_t byte) = 0;
    // Returns once every byte written has left the port, so that a pause after
    // it is a gap on the wire. A port that hands bytes over at once has nothing
    // to wait for.
    [[nodiscard]] virtual TransportResult drain()
    {
        return transportResult(isOpen() ? TransportStatus::Ok : TransportStatus::Closed);
    }
    // Bytes received and waiting; 0 when closed or failed.
    virtual qint64 bytesAvailable() = 0;
    // Up to maxBytes of what is waiting.
    [[nodiscard]] virtual TransportRead read(qint64 maxBytes) = 0;
    [[nodiscard]] virtual TransportResult purge(Purge which) = 0;
    // Harmless when already closed.
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
};

} // namespace velcrest::link
