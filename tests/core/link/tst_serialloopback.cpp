// The platform's serial transport on a real port whose output comes back as
// input (a loop-back plug, or under Wine a COM port on a pseudo-terminal that
// echoes). VELCREST_LOOPBACK_PORT names the port; without it the exchange is skipped.
#include "core/link/SystemSerialTransport.h"

#include <QtTest>

using namespace velcrest::link;

class TestSerialLoopback : public QObject {
    Q_OBJECT

    // Polls until n bytes came back or two seconds passed.
    static QByteArray readBack(Transport& port, qint64 n)
    {
        QByteArray got;
        QElapsedTimer t;
        t.start();
        while (got.size() < n && t.elapsed() < 2000) {
            const auto part =
                port.bytesAvailable() > 0 ? port.read(n - got.size()) : TransportRead::failure(TransportStatus::Closed);
            if (part.ok() && !part->isEmpty())
                got += part.value();
            else
                QTest::qWait(5);
        }
        return got;
    }

private slots:
    void missingPortIsNotFound()
    {
        SystemSerialTransport port;
#ifdef Q_OS_WIN
        const QString absent = QStringLiteral("COM97");
#else
        const QString absent = QStringLiteral("/dev/velcrest-no-such-port");
#endif
        const TransportResult opened = port.open(absent);
        QCOMPARE(opened.error(), TransportStatus::NotFound);
        QVERIFY(!port.isOpen());
        QVERIFY(!opened.message().isEmpty());
        QCOMPARE(port.open(QString()).error(), TransportStatus::NotFound);
        QCOMPARE(port.writeByte(0x55).error(), TransportStatus::Closed);
        QCOMPARE(port.bytesAvailable(), 0);
    }

#ifdef Q_OS_WIN
    void devicePaths_data()
    {
        QTest::addColumn<QString>("device");
        QTest::addColumn<QString>("path");
        QTest::newRow("com1") << "com1"
                              << "\\\\.\\COM1";
        QTest::newRow("COM12") << "COM12"
                               << "\\\\.\\COM12";
        QTest::newRow("already a device path") << "\\\\.\\COM3"
                                               << "\\\\.\\COM3";
        QTest::newRow("a path of the settings") << " COM4 "
                                                << "\\\\.\\COM4";
    }
    void devicePaths()
    {
        QFETCH(QString, device);
        QFETCH(QString, path);
        QCOMPARE(Win32SerialTransport::devicePath(device), path);
    }
#endif

    void everyByteComesBack()
    {
        const QString device = qEnvironmentVariable("VELCREST_LOOPBACK_PORT");
        if (device.isEmpty())
            QSKIP("no loop-back port (VELCREST_LOOPBACK_PORT)");
        SystemSerialTransport port;
        QCOMPARE(port.open(device).error(), TransportStatus::Ok);
        QCOMPARE(port.configure().error(), TransportStatus::Ok);
        QCOMPARE(port.purge(Transport::Purge::Both).error(), TransportStatus::Ok);

        QByteArray all;
        for (int b = 0; b < 256; ++b)
            all.append(char(b));
        for (char c : all)
            QCOMPARE(port.writeByte(std::uint8_t(c)).error(), TransportStatus::Ok);
        QCOMPARE(port.drain().error(), TransportStatus::Ok);
        QCOMPARE(readBack(port, all.size()), all);

        // What arrived but was not read is gone after a purge of the input.
        QCOMPARE(port.writeByte(0xA5).error(), TransportStatus::Ok);
        QCOMPARE(port.drain().error(), TransportStatus::Ok);
        QTRY_VERIFY_WITH_TIMEOUT(port.bytesAvailable() > 0, 2000);
        QCOMPARE(port.purge(Transport::Purge::Receive).error(), TransportStatus::Ok);
        QCOMPARE(port.bytesAvailable(), 0);

        // Closed and opened again, the port works as before.
        port.close();
        QVERIFY(!port.isOpen());
        QCOMPARE(port.open(device).error(), TransportStatus::Ok);
        QCOMPARE(port.configure().error(), TransportStatus::Ok);
        QCOMPARE(port.writeByte(0x3C).error(), TransportStatus::Ok);
        QCOMPARE(readBack(port, 1), QByteArray(1, char(0x3C)));
    }
};

QTEST_GUILESS_MAIN(TestSerialLoopback)
#include "tst_serialloopback.moc"
