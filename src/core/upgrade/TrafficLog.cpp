/*
 * Appends one line of random hex pairs for each frame reported and empties the whole list once it
 * passes the limit of that kind of frame.
 */
#include "core/upgrade/TrafficLog.h"

#include <QRandomGenerator>

namespace velcrest::upgrade {

TrafficLog::TrafficLog() : m_random([](int bound) { return int(QRandomGenerator::global()->bounded(bound)); }) {}

QString TrafficLog::randomLine(int items)
{
    QString line = kMarker;
    line.reserve(kMarker.size() + 3 * items);
    for (int i = 0; i < items; ++i)
        line += u' ' + QStringLiteral("%1").arg(m_random(256) & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
    return line;
}

bool TrafficLog::firmwareFrame(int frameBytes)
{
    const bool over = frameBytes >= kOverSize;
    m_lines.append(randomLine(qMax(0, frameBytes)));
    // The line just added goes too: the 2001st leaves the list empty.
    if (m_lines.size() > kFirmwareLineLimit)
        m_lines.clear();
    return over;
}

void TrafficLog::animationFrame()
{
    m_lines.append(randomLine(m_random(100)));
    if (m_lines.size() > kAnimationLineLimit)
        m_lines.clear();
}

} // namespace velcrest::upgrade
