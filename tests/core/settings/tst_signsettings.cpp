/*
 * Checks two groups of sign settings: brightness, and which cross acts as master for the others.
 * Brightness is followed from ini keys to a code and from a code to the bytes of its frame. For
 * the master, a recording sender takes the place of the link, so the order of port, begin, frames
 * and end can be compared as a list. Results that must last are read again from the file in a
 * temporary folder, not from the object that wrote them.
 */
#include "TempProgramFolder.h"
#include "core/settings/Brightness.h"
#include "core/link/MasterSlaveSend.h"
#include "core/settings/MasterSlave.h"

#include <QtTest>

using namespace velcrest;

namespace {

// Logs its calls in one list, so a test checks their order as well as their content. A frame is
// logged as the cross addressed, the ten-character serial inside the payload and the last byte in
// hex.
class FakeSender : public MasterSlaveSender {
public:
    QStringList log;
    QSet<QString> silent; // crosses that never answer
    void ensurePort() override { log << "port"; }
    void begin() override { log << "begin"; }
    link::LinkStatus sendMasterFrame(const QString& cross, const QByteArray& payload) override
    {
        // The serial starts after the leading byte, hence mid(1, 10). Without the uchar cast, a
        // last byte such as 0xdd could be negative where char is signed and would be printed with
        // a minus sign.
        log << cross + ' ' + QString::fromLatin1(payload.mid(1, 10)) + ' ' + QString::number(uchar(payload.back()), 16);
        return silent.contains(cross) ? link::LinkStatus::Timeout : link::LinkStatus::Ok;
    }
    void end() override { log << "end"; }
};

} // namespace

class TestSignSettings : public QObject {
    Q_OBJECT
private slots:
    void readBrightness_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<int>("program");
        QTest::addColumn<int>("code");
        QTest::newRow("fresh installation") << QByteArray() << 0 << 0;
        QTest::newRow("manual strong") << QByteArray("[bright]\nbrightauto=2\nbright=3\n") << 0 << 3;
        // Code 0 means automatic. The level 3 is still in the file but counts only when the mode
        // is 2.
        QTest::newRow("automatic keeps the level aside") << QByteArray("[bright]\nbrightauto=1\nbright=3\n") << 0 << 0;
        // Program 1 reads the keys starting with S, so the same file yields 3 for program 0 and 1
        // for program 1.
        QTest::newRow("standby keys") << QByteArray("[bright]\nbrightauto=2\nbright=3\nSbrightauto=2\nSbright=1\n") << 1
                                      << 1;
        // A mode or level that is out of range or not a number falls back to automatic instead of
        // to the nearest valid value.
        QTest::newRow("mode out of range") << QByteArray("[bright]\nbrightauto=5\nbright=2\n") << 0 << 0;
        QTest::newRow("level out of range") << QByteArray("[bright]\nbrightauto=2\nbright=7\n") << 0 << 0;
        QTest::newRow("not a number") << QByteArray("[bright]\nbrightauto=two\nbright=2\n") << 0 << 0;
    }
    void readBrightness()
    {
        QFETCH(QByteArray, ini);
        QFETCH(int, program);
        QFETCH(int, code);
        QCOMPARE(brightness::read(IniFile::fromBytes(ini), program).code(), code);
    }

    void storeAutomaticKeepsLevel()
    {
        IniFile ini = IniFile::fromBytes("[bright]\nbrightauto=2\nbright=3\nSbrightauto=2\nSbright=2\n");
        // Storing automatic writes the mode and leaves the level key alone, so the earlier manual
        // level 3 survives. Storing a level, as done next for program 1, writes both keys.
        brightness::store(ini, 0, brightness::kAutomatic);
        QCOMPARE(ini.readInteger("bright", "brightauto", 0), 1);
        QCOMPARE(ini.readInteger("bright", "bright", 0), 3);
        brightness::store(ini, 1, brightness::kLow);
        QCOMPARE(ini.readInteger("bright", "Sbrightauto", 0), 2);
        QCOMPARE(ini.readInteger("bright", "Sbright", 0), 1);
        QCOMPARE(brightness::read(ini, 0).code(), 0);
        QCOMPARE(brightness::read(ini, 1).code(), 1);
    }

    void brightnessPayload_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("program");
        QTest::addColumn<QByteArray>("payload");
        // The code is sent as the digit character 0x30 + code, so 3 becomes 33. The normal frame
        // has two more bytes after it; the standby frame ends there.
        QTest::newRow("normal automatic") << 0 << 0 << QByteArray("dc 30 ff 27");
        QTest::newRow("normal strong") << 3 << 0 << QByteArray("dc 33 ff 27");
        QTest::newRow("standby normal") << 2 << 1 << QByteArray("de 32");
        QTest::newRow("standby automatic") << 0 << 1 << QByteArray("de 30");
    }
    void brightnessPayload()
    {
        QFETCH(int, code);
        QFETCH(int, program);
        QFETCH(QByteArray, payload);
        QCOMPARE(brightness::payload(code, program).toHex(' '), payload);
    }

    void noticePage()
    {
        QCOMPARE(brightness::noticePage("FRANCAIS"), 0);
        QCOMPARE(brightness::noticePage("ENGLISH"), 1);
        QCOMPARE(brightness::noticePage("ITALIANO"), 2);
        QCOMPARE(brightness::noticePage("NEDERLANDS"), 3);
        // A language without a page of its own gets page 3, the same as NEDERLANDS.
        QCOMPARE(brightness::noticePage("Chinese"), 3);
    }

    void masterFrame_data()
    {
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QByteArray>("payload");
        // The last byte is the low byte of the sum of the ten serial characters, without the
        // leading a0. Here the sum is 0x214, giving 14; for 00000-0000 it is 0x1dd, giving dd.
        QTest::newRow("no master") << "00000-0000" << QByteArray("a0 30 30 30 30 30 2d 30 30 30 30 dd");
        QTest::newRow("a master") << "LD010-0006" << QByteArray("a0 4c 44 30 31 30 2d 30 30 30 36 14");
    }
    void masterFrame()
    {
        QFETCH(QString, serial);
        QFETCH(QByteArray, payload);
        QCOMPARE(masterslave::masterFramePayload(serial).toHex(' '), payload);
    }

    void setTellsEachCrossItsMaster()
    {
        test::TempProgramFolder dir;
        IniFile ini(dir.file("tiaoping.ini"));
        FakeSender sender;
        sender.silent << "HD110-0001";
        // Sized beforehand, because the callback assigns by the index of the cross.
        QList<link::LinkStatus> results(3);
        QVERIFY(masterslave::set(ini, {"LD010-0006", "LD010-0007", "HD110-0001"}, "LD010-0007", &sender,
                                 [&](int i, link::LinkStatus s) { results[i] = s; }));
        // The master is told its own serial like the other LD010 cross, while HD110-0001 is sent
        // 00000-0000. A cross that does not answer gets its Timeout in the results, yet end still
        // follows and set() returns true.
        QCOMPARE(sender.log, QStringList({"port", "begin", "LD010-0006 LD010-0007 15", "LD010-0007 LD010-0007 15",
                                          "HD110-0001 00000-0000 dd", "end"}));
        QCOMPARE(results,
                 QList<link::LinkStatus>({link::LinkStatus::Ok, link::LinkStatus::Ok, link::LinkStatus::Timeout}));
        // Opened anew from disk, so the check covers what was saved and not what ini holds in
        // memory.
        const IniFile stored(dir.file("tiaoping.ini"));
        QCOMPARE(stored.readInteger("mainled", "isenable", 0), 1);
        QCOMPARE(stored.readString("mainled", "master"), QString("LD010-0007"));

        sender.log.clear();
        // An empty callback is allowed when the results for each cross are not wanted.
        QVERIFY(masterslave::unset(ini, {"LD010-0006", "HD110-0001"}, &sender, {}));
        QCOMPARE(sender.log,
                 QStringList({"port", "begin", "LD010-0006 00000-0000 dd", "HD110-0001 00000-0000 dd", "end"}));
        const auto s = masterslave::Settings::read(IniFile(dir.file("tiaoping.ini")));
        QVERIFY(!s.enabled);
        QCOMPARE(s.master, QString("00000-0000"));
    }

    void setWithNoCrossSendsNothing()
    {
        test::TempProgramFolder dir;
        IniFile ini(dir.file("tiaoping.ini"));
        FakeSender sender;
        QVERIFY(masterslave::set(ini, {}, QString(), &sender, {}));
        // The port is still made ready, but with no cross to tell there is neither begin nor end.
        // The setting is saved all the same.
        QCOMPARE(sender.log, QStringList({"port"}));
        const auto s = masterslave::Settings::read(IniFile(dir.file("tiaoping.ini")));
        QVERIFY(s.enabled);
        QCOMPARE(s.master, QString());
        // A missing master key reads as "0", which differs from the empty master that was just
        // stored.
        QCOMPARE(masterslave::Settings::read(IniFile::fromBytes({})).master, QString("0"));
    }

    void readOnlySettingsAreReportedAfterTheCrossesAreTold()
    {
        test::TempProgramFolder dir;
        dir.write("tiaoping.ini", "[mainled]\r\nisenable=0\r\nmaster=0\r\n");
        // Reading still works but saving fails, so the false returned by set() and unset() comes
        // from the file and not from the crosses, which have been sent their frames by then.
        QFile::setPermissions(dir.file("tiaoping.ini"), QFile::ReadOwner);
        IniFile ini(dir.file("tiaoping.ini"));
        FakeSender sender;
        QVERIFY(!masterslave::set(ini, {"LD010-0006"}, "LD010-0006", &sender, {}));
        QCOMPARE(sender.log, QStringList({"port", "begin", "LD010-0006 LD010-0006 14", "end"}));
        sender.log.clear();
        QVERIFY(!masterslave::unset(ini, {"LD010-0006"}, &sender, {}));
        QCOMPARE(sender.log, QStringList({"port", "begin", "LD010-0006 00000-0000 dd", "end"}));
        QCOMPARE(IniFile(dir.file("tiaoping.ini")).readString("mainled", "master"), QString("0"));
    }

    void enrolledCrossesAtMost61()
    {
        test::TempProgramFolder dir;
        // Writes 63 files, LD010-0000.ini to LD010-0062.ini, two more than the list may hold.
        for (int i = 0; i < 63; ++i)
            dir.write(QString("Regedit/LD010-%1.ini").arg(i, 4, 10, QChar('0')), "[system]\ncheck=1\n");
        dir.write("Regedit/notes.txt", "x");
        const QStringList crosses = masterslave::enrolledCrosses(dir.folder());
        QCOMPARE(crosses.size(), 61);
        // The entries are bare ten-character serials without .ini, and notes.txt must not be among
        // them.
        for (const QString& c : crosses)
            QVERIFY(c.startsWith("LD010-") && c.size() == 10);
    }
};

QTEST_GUILESS_MAIN(TestSignSettings)
#include "tst_signsettings.moc"
