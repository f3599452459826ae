#include "TempProgramFolder.h"
#include "core/config/IniFile.h"
#include "core/files/FileOps.h"

#include <QFile>
#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#endif
#include <QtTest>

using namespace velcrest;

class TestIniFile : public QObject {
    Q_OBJECT
private slots:
    // Section and key names match in either case, and blanks around the name and the value are
    // dropped while those inside the value stay: "  a b " reads as "a b". The same key in two
    // sections stays two values, 4 and 9.
    void readsCaseInsensitively()
    {
        const IniFile ini = IniFile::fromBytes("[System]\nCommPort = 4\nName=  a b \n[other]\ncommport=9\n");
        QCOMPARE(ini.readInteger("SYSTEM", "commport", 1), 4);
        QCOMPARE(ini.readString("system", "NAME"), QString("a b"));
        QCOMPARE(ini.readInteger("other", "COMMPORT", 1), 9);
        QCOMPARE(ini.readInteger("missing", "commport", 7), 7);
        QCOMPARE(ini.readString("system", "nope", "dflt"), QString("dflt"));
    }

    // An integer has to fill the whole value: "3x" gives the default, not 3, and so does
    // 99999999999, which does not fit an int. Blanks around the digits are allowed.
    void parsesNumbersAndBooleans_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("integer");
        QTest::addColumn<bool>("boolean");
        QTest::newRow("decimal") << "12" << 12 << true;
        QTest::newRow("negative") << "-10" << -10 << true;
        QTest::newRow("blanks") << "  5 " << 5 << true;
        QTest::newRow("zero") << "0" << 0 << false;
        QTest::newRow("letters") << "abc" << 99 << true;
        QTest::newRow("trailing junk") << "3x" << 99 << true;
        QTest::newRow("empty") << "" << 99 << true;
        QTest::newRow("hex") << "0x10" << 99 << true;
        QTest::newRow("overflow") << "99999999999" << 99 << true;
    }
    void parsesNumbersAndBooleans()
    {
        QFETCH(QString, value);
        QFETCH(int, integer);
        QFETCH(bool, boolean);
        const IniFile ini = IniFile::fromBytes("[s]\nk=" + value.toUtf8() + "\n");
        // No row holds 99 as a valid number, so a result of 99 shows that the default was used.
        // For the boolean the default is true, which makes "0" the one row whose result cannot
        // come from the default.
        QCOMPARE(ini.readInteger("s", "k", 99), integer);
        QCOMPARE(ini.readBool("s", "k", true), boolean);
    }

    // [S] repeats [s], since case does not count. So k stays 1, and j, which stands just in the
    // repeat, reads as the default 0.
    void firstOfDuplicateKeysWins()
    {
        const IniFile ini = IniFile::fromBytes("[s]\nk=1\nk=2\n[S]\nk=3\nj=4\n");
        QCOMPARE(ini.readInteger("s", "k", 0), 1);
        QCOMPARE(ini.readInteger("s", "j", 0), 0); // a repeated section is not read
    }

    // Mixes reads with changes that move lines, so a position remembered from an earlier read
    // would be caught out. Adding z pushes [b] down one line and erasing [a] pulls it up again; y
    // must be found both times.
    void readsFollowEveryChange()
    {
        IniFile ini = IniFile::fromBytes("[a]\nx=1\n\n[b]\ny=2\n");
        QCOMPARE(ini.readInteger("b", "y", 0), 2);
        ini.writeString("a", "z", "3"); // a line inserted before [b]
        ini.writeString("c", "w", "4");
        QCOMPARE(ini.readInteger("b", "y", 0), 2);
        QCOMPARE(ini.readInteger("a", "z", 0), 3);
        QCOMPARE(ini.readInteger("c", "w", 0), 4);
        ini.eraseKey("a", "x");
        ini.eraseSection("a");
        QCOMPARE(ini.readInteger("a", "z", 0), 0);
        QCOMPARE(ini.readInteger("b", "y", 0), 2);
        ini.writeString("b", "y", "5");
        QCOMPARE(ini.readInteger("B", "Y", 0), 5);
    }

    void windows1252ReadAndWrittenBackUntouched()
    {
        const QByteArray original = test::readTestData("ini/cp1252.ini");
        QVERIFY(!original.isEmpty());
        IniFile ini = IniFile::fromBytes(original);
        QCOMPARE(ini.encoding(), TextEncoding::Windows1252);
        QCOMPARE(ini.readString("system", "Caption"), QString::fromUtf8("Pharmacie Générale"));
        QCOMPARE(ini.readString("mode", "mode1"), QString::fromUtf8("Arrivée rapide"));
        // Without a change the bytes must come back exactly, line ends and accented letters
        // included.
        QCOMPARE(ini.toBytes(), original);

        // One changed key: every other byte stays, the new value is in 1252.
        ini.writeInteger("system", "commport", 5);
        // The expected text is made from the fixture itself, so a difference anywhere but in this
        // one digit fails the comparison.
        QByteArray expected = original;
        expected.replace("commport=3", "commport=5");
        QCOMPARE(ini.toBytes(), expected);
        ini.writeString("Language", "Language", QString::fromUtf8("NÉERLANDAIS"));
        // C9 is the letter É in Windows-1252. The literal is split after it because the E that
        // follows is also a hex digit and would be read as part of the escape.
        QVERIFY(ini.toBytes().contains("Language=N\xc9"
                                       "ERLANDAIS\r\n"));
    }

    void utf8StaysUtf8AndUnrepresentableTextIsNotLost()
    {
        IniFile utf8 = IniFile::fromBytes("[s]\nk=Arrivée\n");
        QCOMPARE(utf8.encoding(), TextEncoding::Utf8);
        QCOMPARE(utf8.readString("s", "k"), QString::fromUtf8("Arrivée"));
        utf8.writeString("s", "j", QString::fromUtf8("Départ"));
        QCOMPARE(utf8.toBytes(), QByteArray("[s]\nk=Arrivée\nj=Départ\n"));

        // E9 followed by a line end is not valid UTF-8, so this file starts as Windows-1252. That
        // encoding has no code for the Chinese text written next, so the bytes must be put out in
        // a form that keeps both it and the older é.
        IniFile ansi = IniFile::fromBytes("[s]\r\nk=caf\xe9\r\n");
        ansi.writeString("s", "zh", QString::fromUtf8("串口"));
        const IniFile back = IniFile::fromBytes(ansi.toBytes());
        QCOMPARE(back.readString("s", "k"), QString::fromUtf8("café"));
        QCOMPARE(back.readString("s", "zh"), QString::fromUtf8("串口"));
    }

    // A byte-order mark inside the file starts no section, in either encoding:
    // a change that turns the file from Windows-1252 to UTF-8 keeps its shape.
    void byteOrderMarkInsideTheFileIsText()
    {
        // FF cannot occur in UTF-8, so the file is first taken as Windows-1252. Once 7 has
        // replaced it, the remaining bytes are valid UTF-8 and the next read sees a byte-order
        // mark before the second [system]. If that line then became a header, commport would stand
        // in a repeated section and read as 0.
        IniFile ini = IniFile::fromBytes("[system]\n\xEF\xBB\xBF[system]\ncommport=\xFF\n");
        QCOMPARE(ini.encoding(), TextEncoding::Windows1252);
        ini.writeString("system", "commport", "7");
        const IniFile back = IniFile::fromBytes(ini.toBytes());
        QCOMPARE(back.encoding(), TextEncoding::Utf8);
        QCOMPARE(back.readInteger("system", "commport", 0), 7);
        QCOMPARE(back.sections(), QStringList{"system"});
    }

    // A file that ends inside a UTF-8 sequence is not UTF-8: its last byte is
    // a Windows-1252 letter, not dropped, and the file keeps its shape once written.
    void fileEndingInACutSequenceIsWindows1252()
    {
        // E1 opens a three-byte UTF-8 sequence whose other two bytes are absent; in Windows-1252
        // it is á. The header also lacks its closing bracket and still names a section.
        IniFile ini = IniFile::fromBytes("[system\xE1");
        QCOMPARE(ini.encoding(), TextEncoding::Windows1252);
        QCOMPARE(ini.sections(), QStringList{QString::fromUtf8("systemá")});
        ini.writeString("system", "commport", "7");
        const IniFile back = IniFile::fromBytes(ini.toBytes());
        QCOMPARE(back.readInteger("system", "commport", 0), 7);
        // "system" is a different name from "systemá", so the write adds a second section after
        // the first instead of changing it.
        QCOMPARE(back.sections(), (QStringList{QString::fromUtf8("systemá"), "system"}));
    }

    void writeKeepsOrderCommentsAndPlacesNewKeys()
    {
        IniFile ini = IniFile::fromBytes("; head\n[a]\nx=1\n\n[b]\ny=2\n");
        ini.writeString("A", "z", "3"); // into [a], before its blank separator
        ini.writeString("c", "w", "4"); // new section at the end
        ini.writeString("b", "Y", "5"); // existing key keeps its spelling
        // The blank line before [c] is put in by the write, while the key in [b] stays a small y
        // although it was written as Y.
        QCOMPARE(ini.toBytes(), QByteArray("; head\n[a]\nx=1\nz=3\n\n[b]\ny=5\n\n[c]\nw=4\n"));
        // A value has to stay on one line, so the line break turns into a blank. Kept as it was,
        // "break" would become a line of its own in the file.
        ini.writeString("a", "x", "line\nbreak");
        QCOMPARE(ini.keys("a"), QStringList({"x", "z"}));
        ini.eraseSection("b");
        ini.eraseKey("a", "z");
        QCOMPARE(ini.sections(), QStringList({"a", "c"}));
        QCOMPARE(ini.sectionValues("a"), QStringList({"x=line break"}));
    }

    // QtTest pairs this with its test by the _data ending, so the two need not stand together. The
    // first row names a file that is not there: opening it must give an empty set of values, not a
    // failure.
    void badFilesGiveDefaults_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::newRow("missing") << "ini/does-not-exist.ini";
        QTest::newRow("empty") << "ini/empty.ini";
        QTest::newRow("truncated") << "ini/truncated.ini";
        QTest::newRow("binary") << "ini/binary.ini";
    }
    // Writing a value a key already holds is no change: nothing needs saving.
    void onlyRealChangesModify()
    {
        // The names differ in case from those in the file, yet they mean the same key, and its
        // value is already 1.
        IniFile ini = IniFile::fromBytes("[system]\r\nfont=1\r\n");
        ini.writeInteger("System", "FONT", 1);
        QVERIFY(!ini.isModified());
        ini.writeInteger("system", "font", 0);
        QVERIFY(ini.isModified());
        // A fresh object is needed, since the first one is already marked as changed. Here the
        // change is a key that did not exist before.
        IniFile other = IniFile::fromBytes("[system]\r\nfont=1\r\n");
        other.writeString("system", "Aministrator", "1");
        QVERIFY(other.isModified());
    }

    void badFilesGiveDefaults()
    {
        QFETCH(QString, fixture);
        const IniFile ini(test::testData(fixture));
        QCOMPARE(ini.readInteger("system", "commport", 1), 1);
        QCOMPARE(ini.readString("Language", "Language", "Chinese"), QString("Chinese"));
    }

    void saveIsAtomicAndRespectsReadOnly()
    {
        test::TempProgramFolder dir;
        const QString path = dir.file("tiaoping.ini");
        dir.write("tiaoping.ini", "[system]\r\ncommport=2\r\n");

        IniFile ini(path);
        ini.writeInteger("system", "commport", 4);
        QVERIFY(ini.save().ok());
        QCOMPARE(dir.read("tiaoping.ini"), QByteArray("[system]\r\ncommport=4\r\n"));
        // The folder must hold the one file again, with no helper file left over from the save.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList({"tiaoping.ini"}));

        // Without write permission the file stays as it is and the caller learns it.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup);
        ini.writeInteger("system", "commport", 6);
        const IniFile::Saved refused = ini.save();
        QVERIFY(!refused.ok());
        QCOMPARE(refused.error(), IniFile::Status::ReadOnly);
        QVERIFY(refused.message().contains(path));
        QCOMPARE(dir.read("tiaoping.ini"), QByteArray("[system]\r\ncommport=4\r\n"));
        // The refused save keeps the 6 in memory, so making the file writable and saving again is
        // enough to bring it to disk.
        QVERIFY(IniFile::makeWritable(path));
        QVERIFY(ini.save().ok());
        QCOMPARE(IniFile(path).readInteger("system", "commport", 0), 6);
    }

    // A file that is there but cannot be read held the user's settings: a
    // save of what was read (the defaults) must not take its place.
    void unreadableFileIsNeverReplaced_data()
    {
        QTest::addColumn<bool>("directory");
        QTest::newRow("a directory in its place") << true;
        QTest::newRow("too large to be settings") << false;
    }
    void unreadableFileIsNeverReplaced()
    {
        QFETCH(bool, directory);
        test::TempProgramFolder dir;
        const QString path = dir.file("tiaoping.ini");
        QByteArray old = "[system]\r\ncommport=2\r\n";
        if (directory) {
            QVERIFY(QDir().mkpath(path + "/kept"));
        } else {
            old.append(IniFile::kMaxSize, ';');
            dir.write("tiaoping.ini", old);
        }

        auto read = IniFile::read(path);
        QCOMPARE(read.error(), IniFile::Status::Unreadable);
        IniFile& ini = read.value();
        ini.writeInteger("system", "font", 1);
        files::FailingFileOps counted(files::systemFileOps(), 0, files::Failure::IoError);
        IniFile::Saved saved;
        {
            const files::ScopedFileOps scoped(counted);
            saved = ini.save();
        }
        QVERIFY(!saved.ok());
        QCOMPARE(saved.error(), IniFile::Status::Unreadable);
        QVERIFY(saved.message().contains(path));
        QCOMPARE(counted.steps(), 0);
        if (directory)
            QVERIFY(QFileInfo(path + "/kept").isDir());
        else
            QCOMPARE(dir.read("tiaoping.ini"), old);

        // Elsewhere the same settings are saved; the file read last is the new one.
        QVERIFY(ini.saveAs(dir.file("copy.ini")).ok());
        ini.writeInteger("system", "font", 0);
        QVERIFY(ini.save().ok());
        QCOMPARE(IniFile(dir.file("copy.ini")).readInteger("system", "font", 1), 0);
    }

    void interruptedWriteLeavesOldFile()
    {
#ifdef Q_OS_UNIX
        // A file-size limit makes the write fail half-way, as a full disk would.
        test::TempProgramFolder dir;
        const QByteArray old = "[system]\ncommport=2\n";
        dir.write("tiaoping.ini", old);
        IniFile ini(dir.file("tiaoping.ini"));
        // 4000 letters go well beyond the limit of 1024 bytes set below, so the write cannot
        // complete.
        ini.writeString("system", "Caption", QString(4000, u'x'));

        struct rlimit saved {};
        getrlimit(RLIMIT_FSIZE, &saved);
        struct rlimit small = saved;
        // Just the soft limit is lowered; the hard limit stays, so the process may raise it again
        // without special rights.
        small.rlim_cur = 1024;
        // By default this signal ends the process. Ignored, it lets the write return an error that
        // save() can report.
        signal(SIGXFSZ, SIG_IGN);
        setrlimit(RLIMIT_FSIZE, &small);
        const IniFile::Saved written = ini.save();
        // Put back before the checks, because a failed check leaves the function at once and the
        // limit would then hold for the rest of the test run.
        setrlimit(RLIMIT_FSIZE, &saved);

        QVERIFY(!written.ok());
        QCOMPARE(written.error(), IniFile::Status::WriteFailed);
        // The old text must be whole, and the half-written new one must not remain beside it.
        QCOMPARE(dir.read("tiaoping.ini"), old);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList({"tiaoping.ini"}));
#else
        QSKIP("needs a file-size limit");
#endif
    }
};

QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
