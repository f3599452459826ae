#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace velcrest::upgrade {

// The lines of the traffic monitor: one per upgrade block frame, made of
// random numbers so that the screen shows activity and never the firmware.
class TrafficLog {
public:
    static constexpr int kFirmwareLineLimit = 2000;
    static constexpr int kAnimationLineLimit = 100;
    static constexpr int kOverSize = 2048;
    static inline const QString kMarker = QStringLiteral("Send===>> ");

    TrafficLog();

    // A firmware block frame of frameBytes bytes. True when the frame is
    // 2048 bytes or longer (the monitor then warns).
    bool firmwareFrame(int frameBytes);
    // An animation block frame: a line of 0..99 random items.
    void animationFrame();

    const QStringList& lines() const { return m_lines; }
    // The source of randomness: a number in 0..bound-1. Tests may pin it.
    void setRandom(std::function<int(int)> random) { m_random = std::move(random); }

private:
    QString randomLine(int items);
    QStringList m_lines;
    std::function<int(int)> m_random;
};

} // namespace velcrest::upgrade
