/*
 * Checks the settings sent to a cross and the choice of the serial port, from payload bytes to the
 * values stored on disk. The payload builders are compared with fixed bytes first, then sent over
 * a SignLink to a virtual cross whose fields are read back. Port detection gets its device lists
 * from the tests, so no hardware is searched, and its result has to reach both the state and
 * tiaoping.ini. The remaining cases cover the access word, storing under file permissions and the
 * list of enrolled serials.
 */
#include "core/config/IniFile.h"
#include "core/link/FrameCodec.h"
#include "core/link/PortSettings.h"
#include "core/state/AppState.h"

#include "CrossTransport.h"
#include "FakeClock.h"
#include "TempProgramFolder.h"

#include <QFile>
#include <QtTest>

using namespace velcrest;
using namespace velcrest::link;

namespace {
const QString kSerial = QStringLiteral("LD010-0006");
QByteArray tail(const QByteArray& payload, int n)
{
    return payload.right(n);
}
} // namespace

class TestPortSettings : public QObject {
    Q_OBJECT
private slots:
    void frames_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QByteArray>("end"); // command, data, checksum
        // With a single data byte the checksum equals that byte, which is why the last two bytes
        // are the same in each row.
        QTest::newRow("outline 1") << portsettings::outlinePayload(kSerial, 1) << QByteArray::fromHex("E00101");
        // Negative corrections travel as two's complement in one byte: -3 is 0xFD.
        QTest::newRow("correction -3") << portsettings::temperaturePayload(kSerial, -3)
                                       << QByteArray::fromHex("E1FDFD");
        QTest::newRow("correction 10") << portsettings::temperaturePayload(kSerial, 10)
                                       << QByteArray::fromHex("E10A0A");
        // -40 is held at -10, which is 0xF6. Sent as it is, it would have been 0xD8.
        QTest::newRow("correction beyond -10 held at -10")
            << portsettings::temperaturePayload(kSerial, -40) << QByteArray::fromHex("E1F6F6");
        // The byte sent is one more than the style: 1 goes out as 02, and the 0 sent in
        // crossTakesSettings arrives as 1.
        QTest::newRow("hardware style 595")
            << portsettings::hardwareStylePayload(kSerial, 1) << QByteArray::fromHex("A30202");
        QTest::newRow("rotation 0") << portsettings::rotationPayload(kSerial, 0) << QByteArray::fromHex("AB0000");
        QTest::newRow("rotation 1") << portsettings::rotationPayload(kSerial, 1) << QByteArray::fromHex("AB0101");
        // 0 and 1 go out unchanged, but 2 is sent as 3, so the value can't be passed on as it is.
        QTest::newRow("rotation 2 as 3") << portsettings::rotationPayload(kSerial, 2) << QByteArray::fromHex("AB0303");
    }
    void frames()
    {
        QFETCH(QByteArray, payload);
        QFETCH(QByteArray, end);
        // The length is given because the second byte is zero and would otherwise end the string.
        QCOMPARE(payload.left(12), QByteArray("\xFF\x00", 2) + kSerial.toLatin1());
        QCOMPARE(tail(payload, 3), end);
        // Two bytes FF 00, ten of the serial, then command, data and checksum.
        QCOMPARE(payload.size(), 15);
    }

    // The cross hears what the window sends: the echo replies included.
    void crossTakesSettings()
    {
        test::FakeClock clock;
        test::CrossTransport port(clock, {});
        AppState state;
        SignLink link(port, clock, state);
        link.setPortDetector({});
        QCOMPARE(link.sendFramedAA(portsettings::temperaturePayload(kSerial, -3), true).error(), LinkStatus::Ok);
        // A3 and AB go through sendFramed, E0 and E1 through sendFramedAA. Each method has to
        // accept the answer that the cross gives to its command.
        QCOMPARE(link.sendFramed(portsettings::rotationPayload(kSerial, 2), true).error(), LinkStatus::Ok);
        QCOMPARE(link.sendFramed(portsettings::hardwareStylePayload(kSerial, 0), true).error(), LinkStatus::Ok);
        QCOMPARE(link.sendFramedAA(portsettings::outlinePayload(kSerial, 1), true).error(), LinkStatus::Ok);
        const auto& c = port.cross.crosses().first();
        QCOMPARE(c.temperatureCorrection, -3);
        QCOMPARE(c.rotation, 3);
        QCOMPARE(c.hardwareStyle, 1);
        QCOMPARE(c.outline, 1);
    }

    void accessWord_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("word");
        QTest::addColumn<bool>("match");
        QTest::newRow("equal") << "KESTRIMV"
                               << "KESTRIMV" << true;
        QTest::newRow("prefix") << "KESTRIM"
                                << "KESTRIMV" << false;
        QTest::newRow("longer") << "KESTRIMVX"
                                << "KESTRIMV" << false;
        QTest::newRow("case") << "kestrimv"
                              << "KESTRIMV" << false;
        // Two empty strings are equal, so a plain comparison would let everybody in where no word
        // is set.
        QTest::newRow("no word opens nothing") << ""
                                               << "" << false;
    }
    void accessWord()
    {
        QFETCH(QString, typed);
        QFETCH(QString, word);
        QFETCH(bool, match);
        QCOMPARE(portsettings::accessWordMatches(typed, word), match);
    }

    void portNumbers_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("number");
        QTest::newRow("COM5") << "COM5" << 5;
        QTest::newRow("COM12") << "COM12" << 12;
        // USB adapters count from 0 and port numbers from 1, so ttyUSB0 is port 1. That leaves 0
        // free to mean that a name has no usable number, as in the two rows below.
        QTest::newRow("first USB adapter") << "/dev/ttyUSB0" << 1;
        QTest::newRow("pseudo-terminal") << "/dev/pts/4" << 0;
        QTest::newRow("garbage") << "COMX" << 0;
    }
    void portNumbers()
    {
        QFETCH(QString, name);
        QFETCH(int, number);
        QCOMPARE(portdetection::portNumberFromName(name), number);
    }

    void detectionFirstWins()
    {
        test::TempProgramFolder dir;
        dir.write(QStringLiteral("tiaoping.ini"), "[system]\r\ncommport=1\r\n");
        AppState state(dir.folder());
        // The first name in the list is taken, not the lowest: ttyUSB2 gives port 3, though
        // ttyUSB0 is there as well.
        const auto r = portdetection::apply(state, {QStringLiteral("/dev/ttyUSB2"), QStringLiteral("/dev/ttyUSB0")});
        QVERIFY(r.ok());
        // Found is the status that counts as ok, so error() holds it after a success too.
        QCOMPARE(r.error(), portdetection::Status::Found);
        QCOMPARE(state.port.number, 3);
        QCOMPARE(state.port.detectedName, QStringLiteral("/dev/ttyUSB2"));
        QCOMPARE(IniFile(dir.file("tiaoping.ini")).readInteger("system", "commport", 0), 3);

        // No transmitter: nothing changes.
        const auto none = portdetection::apply(state, {});
        QCOMPARE(none.error(), portdetection::Status::NoTransmitter);
        // The port found earlier stays, so an adapter that is unplugged for a while doesn't wipe
        // the setting.
        QCOMPARE(state.port.number, 3);
    }

    // A device path of ours in the settings wins over any detection.
    void portPathStopsDetection()
    {
        test::TempProgramFolder dir;
        dir.write(QStringLiteral("tiaoping.ini"), "[system]\r\ncommport=2\r\nPortPath=/tmp/cross.tty\r\n");
        AppState state(dir.folder());
        state.port.number = 2;
        bool listed = false;
        const portdetection::Result found = portdetection::run(state, [&] {
            listed = true;
            return QStringList{QStringLiteral("/dev/ttyUSB0")};
        });
        // The lister must not even be called: the path in the settings is looked at before any
        // search.
        QVERIFY(!listed);
        QCOMPARE(found.error(), portdetection::Status::NotSearched);
        QCOMPARE(state.port.number, 2);
    }

    void storeNeedsWritableFile()
    {
        test::TempProgramFolder dir;
        dir.write(QStringLiteral("tiaoping.ini"), "[system]\r\nOutline=0\r\n");
        const QString path = dir.file(QStringLiteral("tiaoping.ini"));
        QFile::setPermissions(path, QFileDevice::ReadOwner);
        // A read-only file is no obstacle as long as its folder can be written, since replacing a
        // file needs rights on the folder and not on the file itself.
        QVERIFY(portsettings::store(path, [](IniFile& ini) { ini.writeInteger("system", "Outline", 1); }));
        QCOMPARE(IniFile(path).readInteger("system", "Outline", 0), 1);

        // The execute right stays, or the file inside couldn't be reached at all.
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        // Set once more because the store above may have left the file with other permissions.
        QFile::setPermissions(path, QFileDevice::ReadOwner);
        const bool stored = portsettings::store(path, [](IniFile& ini) { ini.writeInteger("system", "Outline", 0); });
        // Given back before the checks, since each of them can leave the function, and the
        // temporary folder couldn't be cleared without the write right.
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // A file that still counts as writable after it was made read-only means a user such as
        // root, for whom the refusal can't be tested.
        if (QFileInfo(path).isWritable() && stored)
            QSKIP("running with rights that ignore permissions");
        QVERIFY(!stored);
        // The value from the first store is still there, so a refused store leaves the old content
        // whole.
        QCOMPARE(IniFile(path).readInteger("system", "Outline", 0), 1);
    }

    // Written in reverse order to show the sorting. The serial is the file name without its
    // ending, and files other than .ini are passed over.
    void crossListSorted()
    {
        test::TempProgramFolder dir;
        dir.write(QStringLiteral("Regedit/LD010-0007.ini"), "[system]\r\ncheck=1\r\n");
        dir.write(QStringLiteral("Regedit/GB010-0001.ini"), "[system]\r\ncheck=1\r\n");
        dir.write(QStringLiteral("Regedit/notes.txt"), "x");
        QCOMPARE(portsettings::enrolledSerials(dir.folder()),
                 (QStringList{QStringLiteral("GB010-0001"), QStringLiteral("LD010-0007")}));
    }
};

QTEST_GUILESS_MAIN(TestPortSettings)
#include "tst_portsettings.moc"
