/*
 * Checks how device image files are read, using files written to a temporary folder. An image must
 * have an accepted name, is cut into blocks of a given size and carries a version in its first
 * eight bytes. The last test joins these parts: a product code gives two family letters, and these
 * pick the file from a package's bin folder.
 */
#include "TempProgramFolder.h"
#include "core/program/DeviceImage.h"

#include <QDir>
#include <QtTest>

using namespace velcrest;

namespace {
// Byte i is 13 * i + 7 modulo 256, which repeats after 256 bytes. Neither 1020 nor 1006 is a
// multiple of 256, so blocks in the wrong order change the joined bytes.
QByteArray pattern(int size)
{
    QByteArray b(size, '\0');
    for (int i = 0; i < size; ++i)
        b[i] = char((i * 13 + 7) & 0xFF);
    return b;
}
} // namespace

class TestDeviceImage : public QObject {
    Q_OBJECT
private slots:
    void blocks_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("chunk");
        QTest::addColumn<int>("blocks");
        QTest::addColumn<int>("last");
        QTest::newRow("two full firmware blocks") << 2040 << 1020 << 2 << 1020;
        QTest::newRow("and one byte") << 2041 << 1020 << 3 << 1;
        // 3000 is 2 * 1006 + 988. An empty file, below, gives no block at all, not one empty
        // block.
        QTest::newRow("animation remainder") << 3000 << 1006 << 3 << 988;
        QTest::newRow("short") << 5 << 1006 << 1 << 5;
        QTest::newRow("empty") << 0 << 1020 << 0 << 0;
    }
    void blocks()
    {
        QFETCH(int, size);
        QFETCH(int, chunk);
        QFETCH(int, blocks);
        QFETCH(int, last);
        test::TempProgramFolder dir;
        const QByteArray bytes = pattern(size);
        dir.write("x.bin", bytes);
        DeviceImage image;
        QVERIFY(deviceimage::readImage(dir.file("x.bin"), chunk, image));
        QCOMPARE(int(image.size), size);
        QCOMPARE(int(image.blocks.size()), blocks);
        QByteArray joined;
        for (int i = 0; i < blocks; ++i)
            joined += image.blockBytes(i);
        QCOMPARE(joined, bytes);
        // Without blocks there is no last index to ask for.
        if (blocks)
            QCOMPARE(int(image.blockBytes(blocks - 1).size()), last);
    }

    void onlyImageNames()
    {
        QVERIFY(deviceimage::isImageName("fw_LD.BIN"));
        QVERIFY(deviceimage::isImageName("12.txtbin"));
        // The name test ignores case and does not insist on the ending, so a.bin.old passes.
        QVERIFY(deviceimage::isImageName("a.bin.old"));
        QVERIFY(!deviceimage::isImageName("readme.txt"));
        test::TempProgramFolder dir;
        // This file exists, so it is refused for its name; missing.bin has a good name and is
        // refused because it can't be read.
        dir.write("notes.txt", "hello");
        DeviceImage image;
        QVERIFY(!deviceimage::readImage(dir.file("notes.txt"), 1020, image));
        QVERIFY(!deviceimage::readImage(dir.file("missing.bin"), 1020, image));
        QVERIFY(!deviceimage::readGivenImage(dir.file("missing.txtbin"), image));
        // readGivenImage takes no block size; for this file it uses 1006, and 2012 bytes make two
        // full blocks.
        dir.write("a.txtbin", pattern(2012));
        QVERIFY(deviceimage::readGivenImage(dir.file("a.txtbin"), image));
        QCOMPARE(image.chunkSize, 1006);
        QCOMPARE(int(image.blocks.size()), 2);
    }

    void versions_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<double>("version");
        QTest::newRow("example") << QByteArray::fromHex("0000000001020304") << 10203.4;
        // Bytes 4 to 6 count by their hex digits, 19 08 26, and byte 7 by its value, 0x12 = 18,
        // placed after the point. In the row above, 0x04 gives .4.
        QTest::newRow("build date") << QByteArray::fromHex("AABBCCDD19082612") << 190826.18;
        // 0A is no decimal number, so the version is 0.0, as it is for a file shorter than eight
        // bytes.
        QTest::newRow("hex letters") << QByteArray::fromHex("000000000A020304") << 0.0;
        QTest::newRow("short file") << QByteArray::fromHex("00000000010203") << 0.0;
    }
    void versions()
    {
        QFETCH(QByteArray, head);
        QFETCH(double, version);
        QCOMPARE(deviceimage::versionOf(head), version);
    }

    void findsTheFamilysImage()
    {
        QCOMPARE(deviceimage::familyLetters("AG123-0001"), QStringLiteral("GB"));
        QCOMPARE(deviceimage::familyLetters("SL1"), QStringLiteral("GB"));
        QCOMPARE(deviceimage::familyLetters("BL0"), QStringLiteral("LD"));
        QCOMPARE(deviceimage::familyLetters("KF2"), QStringLiteral("FP"));
        QCOMPARE(deviceimage::familyLetters("HD1"), QStringLiteral("HD"));
        test::TempProgramFolder dir;
        QByteArray gb = pattern(1500);
        // Overwrites the four version bytes in place, so the length stays 1500.
        gb.replace(4, 4, QByteArray::fromHex("19082612"));
        dir.write("pkg/bin/cross_GB_v6.bin", gb);
        // This file and the GB text file are decoys: one has the wrong letters, the other is no
        // image.
        dir.write("pkg/bin/cross_LD_v6.bin", pattern(100));
        dir.write("pkg/bin/GB_notes.txt", "x");
        dir.write("pkg/AnimData/1/x", "");
        dir.write("pkg/AnimData/2/x", "");
        DeviceImage image;
        QVERIFY(deviceimage::findAndReadImage("AG1", dir.file("pkg"), image));
        QCOMPARE(image.version, 190826.18);
        QCOMPARE(int(image.size), 1500);
        QCOMPARE(image.chunkSize, 1020);
        QVERIFY(!deviceimage::findAndReadImage("AH1", dir.file("pkg"), image));
        // A failed search also resets the version, so the result of the earlier call doesn't
        // linger.
        QCOMPARE(image.version, 0.0);
        QCOMPARE(deviceimage::countSubfolders(dir.file("pkg/AnimData")), 2);
        QCOMPARE(deviceimage::countSubfolders(dir.file("none")), 0);
    }
};

QTEST_GUILESS_MAIN(TestDeviceImage)
#include "tst_deviceimage.moc"
