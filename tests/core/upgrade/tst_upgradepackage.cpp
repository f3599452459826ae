// Unpacking upgrade packages: what is refused, and that a refusal writes nothing.
#include "core/upgrade/Package.h"

#include "TempProgramFolder.h"
#include "ZipBuilder.h"

#include <QDirIterator>
#include <QtTest>

using namespace velcrest;
using namespace velcrest::upgrade;
using velcrest::test::ZipBuilder;

namespace {
// Folders are listed as well as files, hidden and system ones included, so a stray empty folder
// shows up too. Sorting gives a fixed order to compare with, since QDirIterator promises none;
// capitals come before small letters, which is why AnimData and Config.ini precede bin in the
// expected list.
QStringList filesUnder(const QString& dir)
{
    QStringList out;
    QDirIterator it(dir, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(dir).relativeFilePath(it.next());
    out.sort();
    return out;
}
} // namespace

// QTest runs the private slots by itself, and a slot ending in _data fills the table for the slot
// it is named after, which then runs once per row. The unpacking tests build a fresh program
// folder on every run, so no row sees what another left behind.
class TestUpgradePackage : public QObject {
    Q_OBJECT
private slots:
    void unpacksIntoItsFolder()
    {
        test::TempProgramFolder pf;
        // An older unpacking of the same package is replaced, not merged.
        pf.write(QStringLiteral("UpGrade/pkg/stale.txt"), "old");
        // The file name without its extension decides the target: pkg.cross goes to UpGrade/pkg,
        // the very folder that already holds stale.txt.
        const QString path = pf.file(QStringLiteral("pkg.cross"));
        // The entry names are untidy on purpose: a leading "./" and backslashes as separators must
        // both end up as ordinary nested paths.
        QVERIFY(ZipBuilder()
                    .dir(QStringLiteral("bin/"))
                    .file(QStringLiteral("bin/LD_150606.bin"), QByteArray(2041, 'f'))
                    .file(QStringLiteral("./Config.ini"), "[System]\r\nMode=3\r\n")
                    .file(QStringLiteral("AnimData\\5\\LD0\\5.txtbin"), "anim")
                    .write(path));
        const PackageCheck c = unpackPackage(path, pf.folder());
        QVERIFY2(c.ok(), qPrintable(c.message()));
        QCOMPARE(pf.read(QStringLiteral("UpGrade/pkg/bin/LD_150606.bin")).size(), 2041);
        QCOMPARE(pf.read(QStringLiteral("UpGrade/pkg/AnimData/5/LD0/5.txtbin")), QByteArray("anim"));
        // The whole tree is compared, so the test also fails if stale.txt survives or a working
        // folder stays behind next to pkg.
        QCOMPARE(filesUnder(pf.file(QStringLiteral("UpGrade"))),
                 QStringList({"pkg", "pkg/AnimData", "pkg/AnimData/5", "pkg/AnimData/5/LD0",
                              "pkg/AnimData/5/LD0/5.txtbin", "pkg/Config.ini", "pkg/bin", "pkg/bin/LD_150606.bin"}));
    }

    void refusedWhole_data()
    {
        QTest::addColumn<QByteArray>("zip");
        QTest::addColumn<int>("error");
        const QByteArray good("ok");
        // Adds a harmless a.txt after the bad entry. Unpacking that merely skipped the bad one
        // would still write a.txt, and refusedWhole would notice.
        auto with = [&](ZipBuilder b) { return b.file(QStringLiteral("a.txt"), good).bytes(); };
        QTest::newRow("dot-dot") << with(ZipBuilder().file(QStringLiteral("../x"), "x"))
                                 << int(PackageStatus::UnsafePath);
        // One step into bin and two steps up end one level above the target folder, although the
        // name does not start with dot-dot.
        QTest::newRow("dot-dot inside") << with(ZipBuilder().file(QStringLiteral("bin/../../x"), "x"))
                                        << int(PackageStatus::UnsafePath);
        QTest::newRow("backslash dot-dot")
            << with(ZipBuilder().file(QStringLiteral("bin\\..\\..\\x"), "x")) << int(PackageStatus::UnsafePath);
        QTest::newRow("absolute") << with(ZipBuilder().file(QStringLiteral("/etc/x"), "x"))
                                  << int(PackageStatus::UnsafePath);
        QTest::newRow("drive") << with(ZipBuilder().file(QStringLiteral("C:/x"), "x"))
                               << int(PackageStatus::UnsafePath);
        // The third argument is a Unix mode in octal, whose file type bits mark the entry as a
        // symbolic link; its content is then the link's target.
        QTest::newRow("symlink") << with(ZipBuilder().file(QStringLiteral("bin/link"), "/etc/passwd", 0120777))
                                 << int(PackageStatus::Link);
        // A fifo is no link, but it is refused with the same status.
        QTest::newRow("fifo") << with(ZipBuilder().file(QStringLiteral("fifo"), "", 010644))
                              << int(PackageStatus::Link);
        // The names differ as text but mean the same path once the doubled slash is collapsed.
        QTest::newRow("duplicate")
            << with(ZipBuilder().file(QStringLiteral("a/b"), "1").file(QStringLiteral("a//b"), "2"))
            << int(PackageStatus::Duplicate);
        QTest::newRow("not a zip") << QByteArray("PK\x03\x04 nothing else") << int(PackageStatus::Unreadable);
        // 5000 bytes exceed the entry limit of 4096 set in refusedWhole, but stay below the total
        // of 8192, so the entry limit alone can refuse this.
        QTest::newRow("entry too large") << with(ZipBuilder().file(QStringLiteral("big"), QByteArray(5000, 0)))
                                         << int(PackageStatus::TooLarge);
        // Here each entry is under 4096, and the sum of 9000 exceeds 8192.
        QTest::newRow("total too large") << with(ZipBuilder()
                                                     .file(QStringLiteral("b1"), QByteArray(3000, 0))
                                                     .file(QStringLiteral("b2"), QByteArray(3000, 0))
                                                     .file(QStringLiteral("b3"), QByteArray(3000, 0)))
                                         << int(PackageStatus::TooLarge);
        // Eleven entries against a limit of ten; they are harmless in themselves, so the count is
        // the reason for refusal.
        ZipBuilder many;
        for (int i = 0; i < 11; ++i)
            many.file(QStringLiteral("f%1").arg(i), "x");
        QTest::newRow("too many entries") << many.bytes() << int(PackageStatus::TooManyEntries);
    }
    void refusedWhole()
    {
        QFETCH(QByteArray, zip);
        QFETCH(int, error);
        QVERIFY(!zip.isEmpty());
        test::TempProgramFolder pf;
        pf.write(QStringLiteral("evil.cross"), zip);
        // Small limits let a few kilobytes go over them; the sizes in the table are chosen to fit
        // these three numbers.
        PackageLimits limits;
        limits.maxEntries = 10;
        limits.maxEntrySize = 4096;
        limits.maxTotalSize = 8192;
        const PackageCheck c = unpackPackage(pf.file(QStringLiteral("evil.cross")), pf.folder(), limits);
        QCOMPARE(int(c.error()), error);
        QVERIFY(!c.message().isEmpty());
        // Checking the bytes alone must reach the same verdict as unpacking from disk.
        QCOMPARE(checkPackageBytes(zip, limits).error(), c.error());
        // Not even the harmless entry was written, and nothing beside the folder.
        QVERIFY(!QFileInfo::exists(pf.file(QStringLiteral("UpGrade/evil"))));
        QVERIFY(!QFileInfo::exists(pf.file(QStringLiteral("x"))));
        // From UpGrade/evil the name "../x" would land at UpGrade/x, which this loop reports: it
        // accepts nothing but the package itself and an empty UpGrade folder.
        for (const QString& f : filesUnder(pf.path()))
            QVERIFY2(f == u"evil.cross" || f == u"UpGrade", qPrintable(f));
    }

    void packageNames_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "/tmp/LD 2020.cross"
                               << "LD 2020";
        // Just the final extension is cut off, so dots inside the name survive.
        QTest::newRow("two dots") << "/tmp/a.b.cross"
                                  << "a.b";
        QTest::newRow("only extension") << "/tmp/.cross"
                                        << "";
        // The unpacking's own folders beside the packages begin with a dot.
        QTest::newRow("leading dot") << "/tmp/.replaced-pkg.cross"
                                     << "";
    }
    void packageNames()
    {
        QFETCH(QString, path);
        QFETCH(QString, name);
        QCOMPARE(packageName(path), name);
    }
};

QTEST_GUILESS_MAIN(TestUpgradePackage)
#include "tst_upgradepackage.moc"
