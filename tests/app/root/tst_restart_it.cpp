// The program as an enrolment restarts it: started with "Restar" while the
// program that started it still holds the single-instance channel. Once that
// one has gone, a later start must bring the restarted program forward
// rather than open a second one.
#include "TempProgramFolder.h"
#include "app/root/SingleInstance.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#ifndef Q_OS_WIN
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#endif

using namespace velcrest;

class TestRestart : public QObject {
    Q_OBJECT
private slots:
    void aLaterStartRaisesTheRestartedProgram()
    {
#ifdef Q_OS_WIN
        QSKIP("the channel is a named pipe and a mutex here: the installed program's start test covers it");
#else
        // Sockets of this test only.
        QTemporaryDir runtime;
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_RUNTIME_DIR", runtime.path());
        env.insert("QT_QPA_PLATFORM", "offscreen");
        test::TempProgramFolder dir;
        const QString program = qEnvironmentVariable("VELCREST_BIN") + "/velcrest";

        // The closing program: it holds the channel until the restarted one has looked.
        const QByteArray path = QFile::encodeName(runtime.filePath(SingleInstance(dir.path()).serverName()));
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        QVERIFY(size_t(path.size()) < sizeof address.sun_path);
        std::copy(path.begin(), path.end(), address.sun_path);
        const int closing = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        QVERIFY(::bind(closing, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0);
        QVERIFY(::listen(closing, 8) == 0);
        QProcess restarted;
        restarted.setProcessEnvironment(env);
        restarted.start(program, {"--program-folder", dir.path(), "--no-splash", "Restar"});
        QVERIFY(restarted.waitForStarted());
        pollfd looked{closing, POLLIN, 0};
        const bool seen = ::poll(&looked, 1, 30000) == 1;
        // Gone as a program's channel goes when it ends.
        ::unlink(path.constData());
        ::close(closing);
        QVERIFY(seen);
        // The restarted program listens in its place (a start while neither
        // listens would race it for the channel, as two first starts do).
        const auto listening = [&] {
            const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            const bool ok = ::connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
            ::close(probe);
            return ok;
        };
        QTRY_VERIFY_WITH_TIMEOUT(listening(), 30000);

        QProcess later;
        later.setProcessEnvironment(env);
        later.start(program, {"--program-folder", dir.path(), "--no-splash"});
        const bool ended = later.waitForFinished(30000);
        if (!ended)
            later.kill();
        restarted.kill();
        restarted.waitForFinished();
        later.waitForFinished();
        QVERIFY2(ended, "the later start opened a second program");
        QCOMPARE(later.exitCode(), 0);
#endif
    }
};

QTEST_GUILESS_MAIN(TestRestart)
#include "tst_restart_it.moc"
