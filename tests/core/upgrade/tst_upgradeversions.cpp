// Version names, the compatibility decision, block bodies, progress and the traffic lines.
#include "core/link/FrameCodec.h"
#include "core/program/DeviceImage.h"
#include "core/upgrade/DeviceUpgrade.h"
#include "core/upgrade/TrafficLog.h"
#include "core/upgrade/Versions.h"

#include <QtTest>

using namespace velcrest;
using namespace velcrest::upgrade;

// The tables pin exact values on both sides of a boundary where there is one, so a changed table
// or rounding shows up as a failed row.
class TestUpgradeVersions : public QObject {
    Q_OBJECT
private slots:
    void names_data()
    {
        QTest::addColumn<double>("version");
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QString>("name");
        const QString ld = QStringLiteral("LD010-0006");
        // One step apart, 140711 yields the bare name and 140712 the name followed by the number.
        QTest::newRow("oldest") << 140711.0 << ld << "5.0.53";
        QTest::newRow("first dated") << 140712.0 << ld << "5.0.53 140712";
        QTest::newRow("150605") << 150605.0 << ld << "5.0.53 150605";
        // 150606 is a 6 between two 5.0.53 neighbours, 150605 and 150607, so a single threshold
        // between 5 and 6 cannot replace the lookup.
        QTest::newRow("150606 alone") << 150606.0 << ld << "6.0.00 150606";
        QTest::newRow("150607 back to 5") << 150607.0 << ld << "5.0.53 150607";
        QTest::newRow("150613") << 150613.0 << ld << "5.0.55 150613";
        // The fraction is cut off, not rounded: rounding 160101.7 would give 160102.
        QTest::newRow("decimal part ignored") << 160101.7 << ld << "6.0.00 160101";
        QTest::newRow("170914") << 170914.0 << ld << "6.2.00 170914";
        QTest::newRow("190415") << 190415.0 << ld << "6.2.20 190415";
        QTest::newRow("200415") << 200415.0 << ld << "6.3.00 200415";
        // A number beyond the table gives an empty name, not the last known one.
        QTest::newRow("past the table") << 500513.0 << ld << "";
        // The serial selects the naming scheme: the same 150606 that is "6.0.00 150606" for the
        // other serial is plain "1.1" here, without the number.
        QTest::newRow("BC new") << 150606.0 << "LDBC0-0006"
                                << "1.1";
        QTest::newRow("BC old") << 140711.0 << "LDBC0-0006"
                                << "1.0";
    }
    void names()
    {
        QFETCH(double, version);
        QFETCH(QString, serial);
        QFETCH(QString, name);
        QCOMPARE(versionName(version, serial), name);
    }

    void compatibility_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("package");
        QTest::addColumn<QString>("verdict");
        // Refused although the package is newer: a step from 5 to 6 is not allowed, while 5 to 5
        // further down is.
        QTest::newRow("5 to 6 refused") << "5.0.53 150605"
                                        << "6.0.00 160101"
                                        << "NO";
        QTest::newRow("older package") << "6.2.00 180101"
                                       << "6.0.10 170101"
                                       << "NO";
        QTest::newRow("newer package") << "6.0.00 160101"
                                       << "6.3.00 200415"
                                       << "YES";
        // An equal version is accepted, so the same package can be installed again.
        QTest::newRow("same") << "6.3.00 200415"
                              << "6.3.00 200415"
                              << "YES";
        QTest::newRow("5 to 5") << "5.0.53 140712"
                                << "5.0.55 150613"
                                << "YES";
        QTest::newRow("BC") << "1.0"
                            << "1.1"
                            << "YES";
    }
    void compatibility()
    {
        QFETCH(QString, current);
        QFETCH(QString, package);
        QFETCH(QString, verdict);
        // The namespace must be spelled out, because inside the class the slot compatibility()
        // hides the function of that name.
        QCOMPARE(upgrade::compatibilityText(upgrade::compatibility(current, package)), verdict);
    }

    void comparable()
    {
        // The digits before the space form the whole part and the date the fraction: 6.0.00 gives
        // 6000 and 150606 gives .150606. Versions thus order by number first and by date second.
        // QCOMPARE is fuzzy for doubles, but by about one part in 10^12, far finer than a one-day
        // step of 0.000001.
        QCOMPARE(comparableValue(QStringLiteral("6.0.00 150606")), 6000.150606);
        QCOMPARE(comparableValue(QStringLiteral("5.0.53")), 5053.0);
        QCOMPARE(comparableValue(QString()), 0.0);
        // The limit lies above 6210.190414 and no higher than 6220.190415.
        QVERIFY(!firmwareAlreadyCurrent(comparableValue(QStringLiteral("6.2.10 190414"))));
        QVERIFY(firmwareAlreadyCurrent(comparableValue(QStringLiteral("6.2.20 190415"))));
    }

    // How a firmware file is cut into E2 bodies.
    void firmwareBlocks_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<QList<int>>("lengths");
        // An exact multiple of 1020 must not produce an empty block at the end; one byte more
        // produces a block of one byte.
        QTest::newRow("2040") << 2040 << QList<int>{1020, 1020};
        QTest::newRow("2041") << 2041 << QList<int>{1020, 1020, 1};
        QTest::newRow("1") << 1 << QList<int>{1};
    }
    void firmwareBlocks()
    {
        QFETCH(int, size);
        QFETCH(QList<int>, lengths);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("LD.bin"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The pattern repeats after 256 bytes, and 1020 is no multiple of that: block 0 starts
        // with 0 and block 1 with 228. Swapped blocks would therefore spoil the joined bytes.
        QByteArray bytes(size, 0);
        for (int i = 0; i < size; ++i)
            bytes[i] = char(i * 7);
        f.write(bytes);
        // Closing flushes QFile's buffer, so that readImage finds the complete file.
        f.close();
        const auto read = deviceimage::readImage(path, kFirmwareChunk);
        QVERIFY(read.ok());
        const DeviceImage& image = read.value();
        QCOMPARE(int(image.blocks.size()), lengths.size());
        QByteArray joined;
        for (int i = 0; i < lengths.size(); ++i) {
            const QByteArray body = frames::firmwareBlockBody(i, image.blockBytes(i));
            // A body is a two-byte length, a four-byte offset and the data, high byte first. The
            // length counts the offset and the data but not itself: 1020 data bytes make a body of
            // 1026 with the length 1024.
            QCOMPARE(body.size(), lengths[i] + 6);
            QCOMPARE((quint8(body[0]) << 8) | quint8(body[1]), lengths[i] + 4);
            const quint32 offset =
                (quint32(quint8(body[2])) << 24) | (quint8(body[3]) << 16) | (quint8(body[4]) << 8) | quint8(body[5]);
            // Offsets advance by the full chunk even when the block is short: the single last byte
            // of 2041 has the offset 2040.
            QCOMPARE(offset, quint32(i * 1020));
            joined += body.mid(6);
        }
        QCOMPARE(joined, bytes);
    }

    void animationBody()
    {
        const QByteArray body = frames::animationBlockBody(5, 3, 126, 2013, 1, QByteArray(1007 - 1, 'a'));
        // The header is 20 bytes. Its first field, 0400, is 1024: the 1026 bytes of the body less
        // the two of the field itself. Further on, 007e is 126, 07dd is 2013 and 03ee is 1006.
        QCOMPARE(body.left(20).toHex(), QByteArray("0400"
                                                   "0005"
                                                   "1312068d"
                                                   "0003"
                                                   "007e"
                                                   "000007dd"
                                                   "000003ee"));
        QCOMPARE(body.size(), 20 + 1006);
    }

    void progressSteps()
    {
        QCOMPARE(progress::step(1), 50);
        // 50 divided by the count and cut to a whole number, 16 for three; a count of zero gives 0
        // instead of a division by zero.
        QCOMPARE(progress::step(3), 16);
        QCOMPARE(progress::step(0), 0);
        // p = 16, three blocks, second row: 16/3*1 → 5, +64.
        QCOMPARE(progress::firmware(16, 3, 0, 2), 5 + 64);
        // The last of three blocks must reach the full 16. Cutting 16/3 to 5 before multiplying
        // would stop at 15, so the cut has to come last.
        QCOMPARE(progress::firmware(16, 3, 2, 2), 16 + 64);
        // p = 50, two folders of four blocks, first animation, first row.
        QCOMPARE(progress::animation(50, 2, 4, 1, 3, 0), 25 + 50);
    }

    void trafficLines()
    {
        TrafficLog log;
        // Returning the highest permitted number makes every byte FF, so the text of a line can be
        // predicted.
        log.setRandom([](int bound) { return bound - 1; });
        QVERIFY(!log.firmwareFrame(3));
        QCOMPARE(log.lines().last(), QStringLiteral("Send===>>  FF FF FF"));
        QVERIFY(log.firmwareFrame(2048));
        QVERIFY(!log.firmwareFrame(2047));
        log.animationFrame();
        // One space follows the arrow and one more precedes each byte: three bytes gave four
        // spaces above, so 100 spaces mean 99 bytes.
        QCOMPARE(log.lines().last().count(u' '), 1 + 99);
    }

    void trafficClearing()
    {
        TrafficLog firmware;
        for (int i = 0; i < 2000; ++i)
            firmware.firmwareFrame(1);
        QCOMPARE(firmware.lines().size(), 2000);
        // The log holds 2000 lines; the next frame empties it and leaves no line of its own, hence
        // 0 and not 1. Animation frames do the same after 100.
        firmware.firmwareFrame(1);
        QCOMPARE(firmware.lines().size(), 0);
        TrafficLog animation;
        for (int i = 0; i < 100; ++i)
            animation.animationFrame();
        QCOMPARE(animation.lines().size(), 100);
        animation.animationFrame();
        QCOMPARE(animation.lines().size(), 0);
    }

    // The lines do not follow the frames: two runs of the same upload differ.
    void trafficIsRandom()
    {
        // Neither log gets a random source here, so both use the default. If that began from one
        // fixed seed, the lines would match and the test would fail.
        TrafficLog a, b;
        for (int i = 0; i < 4; ++i) {
            a.firmwareFrame(64);
            b.firmwareFrame(64);
        }
        QVERIFY(a.lines() != b.lines());
    }
};

QTEST_GUILESS_MAIN(TestUpgradeVersions)
#include "tst_upgradeversions.moc"
