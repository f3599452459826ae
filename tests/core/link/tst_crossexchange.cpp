// The send operations against an in-process virtual cross, with the fake clock:
// the frames the link builds are the frames the cross understands.
#include "CrossTransport.h"
#include "FakeClock.h"
#include "FakeReporters.h"
#include "core/link/FrameCodec.h"
#include "core/link/SignLink.h"
#include "core/state/AppState.h"

#include <QtTest>

using namespace velcrest;
using namespace velcrest::link;

namespace {
// The rig gives this serial to its one cross, and every frame of these tests is addressed to it.
const QString kSerial = QStringLiteral("LD010-0006");

// Members are built in the order they stand: the port needs the clock, and the link takes port,
// clock and state. Moving the link up would hand it objects not yet constructed.
struct Rig {
    test::FakeClock clock;
    test::CrossTransport port;
    AppState state;
    test::FakeProgress progress;
    SignLink link{port, clock, state};
    explicit Rig(VirtualCross::Options o = {})
        : port(clock, [&] {
              // Only the serials are replaced, before the port is built from the options. Fields a
              // test has set, such as failFrames or version, reach the cross unchanged.
              o.serials = {kSerial};
              return o;
          }())
    {
        link.setPortDetector({});
        link.setProgressReporter(&progress);
    }
    // Returned by reference, so each check reads the cross as it is after the latest frame.
    const VirtualCross::Cross& cross() const { return port.cross.crosses()[0]; }
};
} // namespace

class TestCrossExchange : public QObject {
    Q_OBJECT
private slots:
    void settingsCommands()
    {
        Rig r;
        QCOMPARE(r.link.sendFramedAA(addressedPayload(kSerial, cmd::kMaster, "00000-0000", true), true).error(),
                 LinkStatus::Ok);
        QCOMPARE(r.link.sendFramed(addressedPayload(kSerial, cmd::kHardwareStyle, "\x02", true), true).error(),
                 LinkStatus::Ok);
        // Three payload bytes: '0', FF and 27. The cross keeps only the '0' as its brightness, as
        // checked below.
        QCOMPARE(r.link.sendFramedAA(addressedPayload(kSerial, cmd::kBrightness, "0\xFF\x27", false), true).error(),
                 LinkStatus::Ok);
        QVERIFY(r.link.sendRawQuiet(crossSettingsFrame(kSerial, QByteArray::fromHex("01030002"))));
        // The order matters: the query expects back the four bytes that the line before has just
        // stored.
        QVERIFY(r.link.sendRawEcho(settingsQueryFrame(kSerial), QByteArray::fromHex("01030002")));
        QCOMPARE(r.cross().master, QByteArray("00000-0000"));
        QCOMPARE(r.cross().hardwareStyle, 2);
        QCOMPARE(r.cross().brightness, QByteArray("0"));
        // Five sends, each opening the port once.
        QCOMPARE(r.port.openCount, 5);
    }

    // One exchange: header, a setting frame and two items, each acknowledged by
    // its checksum; the cross ignores the first two frames, so retries are needed.
    void programTransferWithRetries()
    {
        VirtualCross::Options o;
        o.failFrames = 2;
        Rig r(o);
        QVERIFY(r.link.beginExchange());
        r.link.writeBytes(wire::kTransferHeader, Pacing::SignFrame);
        const QByteArray hours(112, '9');
        QList<int> attempts;
        AttemptHooks note;
        // The one list is shared by all three frames, and attempts are numbered from 1 again for
        // each frame.
        note.after = [&](int attempt, LinkStatus) { attempts.append(attempt); };
        QCOMPARE(r.link
                     .sendAcknowledged(settingFrame(kSerial, cmd::kOpeningHours, hours),
                                       Acknowledgement::byte(dataChecksum(hours)), 5, note)
                     .error(),
                 LinkStatus::Ok);
        ItemFrameFields item;
        item.serial = kSerial;
        item.sequence = 1;
        item.kind = cmd::kItemDate;
        // The data of a date item is its own kind byte, so the awaited checksum is that same byte.
        item.data = QByteArray(1, char(cmd::kItemDate));
        QCOMPARE(
            r.link.sendAcknowledged(itemFrame(item), Acknowledgement::byte(dataChecksum(item.data)), 5, note).error(),
            LinkStatus::Ok);
        item.sequence = 2;
        item.kind = 17;
        item.data = QByteArray(1, char(17));
        QCOMPARE(
            r.link.sendAcknowledged(itemFrame(item), Acknowledgement::byte(dataChecksum(item.data)), 5, note).error(),
            LinkStatus::Ok);
        r.link.writeBytes(wire::kTransferTrailer, Pacing::SignFrame);
        r.link.endExchange();
        // The setting frame fails twice and passes on attempt 3, then both items pass at once. The
        // header takes up none of the ignored frames.
        QCOMPARE(attempts, (QList<int>{1, 2, 3, 1, 1}));
        QCOMPARE(r.cross().openingHours, hours);
        QCOMPARE(r.cross().items.size(), 2);
        // Items are keyed by sequence number, not by position, so this is the second item sent.
        QCOMPARE(r.cross().items[2].data, QByteArray(1, char(17)));
    }

    void upgradeCommands()
    {
        VirtualCross::Options o;
        // The digits are read as written in hex: 19 09 01 before the decimal point and 07 after it
        // give 190901.7.
        o.version = {0x19, 0x09, 0x01, 0x07};
        Rig r(o);
        const LinkResult version = r.link.checkVersion(statusFrame(kSerial, cmd::kVersionQuery, {}));
        QVERIFY(version.ok());
        QCOMPARE(version->deviceVersion, std::optional<double>(190901.7));
        QVERIFY(r.link.sendStatus(statusFrame(kSerial, cmd::kUpgradeStart, {}), cmd::kUpgradeStart).ok());
        const QByteArray block(1020, '\xF0');
        // The body opens with a two-byte length, 0x0400 = 1024, which is the 1020 data bytes plus
        // 4. Four zero bytes of offset follow.
        QVERIFY(r.link
                    .sendStatus(statusFrame(kSerial, cmd::kFirmwareBlock, QByteArray::fromHex("040000000000") + block),
                                cmd::kFirmwareBlock)
                    .ok());
        QCOMPARE(r.cross().firmware.bytes, block);
        // No F0 went out raw, and no pause was made for them.
        for (const auto& b : r.port.written)
            QVERIFY(b.value != 0xF0);
    }
};

QTEST_GUILESS_MAIN(TestCrossExchange)
#include "tst_crossexchange.moc"
