// The whole upgrade against the in-process virtual cross, with a clock that jumps.
#include "commands/UpgradeCommand.h"
#include "core/config/IniFile.h"
#include "core/config/Tiaoping.h"
#include "core/link/FrameCodec.h"
#include "core/link/SignLink.h"
#include "core/shell/Shell.h"
#include "core/state/AppState.h"
#include "core/upgrade/DeviceUpgrade.h"

#include "CrossTransport.h"
#include "FakeClock.h"
#include "FakeReporters.h"
#include "RecordingLauncher.h"
#include "TempProgramFolder.h"
#include "ZipBuilder.h"

#include <QtTest>

using namespace velcrest;
using namespace velcrest::upgrade;
using velcrest::test::ZipBuilder;

namespace {
const QString kSerial = QStringLiteral("LD010-0006");

// A firmware image whose bytes 4..7 carry the build.
QByteArray firmware(int size, const char build[3])
{
    // size must be at least 8 to hold the build. Because 31 is odd, 256 bytes in a row take each
    // value once: byte 0 is 7, byte 1 is 38, byte 8 is 255 and byte 9 wraps to 30. A long image
    // thus includes the bytes that need escaping on the link.
    QByteArray b(size, 0);
    for (int i = 0; i < size; ++i)
        b[i] = char((i * 31 + 7) & 0xFF);
    // Two digits to a byte, written in hex: 20 04 15 is the build 200415.
    b[4] = build[0];
    b[5] = build[1];
    b[6] = build[2];
    b[7] = 0;
    return b;
}

class Observer : public UploadObserver {
public:
    int crosses = 0, firmwareFrames = 0, animationFrames = 0;
    void crossStarting(const QString&) override { ++crosses; }
    void firmwareFrame(int) override { ++firmwareFrames; }
    void animationFrame(int) override { ++animationFrames; }
};

// One upgrade session around an in-process cross. The member order matters: port is built on
// clock, link on port, clock and state, and upgrade on link, clock and state. progress and
// observer come before upgrade, so the pointers it is given stay valid until it is gone.
struct Rig {
    test::TempProgramFolder pf;
    test::FakeClock clock;
    test::CrossTransport port;
    AppState state;
    link::SignLink link{port, clock, state};
    test::FakeProgress progress;
    Observer observer;
    DeviceUpgrade upgrade{link, clock, state, pf.folder()};

    // The lambda completes o before port is built from it: one serial, kSerial, and the parsed
    // version. Other options, such as silent, stay as the caller set them.
    explicit Rig(const QString& version, link::VirtualCross::Options o = {})
        : port(clock, [&] {
              o.serials = QStringList{kSerial};
              link::VirtualCross::parseVersion(version, o.version);
              return o;
          }())
    {
        link.setManualPort(true);
        link.setPortPath(QStringLiteral("virtual"));
        upgrade.setProgressReporter(&progress);
        upgrade.setObserver(&observer);
        upgrade.setSerials({kSerial});
    }
    const link::VirtualCross::Cross& cross() const { return port.cross.crosses().constFirst(); }
};

const QByteArray kFirmware = firmware(2041, "\x20\x04\x15");
// 2 * 1006 + 10 = 2022 bytes make three animation frames, the last holding 10, while the five
// bytes of kAnim7 fit in one.
const QByteArray kAnim5(1006 * 2 + 10, 'a');
const QByteArray kAnim7("seven");

// A package with firmware, settings, two animations for LD0 crosses and one for another kind.
ZipBuilder fullPackage(bool willUpdate)
{
    // The two firmware files differ in size, so the bytes the cross receives tell which was
    // picked. Animation 5 has a config, names in two languages and two flash files; animation 7
    // has its data alone and must go through without them.
    ZipBuilder z;
    z.file(QStringLiteral("bin/GB_200415.bin"), firmware(30, "\x20\x04\x15"))
        .file(QStringLiteral("bin/LD_200415.bin"), kFirmware)
        .file(QStringLiteral("Config.ini"), "[System]\r\nSummerTime=1\r\nMaxBright=9\r\nMode=3\r\nMonth=4\r\n")
        .file(QStringLiteral("AnimData/5/LD0/5.txtbin"), kAnim5)
        .file(QStringLiteral("AnimData/5/LD0/Config.ini"),
              "[setting]\r\nStaticFrame=4\r\nMirrorID=77\r\n[Country]\r\nENGLISH=Snow\r\nFRANCAIS=Neige\r\n")
        .file(QStringLiteral("AnimData/5/LD0/flash/5.swf"), "swf5")
        .file(QStringLiteral("AnimData/5/LD0/flash/Static/5.swf"), "static5")
        .file(QStringLiteral("AnimData/7/LD0/7.txtbin"), kAnim7)
        .file(QStringLiteral("AnimData/9/GB0/9.txtbin"), "not for LD");
    // Change.ini turns the end of an upload from Complete into HandOver, which asks for the
    // program to close so that the updater can go on.
    if (willUpdate)
        z.file(QStringLiteral("Change.ini"), "[System]\r\nWillUpdate=1\r\n");
    return z;
}
} // namespace

class TestDeviceUpgrade : public QObject {
    Q_OBJECT
private slots:
    void columns_data()
    {
        QTest::addColumn<QString>("crossVersion");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("package");
        QTest::addColumn<QString>("verdict");
        QTest::addColumn<QString>("message"); // of an upload, when nothing goes
        const QString incompatible = QStringLiteral("INCOMPATIBLE VERSION . UPGRADE FAILED.");
        QTest::newRow("5 to 6") << "150605.0"
                                << "5.0.53 150605"
                                << "6.0.00 160101"
                                << "NO" << incompatible;
        QTest::newRow("150606") << "150606.0"
                                << "6.0.00 150606"
                                << "6.0.00 160101"
                                << "YES"
                                << "";
        // Version and build do not rise together: 150606 shows as 6.0.00, yet the later 150607
        // shows as 5.0.53 and is refused like 150605.
        QTest::newRow("150607") << "150607.0"
                                << "5.0.53 150607"
                                << "6.0.00 160101"
                                << "NO" << incompatible;
        // An older package is passed over without counting as incompatible.
        QTest::newRow("newer cross") << "170101.0"
                                     << "6.0.10 170101"
                                     << "6.0.00 160101"
                                     << "NO"
                                     << "THE CURRENT VERSION IS THE LATEST VERSION . ";
    }
    void columns()
    {
        QFETCH(QString, crossVersion);
        QFETCH(QString, current);
        QFETCH(QString, package);
        QFETCH(QString, verdict);
        QFETCH(QString, message);
        Rig r(crossVersion);
        // The order counts: checkVersions() asks the cross and fills current, then choosePackage()
        // judges the package against it.
        QVERIFY(r.upgrade.checkVersions());
        // The file name carries no build, so 160101 has to come from bytes 4 to 6 of the image, 16
        // 01 01.
        r.pf.write(QStringLiteral("p.cross"),
                   ZipBuilder().file(QStringLiteral("bin/LD.bin"), firmware(100, "\x16\x01\x01")).bytes());
        QVERIFY(r.upgrade.choosePackage(r.pf.file(QStringLiteral("p.cross"))).ok());
        const UpgradeRow& row = r.upgrade.rows().front();
        QCOMPARE(row.current, current);
        QCOMPARE(row.package, package);
        QCOMPARE(compatibilityText(row.compatibility), verdict);
        // The rows with a message are those where nothing may go: no cross counts as upgraded and
        // the firmware transfer is not even opened.
        if (!message.isEmpty()) {
            const UploadResult result = r.upgrade.upload();
            QCOMPARE(result.message(), message);
            QCOMPARE(result->upgraded, 0);
            QVERIFY(!r.cross().upgradeStarted);
        }
    }

    // Every cross is printed; one that does not answer has an empty version and fails the run.
    void checkVersionCommand()
    {
        Rig r(QStringLiteral("150606"));
        upgrade::UpgradeCommandContext context;
        context.folder = r.pf.folder();
        context.port = QStringLiteral("virtual");
        // The virtual cross has kSerial alone, so LD010-0007 stays unanswered: its line has the
        // serial, a tab and nothing more, and the exit code is 1.
        context.targets = {kSerial, QStringLiteral("LD010-0007")};
        context.transport = &r.port;
        context.clock = &r.clock;
        QString outText, errText;
        QTextStream out(&outText), err(&errText);
        QCOMPARE(upgrade::runCheckVersionCommand(context, out, err), 1);
        QCOMPARE(outText, kSerial + QStringLiteral("\t6.0.00 150606\nLD010-0007\t\n"));
        context.targets = {kSerial};
        QCOMPARE(upgrade::runCheckVersionCommand(context, out, err), 0);
        // With no targets the exit code is 2, distinct from the 1 for a silent cross and the 0
        // when each one answered.
        context.targets.clear(); // nothing enrolled
        QCOMPARE(upgrade::runCheckVersionCommand(context, out, err), 2);
    }

    void silentCrossHasEmptyCells()
    {
        link::VirtualCross::Options o;
        o.silent = true;
        Rig r(QStringLiteral("160101"), o);
        QVERIFY(!r.upgrade.checkVersions());
        QCOMPARE(r.upgrade.rows().front().current, QString());
    }

    void refusedPackageKeepsColumns()
    {
        Rig r(QStringLiteral("160101"));
        QVERIFY(r.upgrade.checkVersions());
        // "../x" would land beside the unpacking folder. The refusal names the entry at the end of
        // its message, and the package column stays empty.
        r.pf.write(QStringLiteral("bad.cross"), ZipBuilder().file(QStringLiteral("../x"), "x").bytes());
        const Result<PackageStatus> refused = r.upgrade.choosePackage(r.pf.file(QStringLiteral("bad.cross")));
        QVERIFY(!refused.ok());
        const QString message = refused.message();
        QVERIFY2(message.endsWith(QStringLiteral("../x")), qPrintable(message));
        QCOMPARE(r.upgrade.rows().front().package, QString());
    }

    void fullUpload()
    {
        Rig r(QStringLiteral("160101"));
        // The names of animation 5 go into language files that are already there. None is made for
        // ITALIANO, and the check further down shows that the upload does not add one.
        r.pf.write(QStringLiteral("language/ENGLISH.ini"), "[Translations]\r\n");
        r.pf.write(QStringLiteral("language/FRANCAIS.ini"), "[Translations]\r\n");
        QVERIFY(r.upgrade.checkVersions());
        // The space in the name makes quotes necessary: "v 2" travels quoted in updaterParam and
        // comes out of runExitRequests() as a single argument.
        r.pf.write(QStringLiteral("v 2.cross"), fullPackage(true).bytes());
        const Result<PackageStatus> chosen = r.upgrade.choosePackage(r.pf.file(QStringLiteral("v 2.cross")));
        QVERIFY2(chosen.ok(), qPrintable(chosen.message()));
        QCOMPARE(r.upgrade.rows().front().compatibility, Compatibility::Yes);
        // Read after the version check, so the waits of that check do not count towards the 17000
        // ms.
        const qint64 start = r.clock.now();

        const UploadResult result = r.upgrade.upload();
        QCOMPARE(result.error(), UploadStatus::HandOver);
        QCOMPARE(result.message(), QStringLiteral("TO TURN OFF THE SOFTWARE IN ORDER TO CONTINUE THE UPGRADE."));
        QCOMPARE(result->updaterParam, QStringLiteral("\"v 2\""));
        QVERIFY(result->unsavedFiles.isEmpty());
        QCOMPARE(r.progress.progress, 100);
        // Two 5000 ms pauses after the firmware and 7000 after the animations.
        QVERIFY(r.clock.now() - start >= 17000);

        const auto& c = r.cross();
        QCOMPARE(c.firmware.bytes, kFirmware);
        QCOMPARE(c.firmware.blocks, 3);
        QVERIFY(c.upgradeEnded);
        // One byte per key, in the order SummerTime, MaxBright, Mode, Month: 1, 9, 3, 4.
        QCOMPARE(c.settings, QByteArray("\x01\x09\x03\x04", 4));
        // Animation 9 is absent because its only data is under GB0.
        QCOMPARE(c.animations.keys(), QList<int>({5, 7}));
        QCOMPARE(c.animations[5].bytes, kAnim5);
        QCOMPARE(c.animations[5].staticFrame, 4);
        QCOMPARE(c.animations[5].mirrorId, 77);
        QCOMPARE(c.animations[7].bytes, kAnim7);
        QCOMPARE(r.observer.firmwareFrames, 3);
        QCOMPARE(r.observer.animationFrames, 3 + 1);

        // The names from [Country] of animation 5 are stored under index 4, one below its number.
        QCOMPARE(IniFile(r.pf.file(QStringLiteral("language/ENGLISH.ini")))
                     .readString(QStringLiteral("Translations"), QStringLiteral("filetypeForm.ComboBox2Items.4")),
                 QStringLiteral("Snow"));
        QCOMPARE(IniFile(r.pf.file(QStringLiteral("language/FRANCAIS.ini")))
                     .readString(QStringLiteral("Translations"), QStringLiteral("filetypeForm.ComboBox2Items.4")),
                 QStringLiteral("Neige"));
        QVERIFY(!QFileInfo::exists(r.pf.file(QStringLiteral("language/ITALIANO.ini"))));
        QCOMPARE(tiaoping::read(IniFile(r.pf.folder().tiaopingIni()), tiaoping::kCaption),
                 QStringLiteral("LUMORA 6.3.00 200415"));
        QCOMPARE(r.pf.read(QStringLiteral("video/5.swf")), QByteArray("swf5"));
        QCOMPARE(r.pf.read(QStringLiteral("video/Ani_Static/5.swf")), QByteArray("static5"));

        // The cross now runs the new firmware.
        QVERIFY(r.upgrade.checkVersions());
        QCOMPARE(r.upgrade.rows().front().current, QStringLiteral("6.3.00 200415"));

        // The hand-off starts the updater with the package name.
        r.pf.write(QStringLiteral("UpGrade.exe"), "#!/bin/sh\n");
        QFile::setPermissions(r.pf.file(QStringLiteral("UpGrade.exe")), QFile::ReadOwner | QFile::ExeOwner);
        test::RecordingLauncher launcher;
        shell::ExitRequests exit;
        exit.upgrade = true;
        exit.upgradeParam = result->updaterParam;
        shell::runExitRequests(exit, QStringLiteral("/bin/velcrest"), r.pf.folder(), launcher);
        QCOMPARE(launcher.started.size(), 1);
        QCOMPARE(launcher.started[0].program, r.pf.file(QStringLiteral("UpGrade.exe")));
        QCOMPARE(launcher.started[0].arguments, QStringList{QStringLiteral("v 2")});
    }

    // From 6.2.20 on the firmware stays; settings and animations still go.
    void recentCrossKeepsFirmware()
    {
        // The package's build 200415 is newer than 190415, so it is not age that holds the
        // firmware back.
        Rig r(QStringLiteral("190415"));
        QVERIFY(r.upgrade.checkVersions());
        r.pf.write(QStringLiteral("p.cross"), fullPackage(false).bytes());
        QVERIFY(r.upgrade.choosePackage(r.pf.file(QStringLiteral("p.cross"))).ok());
        const UploadResult result = r.upgrade.upload();
        QCOMPARE(result.error(), UploadStatus::Complete);
        QCOMPARE(result.message(), QStringLiteral("THE UPGRADE IS COMPLETE!"));
        QVERIFY(!r.cross().upgradeStarted);
        QCOMPARE(r.cross().settings, QByteArray("\x01\x09\x03\x04", 4));
        QCOMPARE(r.cross().animations.size(), 2);
    }

    // A language file that keeps its old animation names is named once; the upgrade goes on.
    void readOnlyLanguageFileIsNamed()
    {
        Rig r(QStringLiteral("190415"));
        const QString english = r.pf.file(QStringLiteral("language/ENGLISH.ini"));
        r.pf.write(QStringLiteral("language/ENGLISH.ini"), "[Translations]\r\n");
        // Set after the content is written, since it takes the write permission away. The package
        // also has a French name, but there is no FRANCAIS.ini here, and a language without a file
        // is not reported as unsaved.
        QFile::setPermissions(english, QFile::ReadOwner);
        QVERIFY(r.upgrade.checkVersions());
        r.pf.write(QStringLiteral("p.cross"), fullPackage(false).bytes());
        QVERIFY(r.upgrade.choosePackage(r.pf.file(QStringLiteral("p.cross"))).ok());
        const UploadResult result = r.upgrade.upload();
        QCOMPARE(result.error(), UploadStatus::Complete);
        QCOMPARE(result->unsavedFiles, QStringList{english});
        QCOMPARE(r.cross().animations.size(), 2);
    }

    void failures_data()
    {
        QTest::addColumn<QString>("crossVersion");
        QTest::addColumn<QList<int>>("dropped"); // status frames, from 1 (the version query)
        QTest::addColumn<int>("outcome");
        QTest::addColumn<int>("firmwareBlocks");
        // Frames in a run without losses: 1 is the version query, 2 is E1, 3 to 5 are the three
        // blocks, 6 is E3, then come the queries for the new version. E1 gets one try: losing
        // frame 2 is enough to fail.
        QTest::newRow("E1 unanswered") << "160101" << QList<int>{2} << int(UploadStatus::Failed) << 0;
        // A block gets three tries, each a frame of its own. Losing 3, 4 and 5 uses them up on the
        // first block, so none arrives. Losing only 3 and 4 lets the third try through, and the
        // blocks land in frames 5, 6 and 7.
        QTest::newRow("block fails thrice") << "160101" << QList<int>{3, 4, 5} << int(UploadStatus::Failed) << 0;
        QTest::newRow("block on third try") << "160101" << QList<int>{3, 4} << int(UploadStatus::Complete) << 3;
        // This version skips the firmware, so frames 2 to 4 are already the three tries of the
        // first animation frame.
        QTest::newRow("animation fails thrice")
            << "190415" << QList<int>{2, 3, 4} << int(UploadStatus::AnimationFailed) << 0;
        // After E3 (frame 6) the cross must report the new version (frames 7 to 9).
        QTest::newRow("end of upload lost") << "160101" << QList<int>{6} << int(UploadStatus::Failed) << 3;
        // The new version is asked for up to three times: with 7 and 8 lost, the answer to frame 9
        // is enough.
        QTest::newRow("new version told late") << "160101" << QList<int>{7, 8} << int(UploadStatus::Complete) << 3;
        QTest::newRow("new version never told") << "160101" << QList<int>{7, 8, 9} << int(UploadStatus::Failed) << 3;
    }
    void failures()
    {
        QFETCH(QString, crossVersion);
        QFETCH(QList<int>, dropped);
        QFETCH(int, outcome);
        QFETCH(int, firmwareBlocks);
        Rig r(crossVersion);
        // Frames picked by number never reach the cross.
        int frame = 0;
        bool inFrame = false;
        // The same flag opens and closes a frame. The number goes up on the opening flag, and drop
        // is worked out before inFrame flips, so both flags and the bytes between them share one
        // fate. When 2 is dropped, frame 1 passes, the next flag starts frame 2, which is held
        // back up to and including its closing flag, and frame 3 passes again. This relies on the
        // flag not occurring unescaped inside a frame.
        r.port.filter = [&](std::uint8_t byte) {
            const bool edge = byte == link::wire::kStatusFlag;
            if (edge && !inFrame)
                ++frame;
            const bool drop = (inFrame || edge) && dropped.contains(frame);
            if (edge)
                inFrame = !inFrame;
            return !drop;
        };
        // The filter has to be in place by now, because this query counts as frame 1.
        QVERIFY(r.upgrade.checkVersions());
        r.pf.write(QStringLiteral("p.cross"), fullPackage(false).bytes());
        QVERIFY(r.upgrade.choosePackage(r.pf.file(QStringLiteral("p.cross"))).ok());
        const UploadResult result = r.upgrade.upload();
        QCOMPARE(int(result.error()), outcome);
        // Progress reaches 100 after a failure as well; the reporter's outcome, checked last,
        // tells the two apart.
        QCOMPARE(r.progress.progress, 100);
        QCOMPARE(r.cross().firmware.blocks, firmwareBlocks);
        if (result.error() == UploadStatus::Failed) {
            QCOMPARE(result.message(), QStringLiteral("UPGRADE FAILED. PLEASE TRY AGAIN!"));
            // After a lost E1 or block the upgrade still sends E3, so the cross sees the end. Only
            // the row that drops frame 6, E3 itself, leaves it open.
            QCOMPARE(r.cross().upgradeEnded, !dropped.contains(6)); // E3 went out all the same
            // Animations follow only once the firmware is in and the new version is confirmed.
            QVERIFY(r.cross().animations.isEmpty());
        } else if (result.error() == UploadStatus::AnimationFailed) {
            QCOMPARE(result.message(), QStringLiteral("UPGRADE ANIMATION FAILED. PLEASE TRY AGAIN!"));
        }
        QCOMPARE(r.progress.outcome, result.ok() ? link::ReportOutcome::Succeeded : link::ReportOutcome::Failed);
    }
};

QTEST_GUILESS_MAIN(TestDeviceUpgrade)
#include "tst_deviceupgrade.moc"
