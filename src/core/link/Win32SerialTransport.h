#pragma once

#include "core/link/Transport.h"

#include <QByteArray>
#include <QString>

namespace velcrest::link {

// The transport on a Windows serial port, over the Win32 serial API. Reads
// poll the driver (no waiting on comm events), so the link's own waits decide
// every time-out, and so it also runs under Wine, which never completes a
// comm-event wait on a completion port.
class Win32SerialTransport : public Transport {
public:
    Win32SerialTransport() = default;
    ~Win32SerialTransport() override;
    Win32SerialTransport(const Win32SerialTransport&) = delete;
    Win32SerialTransport& operator=(const Win32SerialTransport&) = delete;

    // "COM1", "com12", "\\.\COM3" or any device path the system opens.
    [[nodiscard]] TransportResult open(const QString& device) override;
    [[nodiscard]] TransportResult configure() override;
    [[nodiscard]] TransportResult writeByte(std::uint8_t byte) override;
    [[nodiscard]] TransportResult drain() override;
    qint64 bytesAvailable() override;
    [[nodiscard]] TransportRead read(qint64 maxBytes) override;
    [[nodiscard]] TransportResult purge(Purge which) override;
    void close() override;
    bool isOpen() const override;

    // The name CreateFile needs: COM10 and above only open as \\.\COMn.
    static QString devicePath(const QString& device);

private:
    // Takes what the driver holds into m_pending; a failure closes the port.
    [[nodiscard]] TransportResult fetch();

    void* m_handle = nullptr; // HANDLE; nullptr when closed
    QByteArray m_pending;
};

} // namespace velcrest::link
