// velcrest-cross: one or more crosses on a pseudo-terminal, for trying the
// program without hardware and for the integration tests.
#include "sim/VirtualCross.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QSaveFile>
#include <QSocketNotifier>
#include <QTextStream>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

using velcrest::link::VirtualCross;

namespace {

int g_signalPipe[2] = {-1, -1};

void onSignal(int)
{
    const char c = 1;
    [[maybe_unused]] const auto n = ::write(g_signalPipe[1], &c, 1);
}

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
    parser.addOptions(
        {linkOpt, serialOpt, reportOpt, bitmapsOpt, versionOpt, silentOpt, failOpt, wrongOpt, noiseOpt, floodOpt});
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

    VirtualCross cross(options);
    const QString reportPath = parser.value(reportOpt);
    const QString bitmaps = parser.value(bitmapsOpt);
    // What the cross holds goes out whenever the line has been quiet a moment,
    // so it can be looked at while the program still runs, and at the end.
    const auto writeOut = [&] {
        bool ok = true;
        if (!reportPath.isEmpty()) {
            QSaveFile f(reportPath);
            if (!f.open(QIODevice::WriteOnly) || f.write(QJsonDocument(cross.report()).toJson()) < 0 || !f.commit()) {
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

    QSocketNotifier input(master, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buf[4096];
        for (;;) {
            const ssize_t n = ::read(master, buf, sizeof buf);
            if (n > 0) {
                const QByteArray reply = cross.feed(QByteArray(buf, n));
                if (!reply.isEmpty() && !writeAll(master, reply))
                    err << "velcrest-cross: cannot answer: " << strerror(errno) << Qt::endl;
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
