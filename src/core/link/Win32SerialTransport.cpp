/*
 * Drives a Windows COM port with blocking Win32 calls for the Transport interface. A caller opens
 * the port, then configures the line, then writes and reads; without an open handle the operations
 * report Closed, or 0 from bytesAvailable(). Received bytes travel from the driver through fetch()
 * into m_pending, and both bytesAvailable() and read() serve from that queue. A failed fetch
 * closes the port, which also empties the queue, while failed writes leave the handle open.
 */
#include "core/link/Win32SerialTransport.h"

#include <QLoggingCategory>
#include <QRegularExpression>

#include <windows.h>

Q_LOGGING_CATEGORY(lcWin32Serial, "velcrest.link.serial", QtWarningMsg)

namespace velcrest::link {

namespace {

HANDLE handleOf(void* h)
{
    return static_cast<HANDLE>(h);
}

QString systemMessage(DWORD code)
{
    wchar_t* text = nullptr;
    const DWORD n =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    // When the system has no text for the code, n is 0 and the number itself becomes the message;
    // text is then still null, which LocalFree accepts.
    QString message = n ? QString::fromWCharArray(text, int(n)).trimmed() : QStringLiteral("error %1").arg(code);
    LocalFree(text);
    return message;
}

// A failed call's status, in the system's words for the error it left.
TransportResult failed(TransportStatus status, DWORD code = GetLastError())
{
    // The default argument is evaluated at each call, so this has to run before any other API call
    // can replace the thread's last error.
    return TransportResult::failure(status, systemMessage(code));
}

} // namespace

Win32SerialTransport::~Win32SerialTransport()
{
    close();
}

QString Win32SerialTransport::devicePath(const QString& device)
{
    static const QRegularExpression com(QStringLiteral("^COM[0-9]+$"), QRegularExpression::CaseInsensitiveOption);
    const QString name = device.trimmed();
    // " com12 " becomes \\.\COM12, while a name that is not COM plus digits only loses its
    // surrounding spaces.
    return com.match(name).hasMatch() ? QStringLiteral("\\\\.\\") + name.toUpper() : name;
}

TransportResult Win32SerialTransport::open(const QString& device)
{
    // Reopening must not leak the earlier handle or hand over bytes queued from the earlier
    // device.
    close();
    if (device.trimmed().isEmpty())
        return TransportResult::failure(TransportStatus::NotFound, QStringLiteral("no port"));
    const QString path = devicePath(device);
    // Share mode 0 makes the port exclusive, so a second open of the same port fails until this
    // handle is closed.
    HANDLE h = CreateFileW(reinterpret_cast<const wchar_t*>(path.utf16()), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    // CreateFileW signals failure with INVALID_HANDLE_VALUE, not null. The value must not reach
    // m_handle, where anything but nullptr counts as open.
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD e = GetLastError();
        switch (e) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
            return failed(TransportStatus::NotFound, e);
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
            return failed(TransportStatus::Busy, e);
        default:
            return failed(TransportStatus::Io, e);
        }
    }
    m_handle = h;
    // Reads return at once with what has arrived: the link polls and keeps its own time.
    COMMTIMEOUTS t{};
    t.ReadIntervalTimeout = MAXDWORD;
    t.ReadTotalTimeoutMultiplier = 0;
    t.ReadTotalTimeoutConstant = 0;
    // One byte at 9600 baud takes about a millisecond; a second means the port is stuck.
    t.WriteTotalTimeoutMultiplier = 0;
    t.WriteTotalTimeoutConstant = 1000;
    if (!SetCommTimeouts(h, &t)) {
        // The error is captured before close(), because CloseHandle may overwrite it.
        const TransportResult refused = failed(TransportStatus::Settings);
        close();
        return refused;
    }
    return TransportResult::success();
}

TransportResult Win32SerialTransport::configure()
{
    if (!m_handle)
        return TransportResult::failure(TransportStatus::Closed);
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    // Starting from the driver's current state keeps the fields not assigned below as they were.
    if (!GetCommState(handleOf(m_handle), &dcb))
        return failed(TransportStatus::Settings);
    dcb.BaudRate = CBR_9600;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    dcb.fBinary = TRUE;
    dcb.fParity = FALSE;
    // No flow control, as on Linux: a transmitter that never raises CTS or DSR
    // must not hold the bytes back. DTR and RTS stay raised, as a Linux tty
    // leaves them on open.
    dcb.fOutxCtsFlow = FALSE;
    dcb.fOutxDsrFlow = FALSE;
    dcb.fDsrSensitivity = FALSE;
    dcb.fDtrControl = DTR_CONTROL_ENABLE;
    dcb.fRtsControl = RTS_CONTROL_ENABLE;
    dcb.fOutX = FALSE;
    dcb.fInX = FALSE;
    dcb.fErrorChar = FALSE;
    dcb.fNull = FALSE;
    dcb.fAbortOnError = FALSE;
    if (!SetCommState(handleOf(m_handle), &dcb))
        return failed(TransportStatus::Settings);
    return TransportResult::success();
}

TransportResult Win32SerialTransport::writeByte(std::uint8_t byte)
{
    if (!m_handle)
        return TransportResult::failure(TransportStatus::Closed);
    const char c = char(byte);
    DWORD written = 0;
    if (!WriteFile(handleOf(m_handle), &c, 1, &written, nullptr))
        return failed(TransportStatus::Io);
    // A write that hits the time-out still returns success from WriteFile, so only the count shows
    // that the byte did not go out.
    if (written != 1)
        return TransportResult::failure(TransportStatus::Io, QStringLiteral("write timed out"));
    return TransportResult::success();
}

TransportResult Win32SerialTransport::drain()
{
    if (!m_handle)
        return TransportResult::failure(TransportStatus::Closed);
    if (FlushFileBuffers(handleOf(m_handle)))
        return TransportResult::success();
    // A port without a transmit queue (a virtual one) has nothing to wait for.
    const DWORD e = GetLastError();
    if (e == ERROR_INVALID_FUNCTION || e == ERROR_NOT_SUPPORTED)
        return TransportResult::success();
    return failed(TransportStatus::Io, e);
}

TransportResult Win32SerialTransport::fetch()
{
    if (!m_handle)
        return TransportResult::failure(TransportStatus::Closed);
    char buffer[512];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(handleOf(m_handle), buffer, sizeof buffer, &got, nullptr)) {
            const TransportResult lost = failed(TransportStatus::Io);
            qCWarning(lcWin32Serial) << "port failed:" << lost.message();
            close();
            return lost;
        }
        // A completely filled buffer may mean more is waiting, so the loop goes on: 1200 waiting
        // bytes arrive as 512, 512 and 176, and the short read ends it. An empty driver queue
        // gives 0 and also counts as success.
        m_pending.append(buffer, qsizetype(got));
        if (got < sizeof buffer)
            return TransportResult::success();
    }
}

qint64 Win32SerialTransport::bytesAvailable()
{
    // A failed port has closed and holds nothing: the next read or write says why.
    if (!fetch().ok())
        return 0;
    return m_pending.size();
}

TransportRead Win32SerialTransport::read(qint64 maxBytes)
{
    if (!m_handle)
        return TransportRead::failure(TransportStatus::Closed);
    // The driver is asked only when the queue cannot satisfy the request. With 3 bytes queued,
    // read(1) leaves the driver alone, while read(4) fetches first.
    if (m_pending.size() < maxBytes) {
        if (const TransportResult fetched = fetch(); !fetched.ok())
            return TransportRead::failure(fetched.error(), fetched.message());
    }
    // Fewer bytes than requested, even none, is a success; the caller has to check the size.
    QByteArray out = m_pending.left(maxBytes);
    m_pending.remove(0, out.size());
    return TransportRead::success(std::move(out));
}

TransportResult Win32SerialTransport::purge(Purge which)
{
    if (!m_handle)
        return TransportResult::failure(TransportStatus::Closed);
    DWORD flags = 0;
    // Purge::Both passes this test and the one below. The queue must go along with the driver's
    // buffer, or bytes already fetched would survive the purge and look like a new reply.
    if (which != Purge::Transmit) {
        flags |= PURGE_RXCLEAR | PURGE_RXABORT;
        m_pending.clear();
    }
    if (which != Purge::Receive)
        flags |= PURGE_TXCLEAR | PURGE_TXABORT;
    if (!PurgeComm(handleOf(m_handle), flags))
        return failed(TransportStatus::Io);
    return TransportResult::success();
}

void Win32SerialTransport::close()
{
    if (m_handle)
        CloseHandle(handleOf(m_handle));
    // Clearing the handle makes a second close() do nothing, which fetch(), open() and the
    // destructor rely on.
    m_handle = nullptr;
    m_pending.clear();
}

bool Win32SerialTransport::isOpen() const
{
    return m_handle != nullptr;
}

} // namespace velcrest::link
