/*
 * Lets the first instance for a user and program folder listen on a local socket, to which later
 * ones send their messages. Each message is one line on a connection of its own; onConnection()
 * turns it into a signal.
 */
#include "shell/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalSocket>

#include <unistd.h>

namespace velcrest {

// The leading control character is not white space, so trimmed() in onConnection() leaves it there
// to compare.
const QString SingleInstance::kRaise = QStringLiteral("\x01raise");

SingleInstance::SingleInstance(const QString& programFolder, QObject* parent) : QObject(parent)
{
    // The canonical path makes a folder reached through a symbolic link give the same name;
    // sixteen hex digits keep the socket name short.
    const QByteArray folderHash =
        QCryptographicHash::hash(QDir(programFolder).canonicalPath().toUtf8(), QCryptographicHash::Sha1)
            .toHex()
            .left(16);
    m_name = QStringLiteral("velcrest-%1-%2").arg(::getuid()).arg(QString::fromLatin1(folderHash));
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, &SingleInstance::onConnection);
}

bool SingleInstance::becomePrimary()
{
    // Asking comes before removeServer(), which would otherwise take the socket away from a
    // running instance. A success has already raised the other window.
    if (send(kRaise, 500))
        return false;
    // Nobody answered: a socket left by a crashed instance may still be there.
    QLocalServer::removeServer(m_name);
    // If listening fails anyway, behave as a first instance.
    m_server.listen(m_name);
    return true;
}

bool SingleInstance::send(const QString& message, int timeoutMs) const
{
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(message.toUtf8() + '\n');
    // Waits here because a second instance may leave before an event loop could write the bytes.
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    socket.disconnectFromServer();
    return true;
}

void SingleInstance::onConnection()
{
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // One readyRead may bring several lines or part of one; a part stays buffered until
            // its newline arrives.
            while (socket->canReadLine()) {
                // A message is one short line; anything longer is not ours.
                const QString line = QString::fromUtf8(socket->readLine(4096)).trimmed();
                if (line == kRaise)
                    emit raiseRequested();
                else if (!line.isEmpty())
                    emit messageReceived(line);
            }
            if (socket->bytesAvailable() > 4096)
                socket->abort();
        });
    }
}

} // namespace velcrest
