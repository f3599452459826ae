#include "TempProgramFolder.h"
#include "core/config/IniOptions.h"
#include "core/config/Tiaoping.h"

#include <QtTest>

using namespace velcrest;
namespace tp = velcrest::tiaoping;

class TestTiaoping : public QObject {
    Q_OBJECT
private slots:
    void freshInstallationDefaults()
    {
        const IniFile none(test::testData("ini/does-not-exist.ini"));
        QCOMPARE(tp::read(none, tp::kCommPort), 1);
        QCOMPARE(tp::read(none, tp::kCheck), 3);
        QCOMPARE(tp::read(none, tp::kCaption), QString("3D Orlin 5.3"));
        QCOMPARE(tp::read(none, tp::kLanguage), QString("Chinese"));
        QCOMPARE(tp::read(none, tp::kAniTotal), 15);
        QCOMPARE(tp::read(none, tp::kSpeAniTotal), 2);
        QCOMPARE(tp::read(none, tp::kHardSN), QString("FFFF-FFFF"));
        QCOMPARE(tp::read(none, tp::kCustomAngleEnable), false);
        QVERIFY(tp::readAnimationTable(none).value().empty());
        QCOMPARE(tp::readAnimationTable(none).error(), tp::TableStatus::Complete);
        QCOMPARE(tp::animationName(none, 29), QString("Animation 29"));

        const tp::EffectLists lists = tp::readEffectLists(none);
        QCOMPARE(lists.entry.size(), 18);
        QCOMPARE(lists.exit.size(), 19);
        QCOMPARE(lists.entry.first(), QString::fromUtf8("Arrivée1"));
        QCOMPARE(lists.entry.last(), QString::fromUtf8("Arrivée18"));
        QCOMPARE(lists.exit.first(), QString("Non"));
        QCOMPARE(lists.exit[1], QString::fromUtf8("Départ1"));
        QCOMPARE(lists.exit.last(), QString::fromUtf8("Départ18"));
    }

    void valuesThatAreNotNumbersGiveDefaults()
    {
        const IniFile ini(test::testData("ini/badnumbers.ini"));
        QCOMPARE(tp::read(ini, tp::kCommPort), 1);
        QCOMPARE(tp::read(ini, tp::kCheck), 3);
        QCOMPARE(tp::read(ini, tp::kStyle), 0);
        QCOMPARE(tp::read(ini, tp::kAniTotal), 20);
        QCOMPARE(tp::read(ini, tp::kLanguage), QString("ENGLISH"));
    }

    void animationTable_data()
    {
        QTest::addColumn<QByteArray>("section");
        QTest::addColumn<QList<int>>("numbers");
        QTest::addColumn<bool>("ok");
        QTest::newRow("first line never taken")
            << QByteArray("Animation05=1\nAnimation07=1\n") << QList<int>{7} << true;
        QTest::newRow("value ending in 0 skipped")
            << QByteArray("total=50\nAnimation12=0\nAnimation03=1\n") << QList<int>{3} << true;
        QTest::newRow("value ending in 1 taken")
            << QByteArray("total=50\nAnimation12=1\nAnimation40=yes1\n") << QList<int>{12, 40} << true;
        QTest::newRow("not a number stops the table")
            << QByteArray("total=50\nAnimation02=1\nAnimationXY=1\nAnimation04=1\n") << QList<int>{2} << false;
        QTest::newRow("short key stops the table") << QByteArray("total=50\nAnim=1\n") << QList<int>{} << false;
    }
    void animationTable()
    {
        QFETCH(QByteArray, section);
        QFETCH(QList<int>, numbers);
        QFETCH(bool, ok);
        const IniFile ini = IniFile::fromBytes("[Animination]\n" + section);
        const tp::AnimationTable table = tp::readAnimationTable(ini);
        QCOMPARE(QList<int>(table->begin(), table->end()), numbers);
        QCOMPARE(table.error() == tp::TableStatus::Complete, ok);
        QCOMPARE(tp::animationChooserEntries(table.value()).size(), numbers.size());
        if (!numbers.isEmpty())
            QCOMPARE(tp::animationChooserEntries(table.value()).first(), QString("Animination 1"));
    }

    void effectListsFromIni()
    {
        const IniFile ini(test::testData("ini/cp1252.ini"));
        const tp::EffectLists lists = tp::readEffectLists(ini);
        QCOMPARE(lists.entry, QStringList({QString::fromUtf8("Arrivée rapide"), QString::fromUtf8("Arrivée2"),
                                           QString::fromUtf8("Arrivée3")}));
        QCOMPARE(lists.exit, QStringList({"Non", QString::fromUtf8("Arrivée rapide"), QString::fromUtf8("Départ2"),
                                          QString::fromUtf8("Départ3")}));
    }

    void brightnessDefaultsDependOnReader()
    {
        const IniFile none;
        inifordata::TIniOptions options;
        options.loadSettings(&none);
        QCOMPARE(options.Fbrightbrightauto, 2);
        QCOMPARE(options.FbrightSbright, 2);
        QCOMPARE(tp::read(none, tp::kBrightAuto), 1);
        QCOMPARE(tp::read(none, tp::kSBright), 1);
    }

    void settingsClassRoundTrip()
    {
        test::TempProgramFolder dir;
        const QString path = dir.file("tiaoping.ini");
        dir.write("tiaoping.ini", "[system]\r\ncommport=3\r\n");

        inifordata::TIniOptions options;
        QCOMPARE(options.Ftimestarth[7][1], 9);
        QCOMPARE(options.Ftimeendh[1][2], 18);
        QCOMPARE(options.Ftimenonstop[3], true);
        QCOMPARE(options.FtimeSpecialTime[4], QString("00AS"));
        QCOMPARE(options.FtimeSpecialTime[12], QString("00S"));
        QCOMPARE(options.FtimeSpecialTimeYear[6], QString("2013-01-01"));
        options.Ftimeendm[7][2] = 30;
        options.Ftimenonstop[3] = false;
        options.FtimeSpecialTime[1] = "12A";
        options.FbrightSbright = 3;
        QVERIFY(options.saveToFile(path).ok());

        const IniFile raw(path);
        QCOMPARE(raw.readInteger("time", "endm7.2", 0), 30);
        QCOMPARE(raw.readString("time", "non-stop3"), QString("0"));
        QCOMPARE(raw.readInteger("system", "commport", 0), 3);

        inifordata::TIniOptions back;
        QVERIFY(back.loadFromFile(path).ok());
        QCOMPARE(back.Ftimeendm[7][2], 30);
        QCOMPARE(back.Ftimenonstop[3], false);
        QCOMPARE(back.FtimeSpecialTime[1], QString("12A"));
        QCOMPARE(back.FbrightSbright, 3);

        back.loadSettings(nullptr); // no file: nothing changes
        QCOMPARE(back.FbrightSbright, 3);
    }

    void packageConfigs()
    {
        const IniFile ini =
            IniFile::fromBytes("[System]\nSummerTime=1\nMonth=3\n[setting]\nMirrorID=12\n[Country]\nFRANCAIS=Coeur\n");
        uiniconfig::TIniOptions upgrade;
        upgrade.loadSettings(&ini);
        QCOMPARE(upgrade.FSystemSummerTime, 1);
        QCOMPARE(upgrade.FSystemMaxBright, 1);
        QCOMPARE(upgrade.FSystemMode, 2);
        QCOMPARE(upgrade.FSystemMonth, 3);

        const AnimationPackageConfig anim = AnimationPackageConfig::read(ini);
        QCOMPARE(anim.StaticFrame, 3);
        QCOMPARE(anim.MirrorID, 12);
        QCOMPARE(anim.nameFor("FRANCAIS"), QString("Coeur"));
        QCOMPARE(anim.nameFor("ENGLISH"), QString("Animation 126"));
    }
};

QTEST_GUILESS_MAIN(TestTiaoping)
#include "tst_tiaoping.moc"
