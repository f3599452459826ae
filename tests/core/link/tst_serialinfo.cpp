/*
 * Checks how a serial number is turned into the three values that depend on it: a three-character
 * panel code, a family number and a chunk length. One table feeds all three functions, and the
 * chunk length is asked for with the code that panelTypeCode returned, never with the serial
 * itself. The family is taken from the serial directly, which is why one test looks at serials
 * whose letters the code rule changes.
 */
#include "core/link/SerialInfo.h"

#include <QtTest>

using namespace velcrest::link;

class TestSerialInfo : public QObject {
    Q_OBJECT
private slots:
    void panelCode_data()
    {
        // The family and chunk columns are expected results too, so a new panel type needs all
        // three values in its row.
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("family");
        QTest::addColumn<int>("chunk");
        QTest::newRow("plain LD") << "LD010-0006"
                                  << "LD0" << 2 << 96;
        // Only the code LD5 gets 384 here; LD0 and LD1 keep 96, so the digit after the letters
        // matters for the chunk length.
        QTest::newRow("LD5 wide panel") << "LD510-0001"
                                        << "LD5" << 2 << 384;
        QTest::newRow("AG prefix is GB") << "AG210-0001"
                                         << "GB2" << 2 << 96;
        // The digit decides the family as well: GB0 and GB1 are family 1, while GB2 above is
        // family 2.
        QTest::newRow("GB0 family 1") << "GB010-0001"
                                      << "GB0" << 1 << 96;
        QTest::newRow("SL prefix is GB") << "SL110-0001"
                                         << "GB1" << 1 << 96;
        QTest::newRow("AH prefix is HD") << "AH310-0001"
                                         << "HD3" << 2 << 216;
        QTest::newRow("HD panel") << "HD110-0001"
                                  << "HD1" << 2 << 216;
        QTest::newRow("BL prefix is LD") << "BL110-0001"
                                         << "LD1" << 2 << 96;
        QTest::newRow("AF prefix is FP") << "AF010-0001"
                                         << "FP0" << 0 << 96;
        QTest::newRow("FP panel") << "FP110-0001"
                                  << "FP1" << 0 << 96;
        QTest::newRow("GB0 family 1 by its letters") << "AG010-0001"
                                                     << "GB0" << 1 << 96;
        QTest::newRow("HD3 family 2") << "HD310-0001"
                                      << "HD3" << 2 << 216;
        QTest::newRow("HT becomes HD") << "HT210-0001"
                                       << "HD2" << 2 << 216;
        QTest::newRow("RT first of the pairs") << "RT010-0001"
                                               << "LD0" << 2 << 96;
        // The T stands behind the first two characters, so no letters are replaced and the code is
        // simply the first three, LD0.
        QTest::newRow("T in the number only") << "LD0S0-T001"
                                              << "LD0" << 2 << 96;
        QTest::newRow("placeholder") << "88888-8888"
                                     << "888" << 2 << 96;
        QTest::newRow("unknown") << "ZZ010-0001"
                                 << "ZZ0" << 3 << 96;
        // An empty serial gives an empty code and falls back to the same family 3 and chunk 96 as
        // unknown letters.
        QTest::newRow("empty") << ""
                               << "" << 3 << 96;
    }
    void panelCode()
    {
        QFETCH(QString, serial);
        QFETCH(QString, code);
        QFETCH(int, family);
        QFETCH(int, chunk);
        QCOMPARE(panelTypeCode(serial), code);
        QCOMPARE(crossFamily(serial), family);
        QCOMPARE(itemChunkLength(panelTypeCode(serial)), chunk);
    }
    // The family is taken without the T rule: an FT serial keeps its letters.
    void familyIgnoresTRule()
    {
        QCOMPARE(panelTypeCode(QStringLiteral("FT010-0001")), QStringLiteral("FP0"));
        QCOMPARE(crossFamily(QStringLiteral("FT010-0001")), 0); // "FT0" occurs in the FP list
        // HT2 is family 2 by its own letters, the same family its code HD2 belongs to.
        QCOMPARE(crossFamily(QStringLiteral("HT210-0001")), 2);
    }
};

QTEST_APPLESS_MAIN(TestSerialInfo)
#include "tst_serialinfo.moc"
