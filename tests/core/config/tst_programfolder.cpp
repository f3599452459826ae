/*
 * Checks how the program finds its folder and fills it at the first start. resolve() takes the
 * arguments, the folder of the executable and a folder for the user; a folder named in the
 * arguments wins over the other two. For an installed program the user's folder is filled from the
 * shared data next to bin, and files already there are kept.
 */
#include "TempProgramFolder.h"
#include "core/config/ProgramFolder.h"

#include <QFile>
#include <QtTest>

using namespace velcrest;

class TestProgramFolder : public QObject {
    Q_OBJECT
private slots:
    void commandLineWins()
    {
        const ProgramFolder f =
            ProgramFolder::resolve({"velcrest", "--program-folder", "/srv/x"}, "/usr/bin", "/home/u");
        QCOMPARE(f.path(), QString("/srv/x"));
        // Both spellings count, with a blank or an equals sign. withoutFolderArgument drops the
        // option together with its value, so just HistoryShow is left.
        QCOMPARE(ProgramFolder::folderArgument({"velcrest", "--program-folder=/a/b"}), QString("/a/b"));
        QCOMPARE(ProgramFolder::withoutFolderArgument({"--program-folder", "/a", "HistoryShow"}),
                 QStringList({"HistoryShow"}));
    }

    void executableFolderIsTheProgramFolder()
    {
        test::TempProgramFolder exe;
        QCOMPARE(ProgramFolder::resolve({"velcrest"}, exe.path(), "/nowhere").path(), exe.path());
    }

    void installedProgramSeedsTheUsersFolderOnce()
    {
        test::TempProgramFolder prefix;
        // The templates lie in share/velcrest/data beside bin, which marks the program as
        // installed.
        prefix.write("share/velcrest/data/tiaoping.ini", "[system]\n");
        prefix.write("share/velcrest/data/language/ENGLISH.ini", "[Message]\n");
        QDir().mkpath(prefix.file("bin"));
        test::TempProgramFolder home;
        const QString user = home.file("velcrest");
        ProgramFolder f = ProgramFolder::resolve({"velcrest"}, prefix.file("bin"), user);
        QCOMPARE(f.path(), user);
        QVERIFY(QFile::exists(f.file("language/ENGLISH.ini")));
        // Stands for a setting changed by the user; the second resolve() must not copy the
        // template over it.
        home.write("velcrest/tiaoping.ini", "[system]\ncommport=4\n");
        ProgramFolder::resolve({"velcrest"}, prefix.file("bin"), user);
        QCOMPARE(home.read("velcrest/tiaoping.ini"), QByteArray("[system]\ncommport=4\n"));
    }

    // As under C:\Users\Hélène\AppData: the folder names reach the system intact.
    void spacesAndAccentsInFolderNames()
    {
        test::TempProgramFolder root;
        root.write(QStringLiteral("Programmes Hélène/share/velcrest/data/language/FRANÇAIS.ini"), "[Message]\n");
        QDir().mkpath(root.file(QStringLiteral("Programmes Hélène/bin")));
        const QString user = root.file(QStringLiteral("Données d'Hélène/Velcrest"));
        const ProgramFolder f =
            ProgramFolder::resolve({"velcrest"}, root.file(QStringLiteral("Programmes Hélène/bin")), user);
        QCOMPARE(f.path(), user);
        QVERIFY(QFile::exists(f.languageFile(QStringLiteral("FRANÇAIS"))));
        // Reads the name back from the disk, which shows that the accents survived there and not
        // just in the path string.
        QVERIFY(QDir(root.file(QStringLiteral("Données d'Hélène"))).entryList(QDir::Dirs).contains("Velcrest"));
    }

    void seedingNeverOverwrites()
    {
        test::TempProgramFolder templ;
        templ.write("tiaoping.ini", "new");
        templ.write("language/FRANCAIS.ini", "fr");
        test::TempProgramFolder dir;
        dir.write("tiaoping.ini", "mine");
        // Seeding works file by file: tiaoping.ini is kept, while the absent language file is
        // added along with its subfolder. A source folder that does not exist gives false.
        QVERIFY(dir.folder().seedFrom(templ.path()));
        QCOMPARE(dir.read("tiaoping.ini"), QByteArray("mine"));
        QCOMPARE(dir.read("language/FRANCAIS.ini"), QByteArray("fr"));
        QVERIFY(!dir.folder().seedFrom(templ.file("missing")));
    }
};

QTEST_GUILESS_MAIN(TestProgramFolder)
#include "tst_programfolder.moc"
