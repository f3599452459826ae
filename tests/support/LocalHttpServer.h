#pragma once

// An HTTP server on 127.0.0.1 for the calendar address tests, in a thread of
// its own so that a program the test waits for can fetch from it. Paths:
// /NAME.ics the calendar given, /missing 404, /page an HTML page, /big a body
// larger than any calendar, /loop a redirect to itself, /silent no answer.
#include <QByteArray>
#include <QEventLoop>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <future>
#include <memory>

namespace velcrest::test {

class LocalHttpServer {
public:
    explicit LocalHttpServer(QByteArray calendar) : m_calendar(std::move(calendar))
    {
        std::promise<quint16> port;
        std::future<quint16> ready = port.get_future();
        m_thread.reset(QThread::create([this, &port] { serve(port); }));
        m_thread->start();
        m_port = ready.get();
    }
    ~LocalHttpServer()
    {
        m_thread->quit();
        m_thread->wait();
    }
    QString address(const QString& path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path); }

private:
    void serve(std::promise<quint16>& port)
    {
        QTcpServer server;
        server.listen(QHostAddress::LocalHost);
        QObject::connect(&server, &QTcpServer::newConnection, &server, [this, &server] {
            while (QTcpSocket* s = server.nextPendingConnection()) {
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] { answer(s); });
                QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
        QEventLoop loop; // ended by the thread's quit()
        port.set_value(server.serverPort());
        loop.exec();
    }
    void answer(QTcpSocket* s)
    {
        const QByteArray request = s->readAll();
        const QByteArray path = request.mid(4, request.indexOf(' ', 4) - 4);
        QByteArray status = "200 OK", type = "text/calendar", body, extra;
        if (path.endsWith(".ics")) {
            body = m_calendar;
        } else if (path == "/missing") {
            status = "404 Not Found";
            body = "not here";
        } else if (path == "/page") {
            type = "text/html";
            body = "<html><body>Pharmacies de garde</body></html>";
        } else if (path == "/big") {
            body = QByteArray(6 * 1024 * 1024, 'x');
        } else if (path == "/loop") {
            status = "302 Found";
            extra = "Location: /loop\r\n";
        } else {
            return; // /silent: never a word
        }
        s->write("HTTP/1.1 " + status + "\r\nContent-Type: " + type + "\r\nContent-Length: " +
                 QByteArray::number(body.size()) + "\r\n" + extra + "Connection: close\r\n\r\n" + body);
        s->disconnectFromHost();
    }
    QByteArray m_calendar;
    quint16 m_port = 0;
    std::unique_ptr<QThread> m_thread;
};

} // namespace velcrest::test
