// velcrest-cross: one or more crosses on a pseudo-terminal, for trying the
// program without hardware and for the integration tests.
#include "sim/RadioLine.h"
#include "sim/VirtualCross.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QSaveFile>
#include <QSocketNotifier>
#include <QTextStream>
#include <QTimer>

#include <cerrno>
#include <memory>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

using velcrest::link::LineFaults;
using velcrest::link::RadioLine;
using velcrest::link::VirtualCross;

namespace {

int g_signalPipe[2] = {-1, -1};

void onSignal(int)
{
    const char c = 1;
    [[maybe_unused]] const auto n = ::write(g_signalPipe[1], &c, 1);
}

// What became of each frame, for a test that waits on it rather than on a time.
class FrameTeller : public VirtualCross::FrameListener {
public:
    void frameSeen(const VirtualCross::FrameSeen& frame) override
    {
        m_lines += (frame.taken ? "taken " : "ignored ") + frame.label.toUtf8() + '\n';
    }
    void print()
    {
        if (m_lines.isEmpty())
            return;
        std::fwrite(m_lines.constData(), 1, size_t(m_lines.size()), stdout);
        std::fflush(stdout);
        m_lines.clear();
    }

private:
    QByteArray m_lines;
};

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

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("velcrest-cross"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VELCREST_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Plays one or more LED crosses on a pseudo-terminal. Prints the device path on the first line, "
                       "then answers the program until SIGINT or SIGTERM."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption linkOpt(QStringLiteral("link"),
                                     QStringLiteral("Also make a symbolic link PATH to the device."),
                                     QStringLiteral("PATH"));
    const QCommandLineOption serialOpt(
        QStringLiteral("serial"),
        QStringLiteral("Answer as the cross with this serial number (repeatable; default LD010-0006)."),
        QStringLiteral("SERIAL"));
    const QCommandLineOption reportOpt(
        QStringLiteral("report"), QStringLiteral("Write what was received as JSON when the line is quiet and on exit."),
        QStringLiteral("FILE.json"));
    const QCommandLineOption captureOpt(QStringLiteral("capture"),
                                        QStringLiteral("Append every byte received, as it came, to FILE."),
                                        QStringLiteral("FILE"));
    const QCommandLineOption bitmapsOpt(
        QStringLiteral("bitmaps"),
        QStringLiteral("Write each received text bitmap as PNG when the line is quiet and on exit."),
        QStringLiteral("DIR"));
    const QCommandLineOption versionOpt(
        QStringLiteral("firmware-version"),
        QStringLiteral("Version the cross reports: YYMMDD[.B] (default 200415.0, a 6.3.00 build)."),
        QStringLiteral("VERSION"), QStringLiteral("200415.0"));
    const QCommandLineOption silentOpt(QStringLiteral("silent"), QStringLiteral("Never answer."));
    const QCommandLineOption failOpt(QStringLiteral("fail-frames"), QStringLiteral("Ignore the first N frames."),
                                     QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption wrongOpt(QStringLiteral("wrong-ack"), QStringLiteral("Answer with wrong bytes."));
    const QCommandLineOption noiseOpt(QStringLiteral("noise"), QStringLiteral("Send stray bytes before each answer."));
    const QCommandLineOption floodOpt(QStringLiteral("flood"), QStringLiteral("Answer with 12 or more bytes."));
    const QCommandLineOption seedOpt(
        QStringLiteral("seed"),
        QStringLiteral("Put faults on the line, drawn from this seed: the same seed and the same sends meet the same "
                       "faults. Each fault goes into the report with the frame it hit."),
        QStringLiteral("S"));
    const QCommandLineOption faultsOpt(
        QStringLiteral("faults"),
        QStringLiteral("How often each fault happens, KEY=RATE,... (per byte sent: lost-bytes, flipped-bytes, "
                       "dead-line; per reply: lost-replies, late-replies, just-in-time, duplicated-replies; per reply "
                       "byte: garbled-replies; spans in ms: %1).")
            .arg(QStringLiteral("dead-min-ms, dead-max-ms, late-percent, just-in-time-ms, duplicate-max-ms")),
        QStringLiteral("KEY=RATE,..."));
    const QCommandLineOption ackWaitOpt(
        QStringLiteral("ack-wait"),
        QStringLiteral("How long the sender waits for a one-byte answer, in ms (default 5000; velcrest-send "
                       "--ack-timeout): late and just-in-time answers are placed against it."),
        QStringLiteral("MS"), QStringLiteral("5000"));
    const QCommandLineOption tellOpt(
        QStringLiteral("tell-frames"),
        QStringLiteral("After the device path, print one line per frame once it is dealt with: \"taken LABEL\" "
                       "(acted on, and answered where it answers) or \"ignored LABEL\". Not with --seed."));
    parser.addOptions({linkOpt, serialOpt, reportOpt, captureOpt, bitmapsOpt, versionOpt, silentOpt, failOpt, wrongOpt,
                       noiseOpt, floodOpt, seedOpt, faultsOpt, ackWaitOpt, tellOpt});
    parser.process(app);

    QTextStream err(stderr);
    VirtualCross::Options options;
    options.serials = parser.values(serialOpt);
    for (const QString& s : options.serials) {
        if (s.size() != 10) {
            err << "velcrest-cross: a serial number has 10 characters: " << s << Qt::endl;
            return 2;
        }
    }
    if (!VirtualCross::parseVersion(parser.value(versionOpt), options.version)) {
        err << "velcrest-cross: --firmware-version wants YYMMDD[.B], e.g. 200415.0" << Qt::endl;
        return 2;
    }
    bool ok = false;
    options.failFrames = parser.value(failOpt).toInt(&ok);
    if (!ok || options.failFrames < 0) {
        err << "velcrest-cross: --fail-frames wants a number" << Qt::endl;
        return 2;
    }
    options.silent = parser.isSet(silentOpt);
    options.wrongAck = parser.isSet(wrongOpt);
    options.noise = parser.isSet(noiseOpt);
    options.flood = parser.isSet(floodOpt);

    // The faulty line, when asked for: the crosses then sit at its far end.
    std::unique_ptr<RadioLine> line;
    if (parser.isSet(tellOpt) && (parser.isSet(seedOpt) || parser.isSet(faultsOpt))) {
        err << "velcrest-cross: --tell-frames goes without a faulty line (--seed, --faults)" << Qt::endl;
        return 2;
    }
    if (parser.isSet(seedOpt) || parser.isSet(faultsOpt)) {
        RadioLine::Options lo;
        lo.crosses = options;
        lo.bytesPerSecond = 0; // the pseudo-terminal's own pace
        lo.seed = parser.value(seedOpt).toULongLong(&ok);
        if (parser.isSet(seedOpt) && !ok) {
            err << "velcrest-cross: --seed wants a number" << Qt::endl;
            return 2;
        }
        QString why;
        const auto faults = LineFaults::parse(parser.value(faultsOpt), &why);
        if (!faults) {
            err << "velcrest-cross: --faults: " << why << Qt::endl;
            return 2;
        }
        lo.faults = *faults;
        lo.waits.ackMs = parser.value(ackWaitOpt).toInt(&ok);
        if (!ok || lo.waits.ackMs < 1 || lo.waits.ackMs > 60000) {
            err << "velcrest-cross: --ack-wait wants milliseconds, 1 to 60000" << Qt::endl;
            return 2;
        }
        line = std::make_unique<RadioLine>(lo);
    }

    int master = -1;
    int slave = -1;
    char name[256] = {};
    if (::openpty(&master, &slave, name, nullptr, nullptr) != 0) {
        err << "velcrest-cross: cannot open a pseudo-terminal: " << strerror(errno) << Qt::endl;
        return 1;
    }
    // Raw bytes both ways until the program sets its own line settings. The
    // slave end stays open here so that the line survives the program's
    // closing the port between exchanges.
    termios tio{};
    if (::tcgetattr(slave, &tio) == 0) {
        ::cfmakeraw(&tio);
        ::cfsetspeed(&tio, B9600);
        ::tcsetattr(slave, TCSANOW, &tio);
    }
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);

    const QString device = QString::fromLocal8Bit(name);
    const QString linkPath = parser.value(linkOpt);
    if (!linkPath.isEmpty()) {
        QFile::remove(linkPath);
        if (!QFile::link(device, linkPath)) {
            err << "velcrest-cross: cannot create the link " << linkPath << Qt::endl;
            return 1;
        }
    }
    std::printf("%s\n", name);
    std::fflush(stdout);

    if (::pipe(g_signalPipe) != 0)
        return 1;
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    ::sigemptyset(&sa.sa_mask);
    ::sigaction(SIGINT, &sa, nullptr);
    ::sigaction(SIGTERM, &sa, nullptr);

    VirtualCross direct(options);
    FrameTeller teller;
    if (parser.isSet(tellOpt))
        direct.setFrameListener(&teller);
    const VirtualCross& cross = line ? line->cross() : direct;
    const QString reportPath = parser.value(reportOpt);
    const QString bitmaps = parser.value(bitmapsOpt);
    // What the cross holds goes out whenever the line has been quiet a moment,
    // so it can be looked at while the program still runs, and at the end.
    const auto writeOut = [&] {
        bool ok = true;
        if (!reportPath.isEmpty()) {
            QSaveFile f(reportPath);
            const QJsonObject report = line ? line->report() : cross.report();
            if (!f.open(QIODevice::WriteOnly) || f.write(QJsonDocument(report).toJson()) < 0 || !f.commit()) {
                err << "velcrest-cross: cannot write " << reportPath << Qt::endl;
                ok = false;
            }
        }
        QString error;
        if (!bitmaps.isEmpty() && !cross.writeBitmaps(bitmaps, &error)) {
            err << "velcrest-cross: " << error << Qt::endl;
            ok = false;
        }
        return ok;
    };
    QTimer quiet;
    quiet.setSingleShot(true);
    quiet.setInterval(500);
    QObject::connect(&quiet, &QTimer::timeout, [&] { writeOut(); });

    // Replies on the faulty line arrive when it says, late ones included.
    QElapsedTimer clock;
    clock.start();
    QTimer arrivals;
    arrivals.setSingleShot(true);
    arrivals.setTimerType(Qt::PreciseTimer);
    const auto answer = [&](const QByteArray& reply) {
        if (!reply.isEmpty() && !writeAll(master, reply))
            err << "velcrest-cross: cannot answer: " << strerror(errno) << Qt::endl;
    };
    const auto scheduleArrivals = [&] {
        const qint64 next = line->nextArrivalMs();
        if (next >= 0)
            arrivals.start(int(qBound(qint64(0), next - clock.elapsed(), qint64(600000))));
    };
    QObject::connect(&arrivals, &QTimer::timeout, [&] {
        answer(line->receive(clock.elapsed()));
        scheduleArrivals();
    });

    QFile capture(parser.value(captureOpt));
    if (parser.isSet(captureOpt) && !capture.open(QIODevice::WriteOnly | QIODevice::Append)) {
        err << "velcrest-cross: cannot write " << capture.fileName() << Qt::endl;
        return 1;
    }

    QSocketNotifier input(master, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buf[4096];
        for (;;) {
            const ssize_t n = ::read(master, buf, sizeof buf);
            if (n > 0) {
                if (capture.isOpen()) {
                    capture.write(buf, n);
                    capture.flush();
                }
                if (line) {
                    for (ssize_t i = 0; i < n; ++i)
                        line->send(std::uint8_t(buf[i]), clock.elapsed());
                    answer(line->receive(clock.elapsed()));
                    scheduleArrivals();
                } else {
                    answer(direct.feed(QByteArray(buf, n)));
                    // Told once answered, so that whoever reads it finds the answer on the line.
                    teller.print();
                }
                if (!reportPath.isEmpty() || !bitmaps.isEmpty())
                    quiet.start();
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            break; // EAGAIN, or EIO while nobody has the port open
        }
    });
    QSocketNotifier stop(g_signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&stop, &QSocketNotifier::activated, &app, &QCoreApplication::quit);

    app.exec();

    const int status = writeOut() ? 0 : 1;
    if (!linkPath.isEmpty())
        QFile::remove(linkPath);
    ::close(slave);
    ::close(master);
    return status;
}
