#pragma once

#include <QObject>
#include <QString>
#include <memory>

namespace velcrest {

// One running instance per program folder and user. The first instance
// listens on a local socket that only the same user may reach; a later
// start asks it to come to the front, and other processes can send it the
// copy-data commands ("ProgramShow", "CurrenShow<n>", "HistoryShow").
// On Linux the socket is a plain Unix socket watched by the event loop, so
// that the program does not load the network module at start.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(const QString& programFolder, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this process is the first instance (it then listens). When
    // another instance runs, it is asked to raise its window.
    [[nodiscard]] bool becomePrimary();

    // For the program restarted by the instance it replaces: waits, serving
    // timers, until that instance lets the channel go, then listens in its
    // place. False when `waitMs` passed first: the program then runs without
    // the channel, and a later start may open a second instance.
    [[nodiscard]] bool takeOver(int waitMs);

    // Sends one message to the running instance; false when none answers.
    [[nodiscard]] bool send(const QString& message, int timeoutMs = 2000) const;

    QString serverName() const { return m_name; }

    static const QString kRaise;

signals:
    void raiseRequested();
    void messageReceived(const QString& message);

private:
    void received(const QByteArray& line);
    // Listens as the first instance (after a failure, runs as one without listening).
    void listen();
    // Whether another instance holds the channel.
    bool held() const;

    struct Channel;
    QString m_name;
    std::unique_ptr<Channel> m_channel;
};

} // namespace velcrest
