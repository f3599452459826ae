#pragma once

#include "core/link/Transport.h"

#include <QObject>
#include <QSerialPort>

namespace velcrest::link {

// The transport on a real serial device (or a pseudo-terminal) through QSerialPort.
class SerialTransport : public QObject, public Transport {
    Q_OBJECT
public:
    explicit SerialTransport(QObject* parent = nullptr);
    ~SerialTransport() override;

    [[nodiscard]] TransportResult open(const QString& device) override;
    [[nodiscard]] TransportResult configure() override;
    [[nodiscard]] TransportResult writeByte(std::uint8_t byte) override;
    [[nodiscard]] TransportResult drain() override;
    qint64 bytesAvailable() override;
    [[nodiscard]] TransportRead read(qint64 maxBytes) override;
    [[nodiscard]] TransportResult purge(Purge which) override;
    void close() override;
    bool isOpen() const override;

private:
    // A status as a result, with the last error's words when it is a failure.
    TransportResult result(TransportStatus status) const;
    void onError(QSerialPort::SerialPortError error);

    QSerialPort m_port;
    bool m_pseudoTerminal = false;
    bool m_failed = false;
    QString m_error;
};

} // namespace velcrest::link
