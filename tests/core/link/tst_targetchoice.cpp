/*
 * Checks which crosses end up ticked, and what accepting the choice leaves behind. Each test
 * writes enrolment files into a temporary program folder, lets TargetChoice show them and then
 * changes ticks by row. Showing has to come first, since it fills the rows and sets the first
 * ticks. The accept tests go on to look at the application state and at the files, which must
 * agree with the ticks.
 */
#include "core/config/IniFile.h"
#include "core/link/TargetChoice.h"
#include "core/state/AppState.h"

#include "TempProgramFolder.h"

#include <QtTest>

using namespace velcrest;
using namespace velcrest::link;

namespace {
// Enrols the crosses; a trailing "*" marks `using` = true.
void enrol(const test::TempProgramFolder& dir, const QStringList& crosses)
{
    // Taken by value, because the asterisk is cut off before the serial becomes the file name.
    for (QString c : crosses) {
        const bool inUse = c.endsWith(u'*');
        c.remove(u'*');
        dir.write(QStringLiteral("Regedit/%1.ini").arg(c),
                  QByteArray("[system]\r\ncheck=1\r\nusing=") + (inUse ? "1" : "0") + "\r\n");
    }
}
// Finds the row of a serial, as the rows need not be in the order in which the crosses were
// enrolled. Gives -1 if the serial is not shown.
int indexOf(const TargetChoice& t, const QString& serial)
{
    for (int i = 0; i < t.count(); ++i)
        if (t.cross(i).serial == serial)
            return i;
    return -1;
}
} // namespace

class TestTargetChoice : public QObject {
    Q_OBJECT
private slots:
    // Crosses enrolled; the cross the user ticks; the crosses ticked afterwards.
    void tickRule_data()
    {
        QTest::addColumn<QStringList>("enrolled");
        QTest::addColumn<QString>("tick");
        QTest::addColumn<QStringList>("ticked");
        // GB0 is family 1 and HD3 is family 2. Ticks of two families cannot stand together, and
        // the newest one wins.
        QTest::newRow("HD3 unticks GB0") << QStringList{"GB010-0001", "HD310-0001"} << "HD310-0001"
                                         << QStringList{"HD310-0001"};
        QTest::newRow("GB0 unticks HD3") << QStringList{"HD310-0001", "GB010-0001"} << "GB010-0001"
                                         << QStringList{"GB010-0001"};
        // AG2 counts as GB2, which is family 2 like HD3, so both stay ticked.
        QTest::newRow("GB2 and HD3 together")
            << QStringList{"AG210-0001", "HD310-0001"} << "HD310-0001" << QStringList{"AG210-0001", "HD310-0001"};
        QTest::newRow("FP with FP") << QStringList{"FP010-0001", "FP110-0002", "LD010-0006"} << "FP110-0002"
                                    << QStringList{"FP010-0001", "FP110-0002"};
        QTest::newRow("HT counts as family 2")
            << QStringList{"HT110-0001", "LD010-0006"} << "LD010-0006" << QStringList{"HT110-0001", "LD010-0006"};
    }
    void tickRule()
    {
        QFETCH(QStringList, enrolled);
        QFETCH(QString, tick);
        QFETCH(QStringList, ticked);
        test::TempProgramFolder dir;
        enrol(dir, enrolled);
        TargetChoice t;
        t.showEnrolled(dir.folder());
        t.setTicked(indexOf(t, tick), true);
        QCOMPARE(t.tickedSerials(), ticked);
    }

    void untickingTheLastTicksTheFirst()
    {
        test::TempProgramFolder dir;
        enrol(dir, {"LD010-0006", "LD010-0007"});
        TargetChoice t;
        t.showEnrolled(dir.folder());
        // No file has using set, so the first cross is ticked by default.
        QCOMPARE(t.tickedSerials(), QStringList{"LD010-0006"});
        // This takes away the only tick. The choice must not become empty, so the first cross is
        // ticked again at once.
        t.setTicked(0, false);
        QCOMPARE(t.tickedSerials(), QStringList{"LD010-0006"});
    }

    void synchronisation_data()
    {
        QTest::addColumn<QStringList>("enrolled");
        QTest::addColumn<bool>("group");
        QTest::addColumn<QString>("master");
        QTest::newRow("same panel") << QStringList{"LD010-0006", "LD010-0007"} << true << "LD010-0006";
        // LD0 and HD1 are both family 2 and may be ticked together, but a group needs the same
        // panel.
        QTest::newRow("other panel") << QStringList{"LD010-0006", "HD110-0001"} << false << "HD110-0001";
    }
    void synchronisation()
    {
        QFETCH(QStringList, enrolled);
        QFETCH(bool, group);
        QFETCH(QString, master);
        test::TempProgramFolder dir;
        enrol(dir, enrolled);
        TargetChoice t;
        t.showEnrolled(dir.folder());
        QVERIFY(!t.choiceEnabled()); // one ticked after showing
        // Row 0 already has the default tick, so this makes two.
        t.setTicked(1, true);
        QCOMPARE(t.tickedSerials().size(), 2);
        QVERIFY(t.choiceEnabled());
        QCOMPARE(t.groupEnabled(), group);
        QCOMPARE(t.masterSerial(), master);
        QVERIFY(!t.synchronise()); // "no" comes first
        t.setSynchronise(true);
        // Saying yes is not enough: without a possible group the designation stays 00000-0000,
        // even though masterSerial names a cross.
        QCOMPARE(t.masterDesignation(), group ? master : QStringLiteral("00000-0000"));
    }

    void showRestoresUse()
    {
        test::TempProgramFolder dir;
        enrol(dir, {"LD010-0006", "LD010-0007*", "LD010-0008*"});
        TargetChoice t;
        t.showEnrolled(dir.folder());
        QCOMPARE(t.tickedSerials(), (QStringList{"LD010-0007", "LD010-0008"}));
        // The selection goes to the first ticked row. Row 0 stays unticked, since the default tick
        // applies only if no cross is marked as in use.
        QCOMPARE(t.selected(), 1);
        QVERIFY(t.groupEnabled());
        QCOMPARE(t.masterSerial(), QStringLiteral("LD010-0007"));
    }

    void okFillsTargetsAndFlags()
    {
        test::TempProgramFolder dir;
        enrol(dir, {"GB010-0001", "GB110-0002", "LD010-0006*"});
        AppState state(dir.folder());
        // A target left from before; the count of 2 below shows that accept replaces the list
        // instead of adding to it.
        QVERIFY(state.send.database.add(QStringLiteral("OLD00-0000")));
        TargetChoice t;
        t.showEnrolled(dir.folder());
        t.setTicked(0, true); // family 1: both GB crosses, LD unticked
        QVERIFY(t.accept(state));
        // GB110-0002 was neither marked in its file nor ticked by the test. Ticking one cross of
        // family 1 brought in the other.
        QCOMPARE(state.send.database.Count, 2);
        QCOMPARE(state.send.database.Number[0], QStringLiteral("GB010-0001"));
        QCOMPARE(state.send.database.Number[1], QStringLiteral("GB110-0002"));
        QCOMPARE(state.crosses.family, 1);
        // The flags have the same index as the targets in Number.
        QVERIFY(state.crosses.narrowPanel[0] && state.crosses.narrowPanel[1]);
        QVERIFY(!state.crosses.fpCross);
        // Each default is the opposite of the expected value, so a missing key or file would fail
        // the test. Accepting writes both ways: it sets using for the ticked crosses and clears it
        // for LD010-0006.
        QCOMPARE(IniFile(dir.file("Regedit/GB010-0001.ini")).readBool("system", "using", false), true);
        QCOMPARE(IniFile(dir.file("Regedit/LD010-0006.ini")).readBool("system", "using", true), false);
    }

    void fpTargetSetsFlag()
    {
        test::TempProgramFolder dir;
        enrol(dir, {"FP010-0001*"});
        AppState state(dir.folder());
        TargetChoice t;
        t.showEnrolled(dir.folder());
        QVERIFY(t.accept(state));
        // Family 0 is the FP family, and it comes with fpCross set, unlike the GB targets above.
        QCOMPARE(state.crosses.family, 0);
        QVERIFY(state.crosses.fpCross);
        QVERIFY(state.crosses.narrowPanel[0]);
    }

    // A history record may name a cross that is no longer enrolled: it is a
    // target, but gets no enrolment file.
    void historyCrossGetsNoFile()
    {
        test::TempProgramFolder dir;
        enrol(dir, {"LD010-0006"});
        AppState state(dir.folder());
        TargetChoice t;
        t.showHistory(dir.folder(), {"LD010-0009", "LD010-0006"});
        // The record names 0009 first, but the rows do not follow its order.
        QCOMPARE(t.cross(0).serial, QStringLiteral("LD010-0006"));
        // Both crosses of the record are ticked, although the file of LD010-0006 says it is not in
        // use.
        QCOMPARE(t.tickedSerials(), (QStringList{"LD010-0006", "LD010-0009"}));
        QVERIFY(t.accept(state));
        QCOMPARE(state.send.database.Count, 2);
        QVERIFY(!QFile::exists(dir.file("Regedit/LD010-0009.ini")));
        QCOMPARE(IniFile(dir.file("Regedit/LD010-0006.ini")).readBool("system", "using", false), true);
    }
};

QTEST_GUILESS_MAIN(TestTargetChoice)
#include "tst_targetchoice.moc"
