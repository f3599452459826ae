/*
 * Checks how device images are read from disk: cutting a file into blocks, telling image names
 * from others, decoding the version and finding the image that suits a device family. The tests
 * write small files into a temporary folder, mostly filled with a fixed byte pattern, read them
 * through the deviceimage functions and compare the result. A failed read still returns a value
 * that can be looked at, so the tests check the error, the message and the empty value together.
 */
#include "TempProgramFolder.h"
#include "core/program/DeviceImage.h"

#include <QDir>
#include <QtTest>

using namespace velcrest;

Q_DECLARE_METATYPE(velcrest::deviceimage::ImageStatus)

namespace {
// Steps of 13 pass through all 256 byte values before repeating, so neighbouring bytes differ, and
// blocks of 1020 or 1006 bytes start at different points of the cycle. Swapped or shifted blocks
// therefore fail the comparison.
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
        // Two chunks of 1006 take 2012 of the 3000 bytes, which leaves 988 for a third block; the
        // last block is not padded.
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
        const auto read = deviceimage::readImage(dir.file("x.bin"), chunk);
        QVERIFY(read.ok());
        const DeviceImage& image = read.value();
        QCOMPARE(int(image.size), size);
        QCOMPARE(int(image.blocks.size()), blocks);
        QByteArray joined;
        for (int i = 0; i < blocks; ++i)
            joined += image.blockBytes(i);
        QCOMPARE(joined, bytes);
        // An empty file reads successfully with no blocks, so there is no last one to measure.
        if (blocks)
            QCOMPARE(int(image.blockBytes(blocks - 1).size()), last);
    }

    void onlyImageNames()
    {
        QVERIFY(deviceimage::isImageName("fw_LD.BIN"));
        QVERIFY(deviceimage::isImageName("12.txtbin"));
        QVERIFY(deviceimage::isImageName("a.bin.old"));
        QVERIFY(!deviceimage::isImageName("readme.txt"));
        test::TempProgramFolder dir;
        // 2012 bytes are exactly two chunks of 1006, the size readGivenImage picks for this name
        // without being told.
        dir.write("a.txtbin", pattern(2012));
        const auto read = deviceimage::readGivenImage(dir.file("a.txtbin"));
        QVERIFY(read.ok());
        QCOMPARE(read->chunkSize, 1006);
        QCOMPARE(int(read->blocks.size()), 2);
    }

    // Each cause of a failed read is told apart, with the file named.
    void failedReadsSayWhy_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("chunk");
        QTest::addColumn<deviceimage::ImageStatus>("status");
        using S = deviceimage::ImageStatus;
        // Both notes.txt and x.bin exist when the test runs, so this row and the next are refused
        // for the name and for the chunk size, not for a missing file.
        QTest::newRow("not an image's name") << "notes.txt" << 1020 << S::NotAnImage;
        QTest::newRow("chunk too large") << "x.bin" << 1026 << S::NotAnImage;
        QTest::newRow("missing") << "missing.bin" << 1020 << S::Missing;
        QTest::newRow("a folder") << "folder.bin" << 1020 << S::Unreadable;
    }
    void failedReadsSayWhy()
    {
        QFETCH(QString, file);
        QFETCH(int, chunk);
        QFETCH(deviceimage::ImageStatus, status);
        test::TempProgramFolder dir;
        dir.write("notes.txt", "hello");
        dir.write("x.bin", pattern(10));
        QVERIFY(QDir().mkpath(dir.file("folder.bin")));
        const auto read = deviceimage::readImage(dir.file(file), chunk);
        QVERIFY(!read.ok());
        QCOMPARE(read.error(), status);
        QVERIFY(read.value().blocks.empty());
        QVERIFY(read.message().contains(file));
    }

    void versions_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<double>("version");
        QTest::newRow("example") << QByteArray::fromHex("0000000001020304") << 10203.4;
        // The version comes from bytes 4 to 7. The first three are read as their hex digits, 19 08
        // 26, and the last as a number, 0x12 = 18, which gives 190826.18. In the row above, 04
        // gives .4 and not .04. A letter among the digits, or fewer than eight bytes, gives 0.0.
        QTest::newRow("build date") << QByteArray::fromHex("AABBCCDD19082612") << 190826.18;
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
        gb.replace(4, 4, QByteArray::fromHex("19082612"));
        dir.write("pkg/bin/cross_GB_v6.bin", gb);
        dir.write("pkg/bin/cross_LD_v6.bin", pattern(100));
        // GB is in this name too, but it is no image name, so the search has to pass over it.
        dir.write("pkg/bin/GB_notes.txt", "x");
        dir.write("pkg/AnimData/1/x", "");
        dir.write("pkg/AnimData/2/x", "");
        const auto found = deviceimage::findAndReadImage("AG1", dir.file("pkg"));
        QVERIFY(found.ok());
        QCOMPARE(found->version, 190826.18);
        QCOMPARE(int(found->size), 1500);
        QCOMPARE(found->chunkSize, 1020);
        // No image in the folder suits this name.
        const auto none = deviceimage::findAndReadImage("AH1", dir.file("pkg"));
        QCOMPARE(none.error(), deviceimage::ImageStatus::Missing);
        QCOMPARE(none->version, 0.0);
        QCOMPARE(deviceimage::countSubfolders(dir.file("pkg/AnimData")), 2);
        QCOMPARE(deviceimage::countSubfolders(dir.file("none")), 0);
    }
};

QTEST_GUILESS_MAIN(TestDeviceImage)
#include "tst_deviceimage.moc"
