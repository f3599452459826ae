#pragma once

#include "link/Transport.h"

#include <QObject>
#include <QSerialPort>

namespace velcrest::link {

// The transport on a real serial device (or a pseudo-terminal) through QSerialPort.
class SerialTransport : public QObject, public Transport {
    Q_OBJECT
public:
    explicit SerialTransport(QObject* parent = nullptr);
    ~SerialTransport() override;

    [[nodiscard]] TransportStatus open(const QString& device) override;
    [[nodiscard]] TransportStatus configure() override;
    [[nodiscard]] TransportStatus writeByte(std::uint8_t byte) override;
    [[nodiscard]] TransportStatus drain() override;
    qint64 bytesAvailable() override;
    [[nodiscard]] TransportStatus read(qint64 maxBytes, QByteArray& out) override;
    [[nodiscard]] TransportStatus purge(Purge which) override;
    void close() override;
    bool isOpen() const override;
    QString errorString() const override;

private:
    void onError(QSerialPort::SerialPortError error);

    QSerialPort m_port;
    bool m_pseudoTerminal = false;
    bool m_failed = false;
    QString m_error;
};

} // namespace velcrest::link
