#pragma once

#include "CommandLine.h"

#include "sim/RadioLine.h"
#include "sim/VirtualCross.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <memory>

class QCoreApplication;
class QTextStream;

namespace velcrest::cross {

// What became of each frame, for a test that waits on it rather than on a time.
class FrameTeller : public link::VirtualCross::FrameListener {
public:
    void frameSeen(const link::VirtualCross::FrameSeen& frame) override;
    void print();

private:
    QByteArray m_lines;
};

// The crosses answering on the master end of the pseudo-terminal, directly or
// across the faulty line, until the application quits.
class CrossSession {
public:
    CrossSession(const Settings& settings, int master, QTextStream& err);

    [[nodiscard]] bool openCapture();
    // Runs until the stop file descriptor becomes readable; then writes out
    // what the crosses hold. False when that could not be written.
    [[nodiscard]] bool run(QCoreApplication& app, int stopFd);

private:
    // What the cross holds goes out whenever the line has been quiet a moment,
    // so it can be looked at while the program still runs, and at the end.
    bool writeOut();
    void answer(const QByteArray& reply);
    void scheduleArrivals();
    void readInput();

    const Settings& m_settings;
    const int m_master;
    QTextStream& m_err;
    link::VirtualCross m_direct;
    std::unique_ptr<link::RadioLine> m_line;
    FrameTeller m_teller;
    QTimer m_quiet;
    QElapsedTimer m_clock;
    QTimer m_arrivals;
    QFile m_capture;
};

} // namespace velcrest::cross
