/*
 * Checks how interface texts are loaded, split and chosen, from ini text or small temporary files
 * to the choice of language at first start. Two tests go through the language files that ship with
 * the program and find them through the VELCREST_DATA environment variable, so it must point to
 * the data folder when they run. Those two guard the translations themselves: a key added to one
 * language or to the message table has to be added to all the files.
 */
#include "TempProgramFolder.h"
#include "core/config/Tiaoping.h"
#include "core/i18n/Languages.h"
#include "core/i18n/Messages.h"

#include <QtTest>

using namespace velcrest;

class TestLanguages : public QObject {
    Q_OBJECT
private slots:
    void messagesKeepPreviousTextWhereKeyIsMissing()
    {
        Messages m;
        QVERIFY(m.SendingOk.isEmpty());
        m.load(IniFile::fromBytes("[Message]\nSendingOk=Envoi reussi\nNoAnswer=Pas de reponse\n"
                                  "[NewMessage]\nProgramName=Programme normal\n"));
        QCOMPARE(m.SendingOk, QString("Envoi reussi"));
        QCOMPARE(m.ProgramName, QString("Programme normal"));
        // Section and key are in lower case here and must still be found. This load replaces
        // SendingOk alone; NoAnswer keeps its French text, so loading one language over another
        // leaves the previous words where the new one has gaps.
        m.load(IniFile::fromBytes("[message]\nsendingok=Sent\n"));
        QCOMPARE(m.SendingOk, QString("Sent"));
        QCOMPARE(m.NoAnswer, QString("Pas de reponse"));
        QCOMPARE(m.byKey("noanswer"), QString("Pas de reponse"));
        // Pins the size of the message table, so adding or removing an entry means changing this
        // number too.
        QCOMPARE(Messages::kEntryCount, 115);
    }

    void yesNoSplit_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("yes");
        QTest::addColumn<QString>("no");
        QTest::newRow("english") << "YES NO"
                                 << "YES"
                                 << "NO";
        QTest::newRow("french") << "OUI NON"
                                << "OUI"
                                << "NON";
        // The split goes by position, not by the space: the first three characters are yes, the
        // fourth is dropped and the rest is no. "YES NO" gives "YES" and "NO", but in "JA N" the N
        // is the fourth character and is lost, while yes keeps its space.
        QTest::newRow("short") << "JA N"
                               << "JA "
                               << "";
        QTest::newRow("empty") << ""
                               << ""
                               << "";
    }
    void yesNoSplit()
    {
        QFETCH(QString, value);
        QFETCH(QString, yes);
        QFETCH(QString, no);
        QCOMPARE(splitYesNo(value).yes, yes);
        QCOMPARE(splitYesNo(value).no, no);
    }

    void languageListLeavesOutReservedName()
    {
        test::TempProgramFolder dir;
        // The reserved name is left out in either case, and notes.txt because it isn't an ini
        // file. FRANCAIS is written first but expected second, so the list has to be sorted.
        for (const char* name : {"FRANCAIS.ini", "ENGLISH.ini", "ZEVoruviv.ini", "zevoruviv.ini", "notes.txt"})
            dir.write(QString("language/") + name, "[Message]\n");
        QCOMPARE(languageList(dir.folder()), QStringList({"ENGLISH", "FRANCAIS"}));
        QVERIFY(loadLanguage(dir.folder(), "ENGLISH").exists());
        // A name that climbs out of the language folder, like one with no file, gives an IniFile
        // that doesn't exist.
        QVERIFY(!loadLanguage(dir.folder(), "../tiaoping").exists());
        QVERIFY(!loadLanguage(dir.folder(), "Chinese").exists());
    }

    void shippedLanguageFilesHaveEveryMessage()
    {
        const ProgramFolder shipped(qEnvironmentVariable("VELCREST_DATA"));
        const QStringList names = languageList(shipped);
        QCOMPARE(names, QStringList({"ENGLISH", "FRANCAIS", "ITALIANO", "NEDERLANDS"}));
        for (const QString& name : names) {
            const IniFile lang = loadLanguage(shipped, name);
            QCOMPARE(lang.encoding(), TextEncoding::Utf8);
            // Walks the program's own message table, so a new message without a translation fails
            // here, and the failure text names the language, section and key.
            for (int i = 0; i < Messages::kEntryCount; ++i) {
                const Messages::Entry& e = Messages::kEntries[i];
                QVERIFY2(!lang.readString(e.section, e.key).isEmpty(),
                         qPrintable(name + ": " + e.section + "/" + e.key));
            }
            const YesNo yn = splitYesNo(lang.readString("Message", "YES_NO"));
            // Yes is trimmed because a two-letter word keeps a space from the split. Such a word
            // needs two spaces in the file: "JA  NEE" gives "JA " and "NEE", whereas one space
            // would cut the first letter of no.
            QVERIFY2(!yn.yes.trimmed().isEmpty() && !yn.no.isEmpty(), qPrintable(name));
        }
    }

    void shippedLanguageFilesTranslateTheSameControls()
    {
        const ProgramFolder shipped(qEnvironmentVariable("VELCREST_DATA"));
        QStringList reference;
        for (const QString& name : languageList(shipped)) {
            const IniFile lang = loadLanguage(shipped, name);
            QStringList keys;
            // Animation names are numbered by a language's own rule.
            for (const QString& k : lang.keys(kTranslations) + lang.keys("NewMessage"))
                if (!k.startsWith("filetypeForm.ComboBox2Items.", Qt::CaseInsensitive))
                    keys << k.toLower();
            // Keys are in lower case and sorted, so the files may differ in letter case and order
            // but not in content.
            keys.sort();
            // A set drops repeated keys, so a smaller set means a duplicate. Keys that differ only
            // in letter case count as the same.
            QVERIFY2(keys.size() == QSet<QString>(keys.begin(), keys.end()).size(),
                     qPrintable(name + ": duplicate key"));
            // The first language in the list becomes the reference that the others are compared
            // with.
            if (reference.isEmpty())
                reference = keys;
            QCOMPARE(keys, reference);
        }
    }

    // The first start speaks the installer's choice, else the system's language, when
    // the program ships it; French otherwise.
    void firstLanguage_data()
    {
        QTest::addColumn<QStringList>("preferred");
        QTest::addColumn<QString>("language");
        QTest::newRow("dutch of belgium") << QStringList{"nl-BE", "fr-BE"} << "NEDERLANDS";
        QTest::newRow("posix tag") << QStringList{"it_IT.UTF-8"} << "ITALIANO";
        // Preferences are tried in order: de-DE isn't shipped and is skipped, then en-GB matches
        // ENGLISH by its language part alone.
        QTest::newRow("unknown first") << QStringList{"de-DE", "en-GB"} << "ENGLISH";
        QTest::newRow("installer id first") << QStringList{windowsLanguageTag(1043), "fr-FR"} << "NEDERLANDS";
        QTest::newRow("installer id of a sublanguage") << QStringList{windowsLanguageTag(2060)} << "FRANCAIS";
        // Id 0 stands for no choice; its tag must match nothing, so that the next preference
        // decides.
        QTest::newRow("no installer choice") << QStringList{windowsLanguageTag(0), "en-US"} << "ENGLISH";
        QTest::newRow("none shipped") << QStringList{"de-DE", "es"} << "FRANCAIS";
        QTest::newRow("nothing known") << QStringList{} << "FRANCAIS";
    }
    void firstLanguage()
    {
        QFETCH(QStringList, preferred);
        QFETCH(QString, language);
        // The namespace is needed because inside this slot the plain name would mean the slot
        // itself.
        QCOMPARE(velcrest::firstLanguage(preferred), language);
    }

    // An installed program's first use keeps the user's language in the new settings;
    // a later start leaves the choice made since alone.
    void firstUseKeepsTheUsersLanguage()
    {
        test::TempProgramFolder prefix;
        // Lays out an installed program, with bin next to share, whose settings are the source for
        // the user's new folder.
        prefix.write("share/velcrest/data/tiaoping.ini", "[system]\ncheck=0\n[Language]\nLanguage=FRANCAIS\n");
        QDir().mkpath(prefix.file("bin"));
        test::TempProgramFolder home;
        bool seeded = false;
        const ProgramFolder f = ProgramFolder::resolve({"velcrest"}, prefix.file("bin"), home.file("v"), &seeded);
        QVERIFY(seeded);
        QVERIFY(setFirstLanguage(f, {"nl-NL"}));
        QCOMPARE(tiaoping::read(IniFile(f.tiaopingIni()), tiaoping::kLanguage), QString("NEDERLANDS"));
        // The shipped value must still be there: setting the language changes that key only.
        QCOMPARE(tiaoping::read(IniFile(f.tiaopingIni()), tiaoping::kCheck), 0);

        // The flag is still true from the first call, so resolve has to write false itself when
        // the user's folder already exists.
        ProgramFolder::resolve({"velcrest"}, prefix.file("bin"), home.file("v"), &seeded);
        QVERIFY(!seeded);
    }

    void extras()
    {
        QCOMPARE(languageExtras("ITALIANO").okFontSize, 7);
        QCOMPARE(languageExtras("NEDERLANDS").flagIndex, 5);
        QCOMPARE(languageExtras("NEDERLANDS").useYesNo, true);
        QCOMPARE(languageExtras("DUTCH").useYesNo, false);
        // A name without extras of its own gets a flag index of -1.
        QCOMPARE(languageExtras("Chinese").flagIndex, -1);
    }
};

QTEST_GUILESS_MAIN(TestLanguages)
#include "tst_languages.moc"
