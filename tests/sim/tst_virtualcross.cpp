/*
 * Drives the in-process VirtualCross with frames built by the FrameCodec helpers and compares the
 * bytes that feed() returns, then the state the cross has kept, with what each frame should cause.
 * Addressed commands, item transfers and status frames take the same path: a helper builds the
 * frame, feed() parses it and answers, and crosses(), report() or itemBitmap() shows what was
 * stored. No test shares a cross with another, but within a test the order of feeds matters,
 * because later answers depend on what earlier frames stored.
 */
#include "core/link/FrameCodec.h"
#include "sim/VirtualCross.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <QtTest>

using namespace velcrest::link;

namespace {
// fromHex skips characters that are not hex digits, so a mistyped digit gives different or fewer
// bytes, not an error.
QByteArray hex(const char* h)
{
    return QByteArray::fromHex(h);
}
const QString kSerial = QStringLiteral("LD010-0006");
// Not among the serials that options() gives by default, so frames addressed to it must go
// unanswered.
const QString kOther = QStringLiteral("LD010-0007");

QByteArray clockFrame(const QString& serial)
{
    // The string is split after \x07 because a hex escape takes in every hex digit that follows
    // it; joined, the digits of the date would become part of the escape.
    return signFrame(addressedPayload(serial, cmd::kClock, QByteArray("\x07") + "024030370905", false));
}

ItemFrameFields bitmapChunk(int sequence, std::uint8_t kind, int n, int index, const QByteArray& data)
{
    ItemFrameFields f;
    f.serial = kSerial;
    f.sequence = std::uint8_t(sequence);
    f.dateWindow = QByteArray(15, '0');
    f.entryEffect = f.exitEffect = mappedEntryEffect(3);
    f.kind = kind;
    // High four bits hold the number of chunks, low four bits this chunk's index: chunk 9 of 10
    // gives (10 << 4) + 9 = 0xA9. Neither may exceed 15, or the cast to one byte loses bits.
    f.part = std::uint8_t((n << 4) + index);
    f.data = data;
    return f;
}

// A 96-byte chunk: one panel of 48 x 16, column (chunk index) lit in its first group.
QByteArray chunkWithColumn(int index)
{
    // Bytes run down the 16 rows of one 8-pixel group before the next group starts, so 96 bytes
    // make 6 groups, 48 pixels wide. The loop fills group 0 only: index 9 sets 0x80 >> 1 = 0x40,
    // the second column from the left. The bytes replaced at 40 to 43 lie in rows 8 to 11 of group
    // 2, clear of the row 0 pixels that programTransfer reads.
    QByteArray c(96, '\0');
    for (int row = 0; row < 16; ++row)
        c[row] = char(0x80 >> (index % 8));
    // Bytes that look like trailers must be read as data.
    c.replace(40, 4, hex("FF27FF28"));
    return c;
}

VirtualCross::Options options(const QStringList& serials = {kSerial})
{
    VirtualCross::Options o;
    o.serials = serials;
    o.version = {0x06, 0x03, 0x00, 0x00};
    return o;
}
} // namespace

// QtTest runs each private slot as a test and calls a slot ending in _data first, to supply the
// rows for the slot of the same name.
class TestVirtualCross : public QObject {
    Q_OBJECT
private slots:
    void answersItsOwnFramesOnly()
    {
        VirtualCross cross(options());
        QCOMPARE(cross.feed(clockFrame(kOther)), QByteArray());
        QCOMPARE(cross.feed(clockFrame(kSerial)), hex("AA"));
        QCOMPARE(cross.crosses()[0].clock, QByteArray("\x07") + "024030370905");
        // The digits hold 24, 03, 03 and 0905, and the two sevens give the seconds and the day, so
        // the report must put the fields in a new order and add the century.
        QCOMPARE(cross.report()[u"crosses"_qs].toArray()[0].toObject()[u"clock"_qs].toString(),
                 QStringLiteral("2024-03-03 09:05:07 day 7"));
    }

    void commandReplies_data()
    {
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<QByteArray>("reply");
        QTest::newRow("master") << signFrame(addressedPayload(kSerial, cmd::kMaster, "00000-0000", true)) << hex("AA");
        QTest::newRow("hardware style by checksum")
            << signFrame(addressedPayload(kSerial, cmd::kHardwareStyle, hex("02"), true)) << hex("02");
        // The data itself ends in a pair that looks like a trailer; the cross must neither cut the
        // frame short there nor answer twice.
        QTest::newRow("brightness ends in FF 27")
            << signFrame(addressedPayload(kSerial, cmd::kBrightness, hex("30FF27"), false)) << hex("AA");
        QTest::newRow("standby brightness")
            << signFrame(addressedPayload(kSerial, cmd::kStandbyBrightness, hex("32"), false)) << hex("AA");
        // Setting frames are acknowledged with the checksum of their data instead of AA, so the
        // expected byte is computed from the same data.
        QTest::newRow("stop time") << hex("55FF55") + settingFrame(kSerial, cmd::kStopTime, "2400")
                                   << QByteArray(1, char(dataChecksum("2400")));
        QTest::newRow("opening hours") << hex("55FF55") +
                                              settingFrame(kSerial, cmd::kOpeningHours, QByteArray(112, '9'))
                                       << QByteArray(1, char(dataChecksum(QByteArray(112, '9'))));
        // The added 00 takes the place of the checksum that the master row's frame carries. A
        // mismatch is met with silence, not with an error byte.
        QTest::newRow("bad checksum") << signFrame(addressedPayload(kSerial, cmd::kMaster, "00000-0000", false) +
                                                   hex("00"))
                                      << QByteArray();
        QTest::newRow("delete all, any serial")
            << signFrame(addressedPayload(QStringLiteral("FFFFFFFFFF"), cmd::kDeleteAll, {}, false)) << hex("AA");
        QTest::newRow("settings, no reply") << crossSettingsFrame(kSerial, hex("01020304")) << QByteArray();
        // Both frames go in as one stream: the first is stored without a reply, and the query
        // behind it reads the four bytes back.
        QTest::newRow("settings and query")
            << crossSettingsFrame(kSerial, hex("01020304")) + settingsQueryFrame(kSerial) << hex("01020304");
        // The garbage ends in 55 FF, the start of the 55 FF 55 lead-in used elsewhere, so the
        // parser has to give up a half-matched start and still find the real frame.
        QTest::newRow("garbage first") << hex("00FF7E55FF") + clockFrame(kSerial) << hex("AA");
        QTest::newRow("unknown command") << signFrame(addressedPayload(kSerial, 0x42, {}, false)) << QByteArray();
    }
    void commandReplies()
    {
        QFETCH(QByteArray, frame);
        QFETCH(QByteArray, reply);
        VirtualCross cross(options());
        QCOMPARE(cross.feed(frame), reply);
        // Byte by byte, as the program writes, gives the same answers.
        VirtualCross slow(options());
        // Replies are collected over all calls, since a call that does not complete a frame has
        // nothing to return. The cross is a new one, so nothing stored by the first pass can
        // affect this one.
        QByteArray got;
        for (char c : frame)
            got += slow.feed(QByteArray(1, c));
        QCOMPARE(got, reply);
    }

    // A 480-pixel text on a 16-row panel: ten chunks, 0..7 as F6 with s, 8..9 as F7 with s+1.
    void programTransfer()
    {
        VirtualCross cross(options());
        QByteArray expected;
        QByteArray stream = hex("55FF55");
        for (int k = 0; k < 10; ++k) {
            // The chunk index runs on from 0 to 9 across both kinds, while the sequence number
            // goes from 1 to 2 at chunk 8.
            const auto kind = k < 8 ? cmd::kItemBitmapHead : cmd::kItemBitmapTail;
            stream += itemFrame(bitmapChunk(k < 8 ? 1 : 2, kind, 10, k, chunkWithColumn(k)));
            expected += char(dataChecksum(chunkWithColumn(k)));
        }
        ItemFrameFields time;
        time.serial = kSerial;
        time.sequence = 3;
        time.kind = cmd::kItemTime;
        time.data = hex("F3");
        stream += itemFrame(time) + hex("FF28") + "Startdisplay";
        expected += char(0xF3);
        // Eleven answers are expected, ten chunk checksums and F3 for the time item. The closing
        // Startdisplay adds no byte and shows only in displayStarted.
        QCOMPARE(cross.feed(stream), expected);

        const auto& c = cross.crosses()[0];
        QVERIFY(c.displayStarted);
        // Items are kept by sequence number: 1 and 2 are the two parts of the bitmap, 3 is the
        // time.
        QCOMPARE(c.items.size(), 3);
        QCOMPARE(c.items[1].entryEffect, 0xFF);
        QCOMPARE(c.items[3].data, hex("F3"));
        // Asking for item 1 must also bring in the tail stored as item 2: 10 chunks of 48 pixels
        // give the width of 480.
        const QImage image = cross.itemBitmap(c, 1);
        QCOMPARE(image.size(), QSize(480, 16));
        for (int k = 0; k < 10; ++k) {
            // Chunk 9 starts at 432 and has its lit column at 9 % 8 = 1, so x is 433. The dark
            // neighbour at x + 1 shows that the column is one pixel wide and not shifted.
            const int x = k * 48 + (k % 8);
            QCOMPARE(image.pixel(x, 0), qRgb(255, 0, 0));
            QCOMPARE(image.pixel(x + 1, 0), qRgb(0, 0, 0));
        }
        QTemporaryDir dir;
        QVERIFY(cross.writeBitmaps(dir.path()).ok());
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("LD010-0006-item001.png"))));
    }

    // A wider panel reads longer chunks: the HD cross takes 216 bytes.
    void chunkLengthFromPanel()
    {
        const QString hd = QStringLiteral("HD310-0001");
        VirtualCross cross(options({kSerial, hd}));
        // 72 x 24 pixels at 8 to the byte are 216 bytes, as 48 x 16 are 96. The frame does not
        // start a longer read by itself; the length follows from the panel of the addressed
        // serial.
        ItemFrameFields f = bitmapChunk(1, cmd::kItemBitmap, 1, 0, QByteArray(216, '\x27'));
        f.serial = hd;
        QCOMPARE(cross.feed(hex("55FF55") + itemFrame(f)), QByteArray(1, char(dataChecksum(f.data))));
        QCOMPARE(cross.itemBitmap(cross.crosses()[1], 1).size(), QSize(72, 24));
    }

    void statusFrames()
    {
        VirtualCross cross(options());
        const QByteArray v = cross.feed(statusFrame(kSerial, cmd::kVersionQuery, {}));
        QCOMPARE(v.size(), 20);
        // Version bytes 06 03 00 read as two digits each give 60300; value_or(-1) makes an
        // unreadable reply fail the comparison.
        QCOMPARE(deviceVersion(v).value_or(-1), 60300.0);

        QCOMPARE(judgeStatusReply(cross.feed(statusFrame(kSerial, cmd::kUpgradeStart, {})), cmd::kUpgradeStart),
                 StatusVerdict::Success);
        const QByteArray block(1020, '\x7E');
        const QByteArray e2 = hex("0400") + hex("00000000") + block; // length 1024, offset 0
        QCOMPARE(judgeStatusReply(cross.feed(statusFrame(kSerial, cmd::kFirmwareBlock, e2)), cmd::kFirmwareBlock),
                 StatusVerdict::Success);
        // The length counts the four offset bytes and the data: 4 + 1 = 5. Offset 0x3FC is 1020,
        // directly behind the first block.
        const QByteArray tail = hex("0005") + hex("000003FC") + hex("55");
        QCOMPARE(judgeStatusReply(cross.feed(statusFrame(kSerial, cmd::kFirmwareBlock, tail)), cmd::kFirmwareBlock),
                 StatusVerdict::Success);
        cross.feed(statusFrame(kSerial, cmd::kUpgradeEnd, {}));
        const auto& c = cross.crosses()[0];
        QCOMPARE(c.firmware.bytes, block + hex("55"));
        QVERIFY(c.upgradeEnded);
        // Now it runs what it received: bytes 4..7 of that image.
        QCOMPARE(cross.feed(statusFrame(kSerial, cmd::kVersionQuery, {})).mid(15, 4), block.mid(4, 4));

        // Length 0x13 is 19: 2 + 4 + 2 + 2 + 4 + 4 bytes of header and 1 of data. The 0005 is the
        // key the animation is stored under, 0002 its mirrorId, and the last two numbers are the
        // total size, 1, and the offset, 0.
        const QByteArray e7 = hex("0013") + hex("0005") + hex("1312068D") + hex("0001") + hex("0002") +
                              hex("00000001") + hex("00000000") + hex("A5");
        QCOMPARE(judgeStatusReply(cross.feed(statusFrame(kSerial, cmd::kAnimationBlock, e7)), cmd::kAnimationBlock),
                 StatusVerdict::Success);
        QCOMPARE(c.animations[5].bytes, hex("A5"));
        QCOMPARE(c.animations[5].mirrorId, 2);

        // A wrong length, an offset beyond any firmware, a broken CRC.
        QCOMPARE(
            judgeStatusReply(cross.feed(statusFrame(kSerial, cmd::kFirmwareBlock, hex("0009") + hex("00000000") + "x")),
                             cmd::kFirmwareBlock),
            StatusVerdict::Failure);
        QCOMPARE(
            judgeStatusReply(cross.feed(statusFrame(kSerial, cmd::kFirmwareBlock, hex("0005") + hex("FFFFFFF0") + "x")),
                             cmd::kFirmwareBlock),
            StatusVerdict::Failure);
        // A block off the 1020 grid, and an animation block past its announced size.
        cross.feed(statusFrame(kSerial, cmd::kUpgradeStart, {}));
        // The upgrade is started again first, so the block meets an open upgrade. Offset 1 is no
        // multiple of 1020, unlike the 0 and 1020 accepted above.
        QCOMPARE(
            judgeStatusReply(cross.feed(statusFrame(kSerial, cmd::kFirmwareBlock, hex("0005") + hex("00000001") + "x")),
                             cmd::kFirmwareBlock),
            StatusVerdict::Failure);
        // The same block as before except for its offset, 0x3EE = 1006, far beyond the announced
        // size of 1.
        const QByteArray past = hex("0013") + hex("0005") + hex("1312068D") + hex("0001") + hex("0002") +
                                hex("00000001") + hex("000003EE") + hex("A5");
        QCOMPARE(judgeStatusReply(cross.feed(statusFrame(kSerial, cmd::kAnimationBlock, past)), cmd::kAnimationBlock),
                 StatusVerdict::Failure);
        QByteArray broken = statusFrame(kSerial, cmd::kVersionQuery, {});
        // One flipped bit breaks the CRC. Such a frame gets no reply at all, whereas an intact
        // frame with unacceptable content gets a failure reply.
        broken[3] = char(broken[3] ^ 1);
        QCOMPARE(cross.feed(broken), QByteArray());
    }

    void faults_data()
    {
        // The columns first and second are the replies to the same clock frame sent twice, which
        // separates a fault that lasts from one that is used up.
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<QByteArray>("second");
        QTest::newRow("silent") << "silent" << QByteArray() << QByteArray();
        QTest::newRow("fail one frame") << "fail" << QByteArray() << hex("AA");
        QTest::newRow("wrong ack") << "wrong" << hex("55") << hex("55");
        QTest::newRow("noise") << "noise" << hex("0013AA") << hex("0013AA");
        QTest::newRow("flood") << "flood" << QByteArray(16, char(0xAA)) << QByteArray(16, char(0xAA));
    }
    void faults()
    {
        QFETCH(QString, fault);
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, second);
        VirtualCross::Options o = options();
        o.silent = fault == u"silent";
        // A count, not a switch: the first frame uses up the 1, so the second is answered with AA.
        o.failFrames = fault == u"fail" ? 1 : 0;
        o.wrongAck = fault == u"wrong";
        o.noise = fault == u"noise";
        o.flood = fault == u"flood";
        VirtualCross cross(o);
        QCOMPARE(cross.feed(clockFrame(kSerial)), first);
        QCOMPARE(cross.feed(clockFrame(kSerial)), second);
    }

    void versionOption_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes"); // empty: refused
        // Each pair of digits becomes a byte with the same hex digits, so 19 gives 0x19 and not
        // 0x13; the build number fills the fourth byte.
        QTest::newRow("date and build") << "190901.7" << hex("19090107");
        QTest::newRow("no build") << "200415" << hex("20041500");
        QTest::newRow("short") << "2004" << QByteArray();
        QTest::newRow("letters") << "20x415" << QByteArray();
        // The build has a single byte, and 300 does not fit into it.
        QTest::newRow("build too big") << "200415.300" << QByteArray();
    }
    void versionOption()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        std::array<std::uint8_t, 4> v{};
        // An empty bytes column stands for a refusal, and v is compared only when the text was
        // accepted.
        QCOMPARE(VirtualCross::parseVersion(text, v), !bytes.isEmpty());
        if (!bytes.isEmpty())
            QCOMPARE(QByteArray(reinterpret_cast<const char*>(v.data()), 4), bytes);
    }
};

// Runs without a GUI application, which is enough because the bitmaps are QImage objects; code
// that needs QPixmap or widgets would not work under this main.
QTEST_GUILESS_MAIN(TestVirtualCross)
#include "tst_virtualcross.moc"
