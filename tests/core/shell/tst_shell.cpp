/*
 * Checks the start, exit and upkeep steps around the main program: incoming text commands, help
 * documents, the message log, generated pictures, the updater and the settings loaded at start.
 * The steps act on a temporary program folder that a test fills first, and the outcome is read
 * from the files left there, the returned value or the AppState that was passed in. Programs are
 * not really started, since a recording launcher keeps what would have been run. Tests of the
 * start steps build a new AppState for each run, as those steps write into it.
 */
#include "RecordingLauncher.h"
#include "TempProgramFolder.h"
#include "core/config/Tiaoping.h"
#include "core/shell/MessageLog.h"
#include "core/shell/Shell.h"
#include "core/state/AppState.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QUrl>
#include <QtTest>

using namespace velcrest;

class TestShell : public QObject {
    Q_OBJECT
private slots:
    void copyDataCommands_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kind");
        // -1 means that the command carries no number, which is also why CurrenShow-1 cannot be a
        // valid choice and is ignored.
        QTest::addColumn<int>("number");
        using C = shell::CopyDataCommand;
        QTest::newRow("program") << "ProgramShow" << int(C::ProgramShow) << -1;
        QTest::newRow("current 0") << "CurrenShow0" << int(C::CurrentShow) << 0;
        QTest::newRow("current 1") << "CurrenShow1" << int(C::CurrentShow) << 1;
        QTest::newRow("current other") << "CurrenShow7" << int(C::CurrentShow) << 7;
        QTest::newRow("current -1") << "CurrenShow-1" << int(C::Ignored) << -1;
        QTest::newRow("current not a number") << "CurrenShowx" << int(C::Ignored) << -1;
        QTest::newRow("history") << "HistoryShow" << int(C::HistoryShow) << -1;
        // HistoryShow is found anywhere in the text, whereas ProgramShow must match exactly and
        // CurrenShow must be followed by a number. The words are matched as spelled here.
        QTest::newRow("history inside") << "pleaseHistoryShow" << int(C::HistoryShow) << -1;
        QTest::newRow("other") << "Hello" << int(C::Ignored) << -1;
        QTest::newRow("program not exact") << "ProgramShow2" << int(C::Ignored) << -1;
    }
    void copyDataCommands()
    {
        QFETCH(QString, text);
        QFETCH(int, kind);
        QFETCH(int, number);
        const shell::CopyDataCommand c = shell::parseCopyData(text);
        QCOMPARE(int(c.kind), kind);
        QCOMPARE(c.number, number);
    }

    void faqDocumentByLanguage()
    {
        // Only paths are put together here, so the folder does not have to exist.
        const ProgramFolder f("/pf");
        QCOMPARE(shell::faqDocument(f, "FRANCAIS"), QString("/pf/FAQ/FAQ_fr.pdf"));
        QCOMPARE(shell::faqDocument(f, "NEDERLANDS"), QString("/pf/FAQ/FAQ_hol.pdf"));
        QCOMPARE(shell::faqDocument(f, "ITALIANO"), QString("/pf/FAQ/FAQ_it.pdf"));
        // A language without a document gives an empty path, which a caller has to check before
        // opening it.
        QVERIFY(shell::faqDocument(f, "Chinese").isEmpty());
    }

    // Where the help texts send people: the installer's address first, else the
    // guide of the language, as a plain file link (no anchor), named in the
    // language in use, else nowhere.
    void supportLink_data()
    {
        QTest::addColumn<QByteArray>("tiaoping");
        QTest::addColumn<bool>("guides");
        QTest::addColumn<QString>("guideText"); // the language's name for the guide's section
        QTest::addColumn<QString>("href");      // "GUIDE-xx": the guide of that language
        QTest::addColumn<QString>("text");
        // Spaces around the value are dropped, and an address with @ becomes a mailto link while
        // the text shows it bare. The guides are installed in this row too, so it also shows that
        // the address goes first.
        QTest::newRow("address") << QByteArray("[system]\nSupportLink= help@example.org \n") << true << "guide"
                                 << "mailto:help@example.org"
                                 << "help@example.org";
        QTest::newRow("page") << QByteArray("[system]\nSupportLink=https://example.org/help\n") << true << "guide"
                              << "https://example.org/help"
                              << "https://example.org/help";
        // With no guide text from the language file, the link uses built-in words that match the
        // language of the guide, not a blank.
        QTest::newRow("french guide") << QByteArray("[Language]\nLanguage=FRANCAIS\n") << true << QString()
                                      << "GUIDE-fr"
                                      << QString::fromUtf8("guide d'utilisation, « Les messages et que faire »");
        // Only English and French guides are written by the test, so Dutch gets the English file
        // while the link text stays Dutch.
        QTest::newRow("english guide for dutch, named in dutch")
            << QByteArray("[Language]\nLanguage=NEDERLANDS\n") << true << "handleiding (in het Engels)"
            << "GUIDE-en"
            << "handleiding (in het Engels)";
        QTest::newRow("no language file: the guide's own words")
            << QByteArray("[Language]\nLanguage=NEDERLANDS\n") << true << QString() << "GUIDE-en"
            << QString::fromUtf8("user guide, “Messages and what to do”");
        // Without an address or a guide the link is empty, even though a guide text was passed in.
        QTest::newRow("nothing installed") << QByteArray("[Language]\nLanguage=FRANCAIS\n") << false << "guide"
                                           << ""
                                           << "";
    }
    void supportLink()
    {
        QFETCH(QByteArray, tiaoping);
        QFETCH(bool, guides);
        QFETCH(QString, guideText);
        QFETCH(QString, href);
        QFETCH(QString, text);
        test::TempProgramFolder dir;
        dir.write("tiaoping.ini", tiaoping);
        if (guides)
            for (const char* lang : {"en", "fr"})
                dir.write(QStringLiteral("Guide/user-guide.%1.html").arg(QLatin1String(lang)), "<html></html>");
        // The temporary folder is known only at run time, so the row holds a mark and the real
        // link is built here: GUIDE-fr loses its first six characters and becomes
        // user-guide.fr.html.
        if (href.startsWith(u"GUIDE-"))
            href =
                QUrl::fromLocalFile(dir.file(QStringLiteral("Guide/user-guide.%1.html").arg(href.mid(6)))).toString();
        const shell::SupportLink link = shell::supportLink(dir.folder(), guideText);
        QCOMPARE(link.href, href);
        QCOMPARE(link.text, text);
        QCOMPARE(link.isEmpty(), href.isEmpty());
        QCOMPARE(link.html().isEmpty(), href.isEmpty());
    }

    // The log of a program without a console: Qt's messages reach it, and a full
    // file is moved aside once, so the last messages survive and the files stay small.
    void messageLogKeepsTheLastMessagesInTwoSmallFiles()
    {
        test::TempProgramFolder dir;
        const QString path = dir.file("velcrest.log");
        // 300 bytes is already above the limit of 200, so the constructor must move the file aside
        // before anything is logged. The letter o marks this old content.
        dir.write("velcrest.log", QByteArray(300, 'o'));
        MessageLog log(path, 200);
        QCOMPARE(QFileInfo(log.previousPath()).size(), 300); // full at start: moved aside
        QVERIFY(!QFile::exists(path));

        installMessageLog(log);
        // The lines must pass 200 bytes in total to force a second move. The bare texts come to
        // only 122 bytes, so the test counts on each line holding more than its text.
        for (int i = 0; i < 12; ++i)
            qWarning("message %d", i);
        // Qt's own handler is put back before log goes out of scope, so that no later message goes
        // through a handler tied to it.
        qInstallMessageHandler(nullptr);

        QFile current(path);
        QVERIFY(current.open(QIODevice::ReadOnly));
        const QByteArray now = current.readAll();
        QFile previous(log.previousPath());
        QVERIFY(previous.open(QIODevice::ReadOnly));
        const QByteArray before = previous.readAll();
        QVERIFY2(now.endsWith("message 11\n"), now.constData());
        QVERIFY(now.size() <= 200);
        // This works only while no log line contains the letter o; "message" has none, and a new
        // text here must not bring one in.
        QVERIFY(!before.contains('o')); // the file of the start was moved aside again since
        QVERIFY(before.contains("message"));
    }

    void generatedBitmapsGoButNothingOutside()
    {
        test::TempProgramFolder outside;
        outside.write("keep.bmp", "x");
        test::TempProgramFolder dir;
        QVERIFY(shell::writeEmptyPicture(dir.folder()));
        dir.write("Texte.0_0_LD0.bmp", "x");
        dir.write("sub/inside.bmp", "x");
        dir.write("notes.txt", "x");
        QVERIFY(QFile::link(outside.file("keep.bmp"), dir.file("link.bmp")));
        // The three are the empty picture 1.bmp, the text bitmap and the link. The link itself is
        // removed but not the file it points to, and subfolders are not entered.
        QCOMPARE(shell::deleteGeneratedBitmaps(dir.folder()), 3);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList({"notes.txt"}));
        QVERIFY(QFile::exists(dir.file("sub/inside.bmp")));
        QVERIFY(QFile::exists(outside.file("keep.bmp")));
    }

    void emptyPictureIsABlackPixelAndMendedWhenDamaged()
    {
        test::TempProgramFolder dir;
        // The three starting points are no file, a short damaged one and one longer than a proper
        // picture.
        for (const QByteArray& before : {QByteArray(), QByteArray("BM damaged"), QByteArray(200, 'x')}) {
            if (!before.isEmpty())
                dir.write("1.bmp", before);
            QVERIFY(shell::writeEmptyPicture(dir.folder()));
            QImage picture(dir.file("1.bmp"), "BMP");
            QCOMPARE(picture.size(), QSize(1, 1));
            QCOMPARE(picture.pixel(0, 0), qRgb(0, 0, 0));
            // 58 bytes are a 14-byte file header, a 40-byte info header and one pixel row of four
            // bytes. After the 200-byte file this also shows that no old bytes are left at the
            // end.
            QCOMPARE(QFileInfo(dir.file("1.bmp")).size(), 58);
        }
        // A picture that cannot be written says so.
        QVERIFY(QFile::remove(dir.file("1.bmp")));
        // A folder with the picture's name blocks the write without depending on file permissions.
        QVERIFY(QDir(dir.path()).mkdir("1.bmp"));
        QVERIFY(!shell::writeEmptyPicture(dir.folder()));
    }

    void restartBeforeUpdater()
    {
        test::TempProgramFolder dir;
        // What the system runs: an .exe on Windows, a file marked executable elsewhere.
#ifdef Q_OS_WIN
        const QString updater = "UpGrade.exe";
#else
        const QString updater = "UpGrade";
#endif
        dir.write(updater, "#!/bin/sh\n");
        QFile::setPermissions(dir.file(updater), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        test::RecordingLauncher launcher;
        // Asks for a restart and for the updater with its arguments. The restarted program has to
        // come first in the launcher's list.
        shell::runExitRequests({true, true, "pack1 \"two words\""}, "/bin/velcrest", dir.folder(), launcher);
        QCOMPARE(launcher.started.size(), 2);
        QCOMPARE(launcher.started[0].program, QString("/bin/velcrest"));
        QCOMPARE(launcher.started[0].arguments.first(), QString("Restar"));
        QCOMPARE(launcher.started[1].program, dir.file(updater));
        // The arguments arrive as one string and are split at spaces, except inside quotes: pack1
        // "two words" gives two arguments, and the quotes are dropped.
        QCOMPARE(launcher.started[1].arguments, QStringList({"pack1", "two words"}));

        test::RecordingLauncher none;
        // Default requests start nothing, although the updater is present in the folder.
        shell::runExitRequests({}, "/bin/velcrest", dir.folder(), none);
        QVERIFY(none.started.isEmpty());
    }

    void formCreateReadsSystemAndMarksFontDone()
    {
        test::TempProgramFolder dir;
        dir.write("tiaoping.ini", "[system]\r\ncommport=4\r\ncheck=1\r\nstyle=1\r\n");
        AppState state(dir.folder());
        // The file has no font key, which reads as 0 and makes this a first start. The call then
        // writes 1, which is why the same call at the end of the test reports no first start.
        QVERIFY(shell::formCreate(state)->firstStart); // font was 0
        QCOMPARE(state.port.number, 4);
        QCOMPARE(state.crosses.enrolledFlag, 1);
        QCOMPARE(state.crosses.defaultStyle, 1);
        QCOMPARE(state.programs.selector, ProgramSelector::None);
        const IniFile ini(dir.file("tiaoping.ini"));
        QCOMPARE(tiaoping::read(ini, tiaoping::kFont), 1);
        QCOMPARE(tiaoping::read(ini, tiaoping::kAdministrator), 1);
        QVERIFY(!shell::formCreate(state)->firstStart); // font = 1: nothing to register
    }

    // A start marks the font step done in tiaoping.ini; when the file cannot
    // be read, the start goes on with the defaults and leaves the file alone.
    void formCreateLeavesAnUnreadableSettingsFile()
    {
        test::TempProgramFolder dir;
        // The two lines at the front take 22 bytes, so with kMaxSize semicolons after them the
        // file is 22 bytes over the size limit and is not read.
        const QByteArray old = QByteArray("[system]\r\ncommport=4\r\n").append(IniFile::kMaxSize, ';');
        dir.write("tiaoping.ini", old);
        AppState state(dir.folder());
        const auto started = shell::formCreate(state);
        // ok() and a status go together here: the start has a usable value, and error() adds that
        // the settings were not saved. A caller that looks only at ok() misses this.
        QVERIFY(started.ok());
        QCOMPARE(started.error(), shell::StartStatus::SettingsUnsaved);
        QVERIFY(started->firstStart);
        QCOMPARE(dir.read("tiaoping.ini"), old);
    }

    void enrolmentCheck_data()
    {
        QTest::addColumn<int>("flag");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QStringList>("left");
        using E = shell::EnrolmentCheck;
        // With flag 0 the files do not matter: the cross file present is neither counted nor
        // removed.
        QTest::newRow("nothing enrolled")
            << 0 << QStringList{"LD010-0006.ini"} << int(E::NothingEnrolled) << false << QStringList{"LD010-0006.ini"};
        QTest::newRow("one cross") << 1 << QStringList{"LD010-0006.ini"} << int(E::Enrolled) << false
                                   << QStringList{"LD010-0006.ini"};
        // 88888-8888 is a placeholder. Alone it counts as enrolled and its file stays, but sending
        // is refused; next to a real cross its file is deleted and sending is allowed.
        QTest::newRow("placeholder only")
            << 1 << QStringList{"88888-8888.ini"} << int(E::Enrolled) << true << QStringList{"88888-8888.ini"};
        QTest::newRow("placeholder with a cross") << 1 << QStringList{"88888-8888.ini", "LD010-0006.ini"}
                                                  << int(E::Enrolled) << false << QStringList{"LD010-0006.ini"};
        QTest::newRow("files gone") << 3 << QStringList{} << int(E::Corrupted) << false << QStringList{};
    }
    void enrolmentCheck()
    {
        QFETCH(int, flag);
        QFETCH(QStringList, files);
        QFETCH(int, result);
        QFETCH(bool, refused);
        QFETCH(QStringList, left);
        test::TempProgramFolder dir;
        // Made even when a row lists no files, so that "files gone" means an empty folder and not
        // a missing one.
        QDir().mkpath(dir.file("Regedit"));
        for (const QString& f : files)
            dir.write("Regedit/" + f, "[system]\r\ncheck=1\r\n");
        AppState state(dir.folder());
        state.crosses.enrolledFlag = flag;
        QCOMPARE(int(shell::checkEnrolment(state).error()), result);
        QCOMPARE(state.send.refused, refused);
        QCOMPARE(QDir(dir.file("Regedit")).entryList(QDir::Files), left);
        // A flag that promises crosses without any file is reset to 0, so the state no longer
        // claims crosses that are gone.
        if (result == int(shell::EnrolmentCheck::Corrupted))
            QCOMPARE(state.crosses.enrolledFlag, 0);
        // The serial is the file name without .ini, its first ten characters: LD010-0006.ini gives
        // LD010-0006.
        if (result == int(shell::EnrolmentCheck::Enrolled))
            QCOMPARE(state.crosses.enrolledSerials[0], left.first().left(10));
    }

    void showSettingsFillTheState()
    {
        test::TempProgramFolder dir;
        dir.write("tiaoping.ini", "[system]\nAniTotal=12\nCaption=Pharmacie\n[Animination]\ntotal=50\n"
                                  "Animation03=1\nAnimation04=1\n[Language]\nLanguage=ENGLISH\n");
        AppState state(dir.folder());
        // Set beforehand so that the check below proves the call clears it.
        state.send.refused = true;
        const shell::ShowSettings s = shell::formShowSettings(state);
        QCOMPARE(s.caption, QString("Pharmacie"));
        // The total comes from AniTotal in the system section; the total=50 of the other section
        // does not replace it.
        QCOMPARE(state.animations.total, 12);
        QCOMPARE(state.animations.specialTotal, 2);
        QCOMPARE(state.language, QString("ENGLISH"));
        // The enabled list keeps the key numbers 3 and 4, while the entries shown are numbered by
        // position from 1. Entry 1 therefore stands for animation 3, and the list is needed to get
        // from one to the other.
        QCOMPARE(state.animations.enabled, (std::vector<std::uint8_t>{3, 4}));
        QCOMPARE(s.animationEntries, QStringList({"Animination 1", "Animination 2"}));
        QVERIFY(!state.send.refused);
        QCOMPARE(state.programs.pictureCounter, -1);
    }
};

QTEST_GUILESS_MAIN(TestShell)
#include "tst_shell.moc"
