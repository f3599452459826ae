#include "app/root/SingleInstance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QTimer>

#ifdef Q_OS_WIN
#include <QCoreApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <windows.h>
#else
#include <QSocketNotifier>
#include <QStandardPaths>
#include <cerrno>
#include <fcntl.h>
#include <map>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace velcrest {

namespace {

// A message is one short line; anything longer is not ours.
constexpr int kMaxLine = 4096;

QString folderHash(const QString& programFolder)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(QDir(programFolder).canonicalPath().toUtf8(), QCryptographicHash::Sha1)
            .toHex()
            .left(16));
}

} // namespace

const QString SingleInstance::kRaise = QStringLiteral("\x01raise");

#ifdef Q_OS_WIN

namespace {

QString windowsUser()
{
    wchar_t name[257];
    DWORD size = 257;
    return GetUserNameW(name, &size) ? QString::fromWCharArray(name) : qEnvironmentVariable("USERNAME");
}

} // namespace

struct SingleInstance::Channel {
    QLocalServer server;
    HANDLE mutex = nullptr;
};

SingleInstance::SingleInstance(const QString& programFolder, QObject* parent)
    : QObject(parent), m_channel(std::make_unique<Channel>())
{
    // Pipe names are machine-wide: the user's name keeps two users' programs apart.
    const QByteArray user = QCryptographicHash::hash(windowsUser().toLower().toUtf8(), QCryptographicHash::Sha1);
    m_name = QStringLiteral("velcrest-%1-%2").arg(QString::fromLatin1(user.toHex().left(8)), folderHash(programFolder));
    m_channel->server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_channel->server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_channel->server.nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            // Whole lines only: a line longer than any message is not ours, and a
            // connection that holds more than a message without a line end is dropped.
            const auto readLines = [this, socket] {
                while (socket->canReadLine()) {
                    const QByteArray line = socket->readLine();
                    if (line.size() <= kMaxLine + 1)
                        received(line);
                }
                if (socket->bytesAvailable() > kMaxLine)
                    socket->abort();
            };
            connect(socket, &QLocalSocket::readyRead, this, readLines);
            // What arrived before the connection was taken raises no readyRead of its own.
            readLines();
        }
    });
}

SingleInstance::~SingleInstance()
{
    if (m_channel->mutex)
        CloseHandle(m_channel->mutex);
}

bool SingleInstance::becomePrimary()
{
    // A named mutex decides who is first: Windows lets a second server open
    // another instance of the same pipe name, so listening proves nothing. The
    // system releases it when its process ends, even after a crash.
    if (held()) {
        // The first instance may still be starting: give it a moment to listen.
        const QDeadlineTimer deadline(3000);
        while (!send(kRaise, 500) && !deadline.hasExpired())
            QThread::msleep(100);
        return false;
    }
    if (!m_channel->mutex && send(kRaise, 500))
        return false;
    listen();
    return true;
}

bool SingleInstance::held() const
{
    // A mutex that is free is kept: taking it is what makes this instance the first.
    if (m_channel->mutex)
        return false;
    const QString mutexName = QStringLiteral("Local\\") + m_name;
    HANDLE mutex = CreateMutexW(nullptr, FALSE, reinterpret_cast<const wchar_t*>(mutexName.utf16()));
    if (mutex && GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(mutex);
        return true;
    }
    m_channel->mutex = mutex;
    return false;
}

void SingleInstance::listen()
{
    m_channel->server.listen(m_name);
}

bool SingleInstance::send(const QString& message, int timeoutMs) const
{
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(message.toUtf8() + '\n');
    // The pipe reports a finished write through the event loop (under Wine only
    // there), and waitForBytesWritten() fails when the write already finished:
    // serve events until nothing is left to write.
    const QDeadlineTimer deadline(timeoutMs);
    while (socket.bytesToWrite() > 0 && !deadline.hasExpired()) {
        if (!socket.waitForBytesWritten(10))
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
    }
    if (socket.bytesToWrite() > 0)
        return false;
    socket.disconnectFromServer();
    return true;
}

#else

namespace {

class Fd {
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    ~Fd() { reset(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }
    int release() { return std::exchange(m_fd, -1); }
    void reset(int fd = -1)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd;
};

bool fillAddress(const QString& path, sockaddr_un& address)
{
    address = {};
    address.sun_family = AF_UNIX;
    const QByteArray bytes = QFile::encodeName(path);
    if (bytes.size() >= qsizetype(sizeof address.sun_path))
        return false;
    std::copy(bytes.begin(), bytes.end(), address.sun_path);
    return true;
}

} // namespace

struct SingleInstance::Channel {
    QString path;
    Fd listener;
    std::unique_ptr<QSocketNotifier> accepting;
    struct Peer {
        Fd fd;
        std::unique_ptr<QSocketNotifier> notifier;
        QByteArray pending;
    };
    std::map<int, Peer> peers;
};

SingleInstance::SingleInstance(const QString& programFolder, QObject* parent)
    : QObject(parent), m_channel(std::make_unique<Channel>())
{
    m_name = QStringLiteral("velcrest-%1-%2").arg(::getuid()).arg(folderHash(programFolder));
    // The user's runtime folder (mode 0700); the socket name alone would be
    // reachable by any user in a shared temporary folder.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    m_channel->path = folder + u'/' + m_name;
}

SingleInstance::~SingleInstance()
{
    if (m_channel->listener.get() >= 0)
        ::unlink(QFile::encodeName(m_channel->path).constData());
}

bool SingleInstance::becomePrimary()
{
    if (send(kRaise, 500))
        return false;
    listen();
    return true;
}

bool SingleInstance::held() const
{
    // The instance that holds the channel accepts connections until it ends;
    // its socket goes with it (or refuses, when that instance crashed).
    sockaddr_un address;
    if (!fillAddress(m_channel->path, address))
        return false;
    Fd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    return fd.get() >= 0 && ::connect(fd.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
}

void SingleInstance::listen()
{
    // Nobody answered: a socket left by a crashed instance may still be there.
    // If listening fails anyway, behave as a first instance.
    sockaddr_un address;
    if (!fillAddress(m_channel->path, address))
        return;
    const QByteArray path = QFile::encodeName(m_channel->path);
    ::unlink(path.constData());
    Fd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (fd.get() < 0)
        return;
    const mode_t before = ::umask(0077);
    const bool bound = ::bind(fd.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::umask(before);
    if (!bound || ::listen(fd.get(), 8) != 0)
        return;
    m_channel->listener.reset(fd.release());
    m_channel->accepting = std::make_unique<QSocketNotifier>(m_channel->listener.get(), QSocketNotifier::Read);
    connect(m_channel->accepting.get(), &QSocketNotifier::activated, this, [this] {
        for (;;) {
            Fd peer(::accept4(m_channel->listener.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
            if (peer.get() < 0)
                return;
            // Only this user's processes may ask anything of the program.
            ucred cred{};
            socklen_t len = sizeof cred;
            if (::getsockopt(peer.get(), SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || cred.uid != ::getuid())
                continue;
            const int id = peer.get();
            Channel::Peer& p = m_channel->peers[id];
            p.fd.reset(peer.release());
            p.notifier = std::make_unique<QSocketNotifier>(id, QSocketNotifier::Read);
            connect(p.notifier.get(), &QSocketNotifier::activated, this, [this, id] {
                Channel::Peer& p = m_channel->peers[id];
                char buffer[1024];
                bool done = false;
                for (;;) {
                    const ssize_t n = ::read(id, buffer, sizeof buffer);
                    if (n > 0) {
                        p.pending.append(buffer, n);
                        continue;
                    }
                    done = n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
                    break;
                }
                for (qsizetype nl = p.pending.indexOf('\n'); nl >= 0; nl = p.pending.indexOf('\n')) {
                    const QByteArray line = p.pending.left(nl);
                    p.pending.remove(0, nl + 1);
                    if (line.size() <= kMaxLine)
                        received(line);
                }
                if (done || p.pending.size() > kMaxLine) {
                    p.notifier->setEnabled(false);
                    // Not from inside the notifier's own signal.
                    QMetaObject::invokeMethod(
                        this, [this, id] { m_channel->peers.erase(id); }, Qt::QueuedConnection);
                }
            });
        }
    });
}

bool SingleInstance::send(const QString& message, int timeoutMs) const
{
    sockaddr_un address;
    if (!fillAddress(m_channel->path, address))
        return false;
    Fd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (fd.get() < 0 || ::connect(fd.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        return false;
    const QByteArray bytes = message.toUtf8() + '\n';
    const QDeadlineTimer deadline(timeoutMs);
    qsizetype done = 0;
    while (done < bytes.size()) {
        pollfd p{fd.get(), POLLOUT, 0};
        if (::poll(&p, 1, int(deadline.remainingTime())) <= 0)
            return false;
        const ssize_t n = ::send(fd.get(), bytes.constData() + done, size_t(bytes.size() - done), MSG_NOSIGNAL);
        if (n < 0 && errno != EINTR)
            return false;
        done += n > 0 ? n : 0;
    }
    return true;
}

#endif

bool SingleInstance::takeOver(int waitMs)
{
    const QDeadlineTimer deadline(waitMs);
    while (held()) {
        if (deadline.hasExpired())
            return false;
        // Timers go on meanwhile; there is no window yet to serve.
        QEventLoop pause;
        QTimer::singleShot(50, &pause, &QEventLoop::quit);
        pause.exec(QEventLoop::ExcludeUserInputEvents);
    }
    listen();
    return true;
}

void SingleInstance::received(const QByteArray& bytes)
{
    const QString line = QString::fromUtf8(bytes).trimmed();
    if (line == kRaise)
        emit raiseRequested();
    else if (!line.isEmpty())
        emit messageReceived(line);
}

} // namespace velcrest
