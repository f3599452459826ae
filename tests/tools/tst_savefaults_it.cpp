// Every save of velcrest-tool, stopped at each of its disk steps in turn by
// strace: killed at the N-th write, sync, rename or removal, or failed there
// with a full disk or an I/O error. The next open must find the old file or
// the new one, whole, and no temporary beside it; a failed save must say so
// and keep the old file.
#include "core/config/IniFile.h"
#include "core/files/SafeSave.h"
#include "core/history/HistoryStore.h"
#include "core/program/paradox/ParadoxTable.h"
#include "core/program/paradox/TableJson.h"
#include "core/render/LedBitmap.h"
#include "core/upgrade/Package.h"

#include "ZipBuilder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace velcrest;

namespace {

// The system calls by which a save reaches the disk.
const QStringList kSteps{"write",    "pwrite64", "rename",    "renameat",  "renameat2", "link",    "linkat", "unlink",
                         "unlinkat", "fsync",    "fdatasync", "ftruncate", "mkdir",     "mkdirat", "rmdir"};
// everyStep() fails these calls twice, once with ENOSPC and once with EIO; the other steps get EIO
// alone. A name here takes effect only if kSteps has it too, because the counted calls are
// filtered by that list.
const QStringList kWrites{"write", "pwrite64"};

// VELCREST_BIN has to be an absolute folder: strace() and runTool() start the tool with a scratch
// folder as working directory, so a relative path would be looked up there.
QString toolPath()
{
    return qEnvironmentVariable("VELCREST_BIN") + QStringLiteral("/velcrest-tool");
}

// The defaults read as a run that went wrong. A save that times out comes back as not killed with
// exit code -1, so neither pass of everyStep() can take it for a success.
struct Run {
    bool killed = false;
    int exitCode = -1;
    QByteArray err;
};

// Runs the tool under strace inside `dir`: strace's own options first, then the tool, then the
// tool's arguments. The callers pass -o, which sends the trace elsewhere and leaves standard error
// to the tool's messages that check() searches.
Run strace(const QStringList& straceArgs, const QStringList& toolArgs, const QString& dir)
{
    QProcess p;
    p.setWorkingDirectory(dir);
    p.start(QStringLiteral("strace"), straceArgs + QStringList{toolPath()} + toolArgs);
    Run r;
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    // strace passes the traced program's death on as its own.
    r.killed = p.exitStatus() == QProcess::CrashExit || p.exitCode() == 128 + 9;
    r.exitCode = p.exitCode();
    r.err = p.readAllStandardError();
    return r;
}

// Traces the command `true` for real, so one answer covers both a missing strace, where the
// process never starts, and a refused ptrace, where strace exits with an error.
bool ptraceAllowed()
{
    QProcess p;
    p.start(QStringLiteral("strace"), {QStringLiteral("-o"), QStringLiteral("/dev/null"), QStringLiteral("true")});
    return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

void copyFolder(const QString& from, const QString& to)
{
    // Clearing the target first matters twice: a temporary left by the previous run must not be
    // blamed on this one, and QFile::copy() refuses to overwrite an existing file.
    QDir(to).removeRecursively();
    QDir().mkpath(to);
    QDirIterator it(from, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = QDir(to).filePath(QDir(from).relativeFilePath(source));
        if (it.fileInfo().isDir())
            QDir().mkpath(target);
        else
            QFile::copy(source, target);
    }
}

// Every file and folder under `dir`, by relative path.
QStringList entriesUnder(const QString& dir)
{
    QStringList out;
    // Hidden entries count, so a leftover temporary whose name starts with a dot is seen as well.
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(dir).relativeFilePath(it.next());
    // The order of a directory scan is not fixed, while everyStep() compares this list with a
    // sorted one as a single string.
    out.sort();
    return out;
}

// A file that is missing or cannot be opened reads the same as an empty one. Callers learn only
// that the bytes do not match, not why.
QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A failed QVERIFY returns from this function alone, not from its caller. That is why everyStep()
// asks QTest::currentTestFailed() once prepare() is back.
void put(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Mixed: each file is old or new, whole, but not all alike; right for files
// that are written one by one and never read as a set.
enum class Found { Old, New, Mixed, Neither };

// One kind of file: how its old state is made, which command saves the new
// one, and what the next open finds.
struct Kind {
    virtual ~Kind() = default;
    // Called once per kind, on the pristine folder. Some kinds also fill in here the states that
    // open() compares with, so it has to run before open() and files().
    virtual void prepare(const QString& dir) = 0;
    // File names in the command are relative, because the tool runs with the folder under test as
    // its working directory.
    virtual QStringList command() const = 0;
    // Opens what the folder holds as the program would; `detail` says what
    // was found when it is neither.
    virtual Found open(const QString& dir, QString& detail) = 0;
    // What the folder may hold after that open, as entriesUnder() lists it.
    virtual QStringList files(Found found) const = 0;
    // What the command says when the disk is full.
    virtual QByteArray diskFullText() const = 0;
};

// The tag fills the text and both pictures, so tables made with 'O' and 'N' share no record. With
// tag 'O', record 2 holds the text "OOOOO2" and twice a picture of 3004 bytes: "BM" and 3002 times
// the tag.
paradox::Table pictureTable(char tag, int records)
{
    paradox::Table t;
    t.fields = {{"index", paradox::FieldType::Alpha, 2},
                {"text", paradox::FieldType::Alpha, 40},
                {"Picture1", paradox::FieldType::Graphic, 10},
                {"Picture2", paradox::FieldType::Graphic, 10}};
    for (int i = 0; i < records; ++i) {
        const QByteArray picture = "BM" + QByteArray(3000 + i, tag);
        t.records.push_back(QList<QVariant>{QString::number(i), QString(QString(5, QChar(tag)) + QString::number(i)),
                                            picture, picture});
    }
    return t;
}

// Turns a table into JSON so that two tables compare as plain bytes. A table that cannot be read
// gives empty bytes, with the reader's message in `detail`.
QByteArray readBack(const QString& db, QString& detail)
{
    paradox::Table t;
    const paradox::ReadResult r = paradox::readTableFile(db, t);
    // Reading can succeed while some pictures are broken, so blob errors count as failure too.
    if (!r.ok() || r->blobErrors > 0) {
        detail = r.message();
        return {};
    }
    return paradox::tableToJson(t);
}

struct ProgramTable : Kind {
    QByteArray oldJson, newJson;
    // Old and new differ in record count, three against four, as well as in content. Both
    // expectations go through readBack(), so what writing and reading do to a table is the same on
    // either side of the comparison in open().
    void prepare(const QString& dir) override
    {
        QVERIFY(paradox::writeTableFile(dir + "/p.db", pictureTable('O', 3)).ok());
        // This is the input of command(). It lies in the folder beside the table and is therefore
        // part of files() as well.
        QFile json(dir + "/new.json");
        QVERIFY(json.open(QIODevice::WriteOnly));
        json.write(paradox::tableToJson(pictureTable('N', 4)));
        QString unused;
        oldJson = readBack(dir + "/p.db", unused);
        // The new table as the reader gives it back, from a save of our own.
        QTemporaryDir scratch;
        QVERIFY(paradox::writeTableFile(scratch.filePath("p.db"), pictureTable('N', 4)).ok());
        newJson = readBack(scratch.filePath("p.db"), unused);
    }
    QStringList command() const override { return {"table", "make", "new.json", "p.db"}; }
    Found open(const QString& dir, QString& detail) override
    {
        const QByteArray found = readBack(dir + "/p.db", detail);
        if (found == oldJson)
            return Found::Old;
        if (found == newJson)
            return Found::New;
        // readBack() leaves `detail` alone when the table reads well, so a readable table that
        // matches neither state gets its reason here.
        if (detail.isEmpty())
            detail = QStringLiteral("a table that is neither");
        return Found::Neither;
    }
    QStringList files(Found) const override { return {"new.json", "p.db", "p.mb"}; }
    QByteArray diskFullText() const override { return "the disk is full"; }
};

struct SettingsFile : Kind {
    QByteArray oldBytes, newBytes;
    void prepare(const QString& dir) override
    {
        oldBytes = "[bright]\r\nbright=3\r\nbrightauto=0\r\n\r\n[Port]\r\nCom=COM1\r\n";
        QFile f(dir + "/tiaoping.ini");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(oldBytes);
        // The expected result is the old text with one value changed, so section order, the other
        // keys and the CRLF line ends must come through the save untouched. "bright=3" occurs
        // once; the section name and brightauto=0 do not match it.
        newBytes = oldBytes;
        newBytes.replace("bright=3", "bright=7");
    }
    QStringList command() const override { return {"ini", "set", "tiaoping.ini", "bright", "bright", "7"}; }
    Found open(const QString& dir, QString& detail) override
    {
        // Built before the raw read, though its values are not used: whatever opening the settings
        // does to the folder has then happened when the bytes and the file list are checked.
        const IniFile ini(dir + "/tiaoping.ini");
        QFile f(dir + "/tiaoping.ini");
        const QByteArray bytes = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        if (bytes == oldBytes)
            return Found::Old;
        if (bytes == newBytes)
            return Found::New;
        detail = QString::fromLatin1(bytes.toHex());
        return Found::Neither;
    }
    QStringList files(Found) const override { return {"tiaoping.ini"}; }
    QByteArray diskFullText() const override { return "the disk is full"; }
};

struct History : Kind {
    void prepare(const QString& dir) override
    {
        // The store is local, so it is gone before everyStep() copies the folder. Both records
        // have to succeed, or the old state would not be the one open() expects.
        HistoryStore store;
        QVERIFY(store.open(dir + "/history.mdb").ok());
        for (const char* name : {"first", "second"}) {
            HistoryStore::Entry e;
            e.name = QString::fromLatin1(name);
            e.time = QDateTime(QDate(2024, 3, 1), QTime(9, 0));
            QVERIFY(store.record(e).ok());
        }
    }
    QStringList command() const override { return {"history", "add", "history.mdb", "third"}; }
    // Judges the history by its entry names alone. A store that does not open counts as neither,
    // and the names are sorted so that the order of list() has no say.
    Found open(const QString& dir, QString& detail) override
    {
        HistoryStore store;
        if (const HistoryStore::Result r = store.open(dir + "/history.mdb"); !r.ok()) {
            detail = r.message();
            return Found::Neither;
        }
        QStringList names;
        for (const HistoryStore::Row& row : store.list())
            names << row.name;
        names.sort();
        if (names == QStringList{"first", "second"})
            return Found::Old;
        if (names == QStringList{"first", "second", "third"})
            return Found::New;
        detail = names.join(u',');
        return Found::Neither;
    }
    QStringList files(Found) const override { return {"history.mdb"}; }
    QByteArray diskFullText() const override { return "full"; }
};

// Runs the tool without strace. A crash or a timeout leaves exit code -1, which the comparisons
// with 0 in Pictures::prepare() turn into a failure.
Run runTool(const QStringList& args, const QString& dir)
{
    QProcess p;
    p.setWorkingDirectory(dir);
    p.start(toolPath(), args);
    Run r;
    if (p.waitForFinished(60000)) {
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.err = p.readAllStandardError();
    }
    return r;
}

// An item's bitmap set, as the editor writes it at a keystroke.
struct Pictures : Kind {
    QMap<QString, QByteArray> oldSet, newSet;
    static QStringList write(const QString& text) { return {"pictures", "write", text, "Texte.bmp"}; }
    // Collects the set by file name and content. The command names Texte.bmp, while the files
    // gathered here match Texte_*.bmp.
    static QMap<QString, QByteArray> setIn(const QString& dir)
    {
        QMap<QString, QByteArray> set;
        for (const QString& name : QDir(dir).entryList({"Texte_*.bmp"}, QDir::Files))
            set[name] = contents(QDir(dir).filePath(name));
        return set;
    }
    void prepare(const QString& dir) override
    {
        QCOMPARE(runTool(write("Pharmacie de garde 24h/24"), dir).exitCode, 0);
        oldSet = setIn(dir);
        // The new set is written in an empty folder of its own, so nothing of the old files can
        // slip into the expected bytes.
        QTemporaryDir scratch;
        QCOMPARE(runTool(write("Garde"), scratch.path()).exitCode, 0);
        newSet = setIn(scratch.path());
        // open() looks both sets up by the names in oldSet, so they must hold the same names. The
        // loop below then demands that each file differs between the sets; a file equal in both
        // would count as old and as new at once.
        QCOMPARE(newSet.keys(), oldSet.keys());
        for (auto it = oldSet.cbegin(); it != oldSet.cend(); ++it)
            QVERIFY(newSet[it.key()] != it.value());
    }
    // Shorter than the old text: a file rewritten in place would keep the old one's tail.
    QStringList command() const override { return write("Garde"); }
    Found open(const QString& dir, QString& detail) override
    {
        // Must come before the files are read and listed, since check() reports what is still in
        // the folder afterwards as left behind.
        dropPendingBitmaps(dir);
        int olds = 0, news = 0;
        // Each comparison adds 0 or 1. In a set of four, olds = 4 gives Old, news = 4 gives New,
        // and one new beside three old gives Mixed; a single file that matches neither is named in
        // `detail` and makes the whole set Neither.
        for (auto it = oldSet.cbegin(); it != oldSet.cend(); ++it) {
            const QByteArray found = contents(QDir(dir).filePath(it.key()));
            olds += found == it.value();
            news += found == newSet[it.key()];
            if (found != it.value() && found != newSet[it.key()])
                detail += it.key() + u' ';
        }
        if (!detail.isEmpty())
            return Found::Neither;
        return olds == oldSet.size() ? Found::Old : news == newSet.size() ? Found::New : Found::Mixed;
    }
    QStringList files(Found) const override { return oldSet.keys(); }
    QByteArray diskFullText() const override { return "No space left on device"; }
};

// An upgrade package unpacked over an older unpacking of the same package.
struct PackageFolder : Kind {
    // Between the trees a.txt changes, sub/b.txt goes, and sub/c.txt and d/e.txt arrive. A folder
    // that holds a blend of both therefore equals neither map.
    QMap<QString, QByteArray> oldTree{{"a.txt", "old a"}, {"sub/b.txt", "old b"}};
    QMap<QString, QByteArray> newTree{{"a.txt", "new a"}, {"sub/c.txt", "new c"}, {"d/e.txt", "new e"}};
    void prepare(const QString& dir) override
    {
        for (auto it = oldTree.cbegin(); it != oldTree.cend(); ++it)
            put(dir + "/UpGrade/pkg/" + it.key(), it.value());
        test::ZipBuilder zip;
        for (auto it = newTree.cbegin(); it != newTree.cend(); ++it)
            zip.file(it.key(), it.value());
        put(dir + "/pkg.cross", zip.bytes());
    }
    QStringList command() const override { return {"package", "unpack", "pkg.cross", "."}; }
    // Builds the full expected listing from a tree's files, folders included: sub/c.txt adds
    // UpGrade/pkg/sub/c.txt and UpGrade/pkg/sub. Only the first part of the path becomes a folder
    // entry, so a tree with files two folders deep would need more here.
    static QStringList listing(const QMap<QString, QByteArray>& tree)
    {
        QStringList out{"UpGrade", "UpGrade/pkg", "pkg.cross"};
        for (auto it = tree.cbegin(); it != tree.cend(); ++it) {
            out << "UpGrade/pkg/" + it.key();
            if (it.key().contains(u'/'))
                out << "UpGrade/pkg/" + it.key().section(u'/', 0, 0);
        }
        out.removeDuplicates();
        out.sort();
        return out;
    }
    Found open(const QString& dir, QString& detail) override
    {
        // Recovery runs before anything is read: an unpacking stopped half-way is judged by what
        // recovery makes of it, not by the state the kill left.
        upgrade::recoverPackageFolders(ProgramFolder(dir));
        const QString folder = dir + "/UpGrade/pkg";
        QMap<QString, QByteArray> found;
        QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            found[QDir(folder).relativeFilePath(path)] = contents(path);
        }
        // Whole maps are compared, so there is no Mixed here: a package with some old and some new
        // files is a failure.
        if (found == oldTree)
            return Found::Old;
        if (found == newTree)
            return Found::New;
        detail = found.keys().join(u',');
        return Found::Neither;
    }
    // The one kind whose listing depends on the state found. For Neither the old listing comes
    // back, but check() does not compare it.
    QStringList files(Found found) const override { return listing(found == Found::New ? newTree : oldTree); }
    QByteArray diskFullText() const override { return "not unpacked"; }
};

// The week's PDF saved over an earlier one.
struct PdfPage : Kind {
    const QByteArray oldBytes = "%PDF-1.4\n% an earlier week\n%%EOF\n";
    void prepare(const QString& dir) override { put(dir + "/week.pdf", oldBytes); }
    QStringList command() const override { return {"pdf", "save", "week.pdf", "Semaine 12"}; }
    Found open(const QString& dir, QString& detail) override
    {
        // Nothing reads the PDF back; its next save is what clears a temporary.
        files::dropPending(dir + "/week.pdf");
        const QByteArray bytes = contents(dir + "/week.pdf");
        if (bytes == oldBytes)
            return Found::Old;
        // The new PDF is not compared byte for byte but judged by its shape. The old file has only
        // 33 bytes, and a file cut short lacks the %%EOF marker at its end. trimmed() allows a
        // line end after the marker.
        if (bytes.size() > 1000 && bytes.startsWith("%PDF-") && bytes.trimmed().endsWith("%%EOF"))
            return Found::New;
        detail = QStringLiteral("%1 bytes").arg(bytes.size());
        return Found::Neither;
    }
    QStringList files(Found) const override { return {"week.pdf"}; }
    QByteArray diskFullText() const override { return "the disk is full"; }
};

// The names are those of the rows in everyStep_data(). A name not listed here yields History, so a
// new kind needs its branch as well as its row.
std::unique_ptr<Kind> makeKind(const QString& name)
{
    if (name == u"pictures")
        return std::make_unique<Pictures>();
    if (name == u"package")
        return std::make_unique<PackageFolder>();
    if (name == u"pdf")
        return std::make_unique<PdfPage>();
    if (name == u"program table")
        return std::make_unique<ProgramTable>();
    if (name == u"settings file")
        return std::make_unique<SettingsFile>();
    return std::make_unique<History>();
}

// How often the save's own thread makes each disk call, from a clean run.
QMap<QString, int> countSteps(const Kind& kind, const QString& dir)
{
    // The traces go to a folder of their own, so they do not turn up in the listing of the save's
    // folder.
    QTemporaryDir logs;
    const Run r =
        strace({"-ff", "-o", logs.filePath("trace"), "-e", "trace=" + kSteps.join(u',')}, kind.command(), dir);
    QMap<QString, int> counts;
    // Empty counts stand for a failed clean run; everyStep() stops on them.
    if (r.exitCode != 0)
        return counts;
    // The lowest id is the main thread, which makes every save; strace counts per thread.
    QStringList traces = QDir(logs.path()).entryList({"trace.*"}, QDir::Files);
    // mid(6) cuts off "trace.", leaving the id to be compared as a number: as text, trace.1000
    // would sort before trace.999.
    std::sort(traces.begin(), traces.end(),
              [](const QString& a, const QString& b) { return a.mid(6).toInt() < b.mid(6).toInt(); });
    QFile main(logs.filePath(traces.value(0)));
    if (!main.open(QIODevice::ReadOnly))
        return counts;
    for (const QByteArray& line : main.readAll().split('\n')) {
        // A line such as write(3, ...) = 12 gives "write". Lines that report an exit or a signal
        // yield no name in kSteps and are passed over.
        const QString call = QString::fromLatin1(line.left(line.indexOf('(')));
        if (kSteps.contains(call))
            ++counts[call];
    }
    return counts;
}

// old, fresh and mixed count what open() found. One run can add more than one failure, so the
// numbers need not add up to `tried`.
struct Tally {
    int tried = 0;
    int old = 0;
    int fresh = 0;
    int mixed = 0; // each file whole, some old and some new
    QStringList failures;
};

QString dirList(const QString& dir)
{
    return entriesUnder(dir).join(u' ');
}

} // namespace

class TestSaveFaults : public QObject {
    Q_OBJECT
private slots:
    // A skip in initTestCase() skips the whole test, so a machine without ptrace reports no false
    // failures.
    void initTestCase()
    {
        if (!ptraceAllowed())
            QSKIP("SKIPPED: strace cannot trace here (not installed, or ptrace is not allowed)");
        QVERIFY(QFile::exists(toolPath()));
    }

    void everyStep_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("program table") << "program table";
        QTest::newRow("settings file") << "settings file";
        QTest::newRow("history") << "history";
        QTest::newRow("pictures") << "pictures";
        QTest::newRow("package") << "package";
        QTest::newRow("pdf") << "pdf";
    }

    void everyStep()
    {
        QFETCH(QString, kind);
        const std::unique_ptr<Kind> k = makeKind(kind);
        QTemporaryDir root;
        const QString pristine = root.filePath("old"), work = root.filePath("work");
        QDir().mkpath(pristine);
        k->prepare(pristine);
        if (QTest::currentTestFailed())
            return;

        // The clean run does two jobs: it counts the steps to stop at, and it proves that open()
        // recognises a completed save as New before the runs below rely on it.
        copyFolder(pristine, work);
        const QMap<QString, int> counts = countSteps(*k, work);
        QString detail;
        QVERIFY2(!counts.isEmpty(), "the clean save did not run");
        QCOMPARE(k->open(work, detail), Found::New);

        Tally kills, errors;
        // Judges one run. open() comes before the listing, because opening may clear a temporary;
        // only what survives it counts as left behind.
        const auto check = [&](Tally& t, const QString& point, const Run& r, bool mayFail, const QByteArray& says) {
            ++t.tried;
            QString why;
            const Found found = k->open(work, why);
            const QString left = dirList(work);
            QStringList expected = k->files(found);
            expected.sort();
            if (found == Found::Old)
                ++t.old;
            if (found == Found::New)
                ++t.fresh;
            if (found == Found::Mixed)
                ++t.mixed;
            if (found == Found::Neither)
                t.failures << point + ": neither the old nor the new file (" + why + ")";
            else if (left != expected.join(u' '))
                t.failures << point + ": left " + left;
            // A killed run has no exit code or message worth judging, so only the state of the
            // files counts for it.
            if (!mayFail)
                return;
            // A failed save says so; a save reported done is done.
            if (r.exitCode == 0 && found != Found::New)
                t.failures << point + ": reported saved, but the old file is there";
            // `says` is the kind's own disk-full text for ENOSPC and the tool's name prefix for
            // EIO.
            if (r.exitCode != 0 && !r.err.contains(says))
                t.failures << point + ": no message \"" + QString::fromLatin1(says) + "\" in " +
                                  QString::fromLocal8Bit(r.err);
        };

        // One run per counted call, each on a fresh copy: 5 writes and 2 fsyncs make 7 kills.
        for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
            for (int n = 1; n <= it.value(); ++n) {
                copyFolder(pristine, work);
                const QString point = QStringLiteral("kill at %1 #%2").arg(it.key()).arg(n);
                const Run r = strace({"-f", "-o", "/dev/null", "-e",
                                      QStringLiteral("inject=%1:signal=KILL:when=%2").arg(it.key()).arg(n)},
                                     k->command(), work);
                // A run that ended by itself never reached the step. Without this line it would
                // pass as a save that left the new file and prove nothing.
                if (!r.killed)
                    kills.failures << point + ": the save was not killed";
                check(kills, point, r, false, {});
            }
        }
        for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
            const bool writes = kWrites.contains(it.key());
            // With 5 writes and 2 fsyncs this makes 5 × 2 + 2 = 12 runs. An injected error
            // replaces the call, so that step is not carried out on the disk.
            for (const char* error : writes ? QList<const char*>{"ENOSPC", "EIO"} : QList<const char*>{"EIO"}) {
                for (int n = 1; n <= it.value(); ++n) {
                    copyFolder(pristine, work);
                    const QString point = QStringLiteral("%1 at %2 #%3").arg(error, it.key()).arg(n);
                    const Run r = strace({"-f", "-o", "/dev/null", "-e",
                                          QStringLiteral("inject=%1:error=%2:when=%3").arg(it.key(), error).arg(n)},
                                         k->command(), work);
                    // qstrcmp() compares the text; comparing the pointers would depend on how the
                    // literals are stored.
                    const bool full = qstrcmp(error, "ENOSPC") == 0;
                    check(errors, point, r, true, full ? k->diskFullText() : QByteArray("velcrest-tool: "));
                }
            }
        }
        QStringList steps;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            steps << QStringLiteral("%1 %2").arg(it.key()).arg(it.value());
        qInfo().noquote() << kind << "- disk steps:" << steps.join(u", ");
        qInfo().noquote() << kind
                          << QStringLiteral("- kills: %1 tried, %2 old, %3 new, %4 mixed, %5 failures")
                                 .arg(kills.tried)
                                 .arg(kills.old)
                                 .arg(kills.fresh)
                                 .arg(kills.mixed)
                                 .arg(kills.failures.size());
        qInfo().noquote() << kind
                          << QStringLiteral("- errors: %1 tried, %2 old, %3 new, %4 mixed, %5 failures")
                                 .arg(errors.tried)
                                 .arg(errors.old)
                                 .arg(errors.fresh)
                                 .arg(errors.mixed)
                                 .arg(errors.failures.size());
        // Failures are gathered and printed before the verdict, so one run of the test shows each
        // failing point and not just the first.
        for (const QString& f : kills.failures + errors.failures)
            qWarning().noquote() << f;
        QVERIFY(kills.tried > 0);
        QCOMPARE(kills.failures.size() + errors.failures.size(), 0);
    }
};

QTEST_GUILESS_MAIN(TestSaveFaults)
#include "tst_savefaults_it.moc"
