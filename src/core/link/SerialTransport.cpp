/*
 * Carries bytes to and from a serial device at 9600 baud, 8 data bits, no parity and one stop bit.
 * A caller opens, configures, then writes single bytes, drains, reads and purges; a failed call is
 * reported, not repeated. m_failed, set when the device breaks down, makes writes, drains, reads
 * and purges act as if the port were closed until the next open, and m_error keeps the words that
 * go with a failing status. On a pseudo-terminal, refused line settings, draining and clearing are
 * tolerated.
 */
#include "core/link/SerialTransport.h"

#include <QFileInfo>
#include <QLoggingCategory>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <termios.h>
#endif

Q_LOGGING_CATEGORY(lcSerial, "velcrest.link.serial", QtWarningMsg)

namespace velcrest::link {

namespace {

bool isPseudoTerminal(const QString& device)
{
    // canonicalFilePath follows symbolic links, so a link into /dev/pts is recognised too. A name
    // that is no existing file gives an empty path and counts as a real device.
    const QString real = QFileInfo(device).canonicalFilePath();
    return real.startsWith(QStringLiteral("/dev/pts/")) || real == QStringLiteral("/dev/ptmx");
}

TransportStatus statusOf(QSerialPort::SerialPortError e)
{
    switch (e) {
    case QSerialPort::NoError:
        return TransportStatus::Ok;
    case QSerialPort::DeviceNotFoundError:
        return TransportStatus::NotFound;
    case QSerialPort::PermissionError:
        return TransportStatus::Busy;
    default:
        return TransportStatus::Io;
    }
}

} // namespace

SerialTransport::SerialTransport(QObject* parent) : QObject(parent)
{
    connect(&m_port, &QSerialPort::errorOccurred, this, &SerialTransport::onError);
}

SerialTransport::~SerialTransport()
{
    close();
}

void SerialTransport::onError(QSerialPort::SerialPortError error)
{
    // An unplugged adapter raises these in a storm; note the first and close
    // later, outside the signal.
    if (error != QSerialPort::ResourceError && error != QSerialPort::ReadError && error != QSerialPort::WriteError)
        return;
    if (m_failed || !m_port.isOpen())
        return;
    // Set at once, so that reads and writes are refused even before the queued close has run.
    m_failed = true;
    m_error = m_port.errorString();
    qCWarning(lcSerial) << "port failed:" << m_error;
    QMetaObject::invokeMethod(
        this, [this] { m_port.close(); }, Qt::QueuedConnection);
}

TransportResult SerialTransport::open(const QString& device)
{
    close();
    m_failed = false;
    m_error.clear();
    if (device.isEmpty()) {
        m_error = QStringLiteral("no port");
        return result(TransportStatus::NotFound);
    }
    m_pseudoTerminal = isPseudoTerminal(device);
    m_port.setPortName(device);
    if (!m_port.open(QIODevice::ReadWrite)) {
        // The text is taken before clearError, which resets it.
        m_error = m_port.errorString();
        const TransportStatus s = statusOf(m_port.error());
        m_port.clearError();
        // A failed open must not come out as Ok, so an error code of NoError is turned into Io.
        return result(s == TransportStatus::Ok ? TransportStatus::Io : s);
    }
    return result(TransportStatus::Ok);
}

TransportResult SerialTransport::configure()
{
    if (!m_port.isOpen())
        return result(TransportStatus::Closed);
    bool ok = m_port.setBaudRate(QSerialPort::Baud9600);
    // Each setter stands left of && so that it runs even when an earlier one failed; the other way
    // round, the first failure would skip the rest.
    ok = m_port.setDataBits(QSerialPort::Data8) && ok;
    ok = m_port.setParity(QSerialPort::NoParity) && ok;
    ok = m_port.setStopBits(QSerialPort::OneStop) && ok;
    // Only software flow control is switched off: the hardware handshake
    // stays as the driver has it.
    if (m_port.flowControl() == QSerialPort::SoftwareControl)
        ok = m_port.setFlowControl(QSerialPort::NoFlowControl) && ok;
    if (ok)
        return result(TransportStatus::Ok);
    m_error = m_port.errorString();
    m_port.clearError();
    if (m_pseudoTerminal) {
        // A pseudo-terminal ignores some line settings; it carries bytes all the same.
        qCWarning(lcSerial) << "line settings on" << m_port.portName() << "not fully applied:" << m_error;
        return result(TransportStatus::Ok);
    }
    return result(TransportStatus::Settings);
}

TransportResult SerialTransport::writeByte(std::uint8_t byte)
{
    if (m_failed || !m_port.isOpen())
        return result(TransportStatus::Closed);
    const char c = char(byte);
    // write hands the byte to Qt's buffer; without the flush below it would wait there for the
    // event loop.
    if (m_port.write(&c, 1) != 1)
        return result(TransportStatus::Io);
    // Synchronous, like the single-byte writes the crosses were used with.
    m_port.flush();
    return result(TransportStatus::Ok);
}

// Blocks the caller. Each wait for Qt's buffer may take 1000 ms before it counts as Io; the wait
// for the driver has no limit of its own.
TransportResult SerialTransport::drain()
{
    if (m_failed || !m_port.isOpen())
        return result(TransportStatus::Closed);
    // Qt's buffer to the driver first, then the driver's to the wire.
    while (m_port.bytesToWrite() > 0)
        if (!m_port.waitForBytesWritten(1000))
            return result(TransportStatus::Io);
#ifdef Q_OS_WIN
    if (!FlushFileBuffers(reinterpret_cast<HANDLE>(m_port.handle())))
        return result(TransportStatus::Io);
#else
    // A signal can interrupt tcdrain before the output is gone, so EINTR starts it again.
    int rc;
    do
        rc = ::tcdrain(int(m_port.handle()));
    while (rc != 0 && errno == EINTR);
    // A pseudo-terminal (the virtual cross) may not support draining; it has no wire to wait for.
    if (rc != 0 && !m_pseudoTerminal)
        return result(TransportStatus::Io);
#endif
    return result(TransportStatus::Ok);
}

qint64 SerialTransport::bytesAvailable()
{
    if (m_failed || !m_port.isOpen())
        return 0;
    return m_port.bytesAvailable();
}

TransportRead SerialTransport::read(qint64 maxBytes)
{
    if (m_failed || !m_port.isOpen())
        return TransportRead::failure(TransportStatus::Closed, m_error);
    // An empty array counts as success, so the caller has to look at the size.
    return TransportRead::success(m_port.read(maxBytes));
}

TransportResult SerialTransport::purge(Purge which)
{
    if (m_failed || !m_port.isOpen())
        return result(TransportStatus::Closed);
    QSerialPort::Directions d = QSerialPort::AllDirections;
    if (which == Purge::Receive)
        d = QSerialPort::Input;
    else if (which == Purge::Transmit)
        d = QSerialPort::Output;
    // Bytes already taken into Qt's buffer are discarded too.
    if (d & QSerialPort::Input)
        m_port.readAll();
    return result(m_port.clear(d) || m_pseudoTerminal ? TransportStatus::Ok : TransportStatus::Io);
}

// m_error and m_failed stay as they are, so the reason for a failure can still be told after
// closing; open resets both.
void SerialTransport::close()
{
    if (m_port.isOpen())
        m_port.close();
    m_port.clearError();
}

bool SerialTransport::isOpen() const
{
    // Between a failure and the queued close QSerialPort still says open, hence the second test.
    return m_port.isOpen() && !m_failed;
}

TransportResult SerialTransport::result(TransportStatus status) const
{
    return transportResult(status, m_error);
}

} // namespace velcrest::link
