#pragma once

#include <QDateTime>
#include <QElapsedTimer>
#include <QtGlobal>

namespace velcrest {

// The time the preview runs on: a tick count for pauses and the local date
// and time that the clock items show.
class PreviewClock {
public:
    virtual ~PreviewClock() = default;
    virtual qint64 tickCount() const = 0; // milliseconds
    virtual QDateTime localNow() const = 0;
};

class SystemPreviewClock : public PreviewClock {
public:
    SystemPreviewClock() { m_started.start(); }
    qint64 tickCount() const override { return m_started.elapsed(); }
    QDateTime localNow() const override { return QDateTime::currentDateTime(); }

private:
    QElapsedTimer m_started;
};

// Moves only when told to; for stepping the preview frame by frame.
class ManualPreviewClock : public PreviewClock {
public:
    explicit ManualPreviewClock(QDateTime start = QDateTime(QDate(2026, 1, 1), QTime(12, 30))) : m_start(start) {}
    qint64 tickCount() const override { return m_ms; }
    QDateTime localNow() const override { return m_start.addMSecs(m_ms); }
    void advance(qint64 ms) { m_ms += ms; }
    void setTickCount(qint64 ms) { m_ms = ms; }
    void setLocalStart(const QDateTime& start) { m_start = start; }

private:
    QDateTime m_start;
    qint64 m_ms = 0;
};

} // namespace velcrest
