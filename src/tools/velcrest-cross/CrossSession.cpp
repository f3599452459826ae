/*
 * Carries bytes between the master end of a pseudo-terminal and the virtual crosses, straight
 * through m_direct or across m_line when a faulty line is set. Under run's event loop, readInput
 * feeds what arrives and sends the replies due, while m_arrivals wakes for those the faulty line
 * holds back. writeOut saves the report and bitmaps after a quiet spell and once more at the end.
 */
#include "CrossSession.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QSaveFile>
#include <QSocketNotifier>
#include <QTextStream>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace velcrest::cross {
namespace {

// One write may take only part: if 8 of 12 bytes go out, done is 8 and the next round sends 4. An
// interrupted call is repeated; any other failure gives up, possibly with part of the reply sent.
bool writeAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

} // namespace

void FrameTeller::frameSeen(const link::VirtualCross::FrameSeen& frame)
{
    m_lines += (frame.taken ? "taken " : "ignored ") + frame.label.toUtf8() + '\n';
}

void FrameTeller::print()
{
    if (m_lines.isEmpty())
        return;
    // stdout is buffered when it is a pipe, so without the flush a waiting reader would not see
    // the lines yet.
    std::fwrite(m_lines.constData(), 1, size_t(m_lines.size()), stdout);
    std::fflush(stdout);
    m_lines.clear();
}

// Keeps a reference to settings, which must outlive the session. m_capture only gets its name
// here; openCapture opens it.
CrossSession::CrossSession(const Settings& settings, int master, QTextStream& err)
    : m_settings(settings), m_master(master), m_err(err), m_direct(settings.crosses),
      m_capture(settings.capturePath.value_or(QString()))
{
    if (settings.line)
        m_line = std::make_unique<link::RadioLine>(*settings.line);
    if (settings.tellFrames)
        m_direct.setFrameListener(&m_teller);
    // Each start() begins the wait anew: input at 0 and 300 ms leads to one writeOut at 800 ms.
    m_quiet.setSingleShot(true);
    m_quiet.setInterval(500);
    QObject::connect(&m_quiet, &QTimer::timeout, [this] { (void)writeOut(); });

    // Replies on the faulty line arrive when it says, late ones included.
    m_clock.start();
    m_arrivals.setSingleShot(true);
    m_arrivals.setTimerType(Qt::PreciseTimer);
    // Uses m_line unchecked: only scheduleArrivals starts this timer, and it is called only with a
    // faulty line.
    QObject::connect(&m_arrivals, &QTimer::timeout, [this] {
        answer(m_line->receive(m_clock.elapsed()));
        scheduleArrivals();
    });
}

bool CrossSession::openCapture()
{
    if (m_settings.capturePath && !m_capture.open(QIODevice::WriteOnly | QIODevice::Append)) {
        m_err << "velcrest-cross: cannot write " << m_capture.fileName() << Qt::endl;
        return false;
    }
    return true;
}

bool CrossSession::run(QCoreApplication& app, int stopFd)
{
    QSocketNotifier input(m_master, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [this] { readInput(); });
    QSocketNotifier stop(stopFd, QSocketNotifier::Read);
    QObject::connect(&stop, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
    app.exec();
    return writeOut();
}

// A failed report does not keep the bitmaps from being tried; either failure makes the result
// false.
bool CrossSession::writeOut()
{
    bool ok = true;
    const link::VirtualCross& cross = m_line ? m_line->cross() : m_direct;
    if (!m_settings.reportPath.isEmpty()) {
        // Replaces the report only on commit, so a reader never meets a half-written one while the
        // program runs.
        QSaveFile f(m_settings.reportPath);
        const QJsonObject report = m_line ? m_line->report() : cross.report();
        if (!f.open(QIODevice::WriteOnly) || f.write(QJsonDocument(report).toJson()) < 0 || !f.commit()) {
            m_err << "velcrest-cross: cannot write " << m_settings.reportPath << Qt::endl;
            ok = false;
        }
    }
    if (!m_settings.bitmapsDir.isEmpty()) {
        if (const auto written = cross.writeBitmaps(m_settings.bitmapsDir); !written.ok()) {
            m_err << "velcrest-cross: " << written.message() << Qt::endl;
            ok = false;
        }
    }
    return ok;
}

void CrossSession::answer(const QByteArray& reply)
{
    if (!reply.isEmpty() && !writeAll(m_master, reply))
        m_err << "velcrest-cross: cannot answer: " << strerror(errno) << Qt::endl;
}

// Due at 1500 with the clock at 1200 means a wait of 300 ms; an overdue reply waits 0. The upper
// bound keeps the value within int, and the timer's handler schedules again after it fires.
void CrossSession::scheduleArrivals()
{
    const qint64 next = m_line->nextArrivalMs();
    if (next >= 0)
        m_arrivals.start(int(qBound(qint64(0), next - m_clock.elapsed(), qint64(600000))));
}

// Reads until nothing is left, which relies on the master being non-blocking; otherwise the last
// read would hold up the event loop.
void CrossSession::readInput()
{
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(m_master, buf, sizeof buf);
        if (n > 0) {
            if (m_capture.isOpen()) {
                m_capture.write(buf, n);
                m_capture.flush();
            }
            if (m_line) {
                // Each byte gets its own send time, as the faulty line works byte by byte.
                for (ssize_t i = 0; i < n; ++i)
                    m_line->send(std::uint8_t(buf[i]), m_clock.elapsed());
                answer(m_line->receive(m_clock.elapsed()));
                scheduleArrivals();
            } else {
                answer(m_direct.feed(QByteArray(buf, n)));
                // Told once answered, so that whoever reads it finds the answer on the line.
                m_teller.print();
            }
            if (!m_settings.reportPath.isEmpty() || !m_settings.bitmapsDir.isEmpty())
                m_quiet.start();
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        break; // EAGAIN, or EIO while nobody has the port open
    }
}

} // namespace velcrest::cross
