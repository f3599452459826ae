/*
 * Compares the frames built for the cross, and the replies read from it, with bytes written out by
 * hand. Sign, setting and item frames start with FF 00, after a lead-in for the first of these,
 * and protect their data with a one-byte sum. Status frames stand between 7E flags with a CRC, and
 * bytes from a small table are escaped. The replies are made by a helper that sets only the bytes
 * the judging and version functions are tested on. These are plain functions without shared state,
 * so the cases can run in any order.
 */
#include "core/link/FrameCodec.h"

#include <QtTest>

using namespace velcrest::link;

namespace {
QByteArray hex(const char* h)
{
    return QByteArray::fromHex(h);
}
// Fills a reply with zeros and sets the flag at 0, the command at 12 and the tail from 15 on. No
// CRC is worked out and nothing is escaped, so the success rows also show that judging doesn't
// depend on a right CRC.
QByteArray statusReply(std::uint8_t command, const QByteArray& tail, int length)
{
    QByteArray r(length, '\0');
    r[0] = char(0x7E);
    r[12] = char(command);
    // A tail longer than the reply is cut rather than written past the end.
    for (int i = 0; i < tail.size() && 15 + i < length; ++i)
        r[15 + i] = tail[i];
    return r;
}
} // namespace

class TestFrameCodec : public QObject {
    Q_OBJECT
private slots:
    void crc_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("crc");
        // With a start value of 0, the single bit of 01 reaches the top and falls out on the
        // eighth shift, which leaves just the polynomial 0x1021.
        QTest::newRow("01") << hex("01") << 0x1021;
        QTest::newRow("123") << QByteArray("123") << 0x9752;
        QTest::newRow("check string") << QByteArray("123456789") << 0x31C3;
        QTest::newRow("empty") << QByteArray() << 0;
    }
    void crc()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, crc);
        QCOMPARE(int(crc16Xmodem(body)), crc);
    }

    void checksum()
    {
        QCOMPARE(int(dataChecksum({})), 0);
        // Nine times 0x30 plus 0x2D is 0x1DD, and only the low byte is kept. In the same way FF
        // and 02 add up to 0x101 and give 01.
        QCOMPARE(int(dataChecksum("00000-0000")), 0xDD);
        QCOMPARE(int(dataChecksum(hex("FF02"))), 0x01);
    }

    void escaping_data()
    {
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<QByteArray>("escaped");
        QTest::newRow("7D 7E") << hex("7D7E") << hex("7DE17DE2");
        // Each listed byte becomes 7D and a code: 7D, 7E, 55, FF, F0, A5 and A6 take E1 to E7 in
        // that order.
        QTest::newRow("whole table") << hex("55FFF0A5A6") << hex("7DE37DE47DE57DE67DE7");
        QTest::newRow("others pass") << hex("0001AA28") << hex("0001AA28");
    }
    void escaping()
    {
        QFETCH(QByteArray, raw);
        QFETCH(QByteArray, escaped);
        QCOMPARE(escapeStatus(raw), escaped);
        // The question mark equals no row's raw bytes, so a failed unescape shows up as a
        // mismatch.
        QCOMPARE(unescapeStatus(escaped).value_or("?"), raw);
    }
    // The first input ends right after the escape byte. In the second, the byte after it is no
    // code from the table. Both give no value instead of a partial one.
    void unescapeRejectsBrokenInput()
    {
        QVERIFY(!unescapeStatus(hex("017D")));
        QVERIFY(!unescapeStatus(hex("7D01")));
    }

    void statusFrameLayout()
    {
        // 01 | serial | E4, CRC high first, escaped, between 7E flags.
        const QByteArray frame = statusFrame(QStringLiteral("LD0\xF0"
                                                            "0-0006"),
                                             0xE4, {});
        QCOMPARE(frame.front(), char(0x7E));
        QCOMPARE(frame.back(), char(0x7E));
        // The flags come off first, since they stand in the frame unescaped. The offsets below
        // hold only for the unescaped body: 01 at 0, the serial from 1 to 10, the command at 11,
        // the CRC from 12.
        const QByteArray body = unescapeStatus(frame.mid(1, frame.size() - 2)).value();
        QCOMPARE(body.left(11), hex("01") + "LD0" + hex("F0") + "0-0006");
        QCOMPARE(body.at(11), char(0xE4));
        // The CRC covers the bytes before escaping, from the 01 up to the command.
        const std::uint16_t crc = crc16Xmodem(body.left(12));
        QCOMPARE(body.mid(12), QByteArray() + char(crc >> 8) + char(crc & 0xFF));
        QVERIFY(frame.contains(hex("7DE5"))); // F0 of the serial, escaped
        QVERIFY(!frame.contains(char(0xF0)));
    }

    void signFrameLayout()
    {
        const QByteArray payload = addressedPayload(QStringLiteral("LD010-0006"), 0xA0, "00000-0000", true);
        // The sum DD is that of the ten data characters alone; serial and command aren't part of
        // it. A setting frame has the same form without the leading 55 FF 55.
        QCOMPARE(signFrame(payload), hex("55FF55FF00") + "LD010-0006" + hex("A0") + "00000-0000" + hex("DDFF28"));
        QCOMPARE(settingFrame(QStringLiteral("LD010-0006"), 0xA5, "2400"),
                 hex("FF00") + "LD010-0006" + hex("A5") + "2400" + char(dataChecksum("2400")) + hex("FF28"));
    }

    void itemFrameLayout()
    {
        ItemFrameFields f;
        f.serial = QStringLiteral("LD010-0006");
        f.sequence = 100;
        f.dateWindow = QByteArray(15, 'x');
        f.ctimeflag = 1;
        f.disabled = true;
        f.entryEffect = mappedEntryEffect(3);
        f.exitEffect = mappedEntryEffect(4);
        f.speed = itemSpeedByte(0x25, 0x10, 1);
        f.pause = 7;
        f.showlab = 2;
        f.kind = 0xF6;
        // Two numbers in one byte: 10 in the high half and 3 in the low half make 0xA3.
        f.part = (10 << 4) + 3;
        f.data = hex("0102");
        const QByteArray frame = itemFrame(f);
        // The sum 03 covers only the data 01 02. The frame ends in FF 27, where setting frames end
        // in FF 28.
        const QByteArray expected = hex("FF00") + "LD010-0006" + char(100) + QByteArray(15, 'x') + hex("01") +
                                    hex("00000000") + hex("01FFFE") + char(0x25 | 0x40 | 0x80) + hex("0702F6A3") +
                                    hex("0102") + hex("03") + hex("FF27");
        QCOMPARE(frame, expected);
        // The header runs from the sequence byte to the part byte: 1 + 15 + 1 + 4 + 3 + 1 + 4 = 29
        // bytes, which makes 46 in all.
        QCOMPARE(frame.size(), 2 + 10 + kItemHeaderLength + 2 + 1 + 2);
    }

    void speedByte_data()
    {
        QTest::addColumn<int>("inspeed");
        QTest::addColumn<int>("fontbold");
        QTest::addColumn<int>("checkBB");
        QTest::addColumn<int>("speed");
        // The high bits of the input don't always survive: 0x35 comes out as 0x05 here, while 0x25
        // in the item frame above, with fontbold 0x10, keeps its 0x20.
        QTest::newRow("plain") << 0x35 << 0x01 << 0 << 0x05;
        QTest::newRow("blink bit") << 0x05 << 0x00 << 1 << 0x85;
        QTest::newRow("inverse") << 0x05 << 0x10 << 0 << 0x45;
    }
    void speedByte()
    {
        QFETCH(int, inspeed);
        QFETCH(int, fontbold);
        QFETCH(int, checkBB);
        QFETCH(int, speed);
        QCOMPARE(int(itemSpeedByte(inspeed, fontbold, checkBB)), speed);
    }

    // With A3 or AB as the third byte, the answer expected is the payload's last byte. Anything
    // else, a payload too short to have a third byte included, expects AA.
    void expectedAck_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<int>("expected");
        QTest::newRow("A3 x x") << hex("FF00A30203") << 0x03;
        QTest::newRow("AB x x") << hex("FF00AB0506") << 0x06;
        QTest::newRow("A3 elsewhere") << hex("A3FF000102") << 0xAA;
        QTest::newRow("clock") << (hex("FF00") + "LD010-0006" + hex("DA") + "0702403037090") << 0xAA;
        QTest::newRow("short") << hex("A3") << 0xAA;
    }
    void expectedAck()
    {
        QFETCH(QByteArray, payload);
        QFETCH(int, expected);
        QCOMPARE(int(expectedAckByte(payload)), expected);
    }

    void statusReplies_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("command");
        QTest::addColumn<bool>("success");
        QTest::newRow("E1 ok") << statusReply(0xE1, hex("00"), 19) << 0xE1 << true;
        QTest::newRow("E2 refused") << statusReply(0xE2, hex("01"), 19) << 0xE2 << false;
        QTest::newRow("E7 ok") << statusReply(0xE7, hex("00"), 19) << 0xE7 << true;
        QTest::newRow("no flag") << statusReply(0xE1, hex("00"), 19).replace(0, 1, "\x01") << 0xE1 << false;
        // One byte below the 19 that an E1 reply needs, though the flag, command and result byte
        // are all right.
        QTest::newRow("short") << statusReply(0xE1, hex("00"), 18) << 0xE1 << false;
        QTest::newRow("other command") << statusReply(0xE5, hex("00"), 19) << 0xE5 << false;
        QTest::newRow("E4 version") << statusReply(0xE4, hex("06030000"), 20) << 0xE4 << true;
        QTest::newRow("E4 FF") << statusReply(0xE4, hex("FF030000"), 20) << 0xE4 << false;
    }
    void statusReplies()
    {
        QFETCH(QByteArray, reply);
        QFETCH(int, command);
        QFETCH(bool, success);
        QCOMPARE(judgeStatusReply(reply, std::uint8_t(command)) == StatusVerdict::Success, success);
    }

    void version_data()
    {
        QTest::addColumn<QByteArray>("tail");
        QTest::addColumn<double>("version"); // -1: none
        QTest::newRow("6.3") << hex("06030000") << 60300.0;
        QTest::newRow("build date") << hex("19090107") << 190901.7;
        // The first three bytes are read as their hex digits, 20 04 15, and the last as a decimal
        // number, 0x12 = 18, put after the point. So 07 gives .7 and not .07.
        QTest::newRow("decimal build") << hex("20041512") << 200415.18;
        QTest::newRow("FF") << hex("FF000000") << -1.0;
        QTest::newRow("hex letters") << hex("0A030000") << -1.0;
    }
    void version()
    {
        QFETCH(QByteArray, tail);
        QFETCH(double, version);
        // The user's decimal separator must not matter.
        const QLocale saved;
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
        const auto v = deviceVersion(statusReply(0xE4, tail, 20));
        // Restored before the checks, because a failed one returns from the function and would
        // leave the French locale to the tests that follow.
        QLocale::setDefault(saved);
        if (version < 0)
            QVERIFY(!v);
        else
            QCOMPARE(v.value_or(-1), version);
    }
};

QTEST_APPLESS_MAIN(TestFrameCodec)
#include "tst_framecodec.moc"
