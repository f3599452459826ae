// Saves of one file and of a set of files, stopped at each of their steps as a
// killed program or a power cut stops them: nothing of the save reaches the
// disk from that step on. The next open finds the old files or the new ones,
// whole, and no temporary. Runs where strace cannot (the Windows build).
#include "core/files/SafeSave.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace velcrest::files;

namespace {

// The program dies at step `stopAt`: that step and every later one do nothing.
class StoppedFileOps : public FileOps {
public:
    explicit StoppedFileOps(int stopAt) : m_stopAt(stopAt) {}
    Step write(const QString& path, const QByteArray& bytes, Sync sync) override
    {
        return alive() ? systemFileOps().write(path, bytes, sync) : Step::success();
    }
    Step replace(const QString& from, const QString& to, Sync sync) override
    {
        return alive() ? systemFileOps().replace(from, to, sync) : Step::success();
    }
    Step remove(const QString& path, Sync sync) override
    {
        return alive() ? systemFileOps().remove(path, sync) : Step::success();
    }
    Step moveFolder(const QString& from, const QString& to) override
    {
        return alive() ? systemFileOps().moveFolder(from, to) : Step::success();
    }
    int steps = 0;

private:
    bool alive() { return ++steps < m_stopAt; }
    int m_stopAt;
};

// As StoppedFileOps, but a write cut short writes half of its bytes, as a
// kill in the middle of a write does.
class CutFileOps : public FileOps {
public:
    explicit CutFileOps(int stopAt) : m_stopAt(stopAt) {}
    Step write(const QString& path, const QByteArray& bytes, Sync sync) override
    {
        ++steps;
        if (steps == m_stopAt)
            return systemFileOps().write(path, bytes.left(bytes.size() / 2), sync);
        return steps < m_stopAt ? systemFileOps().write(path, bytes, sync) : Step::success();
    }
    Step replace(const QString& from, const QString& to, Sync sync) override
    {
        return ++steps < m_stopAt ? systemFileOps().replace(from, to, sync) : Step::success();
    }
    Step remove(const QString& path, Sync sync) override
    {
        return ++steps < m_stopAt ? systemFileOps().remove(path, sync) : Step::success();
    }
    Step moveFolder(const QString& from, const QString& to) override
    {
        return ++steps < m_stopAt ? systemFileOps().moveFolder(from, to) : Step::success();
    }
    int steps = 0;

private:
    int m_stopAt;
};

QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
}

void put(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

class TestSafeSave : public QObject {
    Q_OBJECT
private slots:
    // A table and its blob file (or a blob file that goes away), saved as one.
    void aSetIsOldOrNewAfterAStop_data()
    {
        QTest::addColumn<bool>("blobGoes");
        QTest::newRow("both replaced") << false;
        QTest::newRow("blob file removed") << true;
    }
    void aSetIsOldOrNewAfterAStop()
    {
        QFETCH(bool, blobGoes);
        QTemporaryDir dir;
        const QString db = dir.filePath("p.db"), mb = dir.filePath("p.mb");
        const QList<Part> parts{{db, "new table"}, {mb, blobGoes ? QByteArray() : "new blobs", blobGoes}};
        const QByteArray newMb = blobGoes ? "(none)" : "new blobs";
        int olds = 0, news = 0;
        for (int stop = 1;; ++stop) {
            put(db, "old table");
            put(mb, "old blobs");
            StoppedFileOps stopped(stop);
            {
                const ScopedFileOps scoped(stopped);
                (void)saveTogether(parts); // the program is dead: nobody hears the answer
            }
            QVERIFY(recoverTogether({db, mb}).ok());
            const QByteArray t = contents(db), b = contents(mb);
            if (t == "old table" && b == "old blobs")
                ++olds;
            else if (t == "new table" && b == newMb)
                ++news;
            else
                QFAIL(qPrintable(QStringLiteral("stopped at step %1: %2 with %3").arg(stop).arg(t, b)));
            QStringList expected{"p.db"};
            if (!blobGoes || t == "old table")
                expected << "p.mb";
            QCOMPARE(QDir(dir.path()).entryList(QDir::Files, QDir::Name), expected);
            if (stopped.steps < stop)
                break;
        }
        QVERIFY(olds > 0);
        QVERIFY(news > 0);
    }

    // Another program reading one of the files: Windows refuses to rename over
    // a file open without delete sharing, as Qt and most programs open files.
    // The save says whether it was made, and once the reader has let go the
    // next open finds the old set or the new one, as the save said.
    void aSetReadByAnotherProgramIsOldOrNew_data()
    {
        QTest::addColumn<int>("held");
        QTest::newRow("table held") << 0;
        QTest::newRow("blob file held") << 1;
    }
    void aSetReadByAnotherProgramIsOldOrNew()
    {
        QFETCH(int, held);
        QTemporaryDir dir;
        const QString db = dir.filePath("p.db"), mb = dir.filePath("p.mb");
        put(db, "old table");
        put(mb, "old blobs");
        QFile reader(held == 0 ? db : mb);
        QVERIFY(reader.open(QIODevice::ReadOnly));
        const Step saved = saveTogether({{db, "new table"}, {mb, "new blobs"}});
        reader.close();
        QVERIFY(recoverTogether({db, mb}).ok());
        const QByteArray t = contents(db), b = contents(mb);
        const bool olds = t == "old table" && b == "old blobs", news = t == "new table" && b == "new blobs";
        QVERIFY2(olds || news, QByteArray(t + " with " + b).constData());
        if (saved.ok())
            QVERIFY(news);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files, QDir::Name), (QStringList{"p.db", "p.mb"}));
    }

    // A picture, written over an older one or for the first time, stopped or
    // failed at each step: after the next open it is the old one (or none) or
    // the new one, and alone; a failure reported keeps the old one.
    void aDrawnFileIsOldOrNew_data()
    {
        QTest::addColumn<bool>("hadOld");
        QTest::addColumn<bool>("stops");
        QTest::newRow("over an old one, stopped") << true << true;
        QTest::newRow("first one, stopped") << false << true;
        QTest::newRow("over an old one, failed") << true << false;
        QTest::newRow("first one, failed") << false << false;
    }
    void aDrawnFileIsOldOrNew()
    {
        QFETCH(bool, hadOld);
        QFETCH(bool, stops);
        QTemporaryDir dir;
        const QString bmp = dir.filePath("Texte_LD0.bmp");
        const QByteArray before = hadOld ? "old picture" : "(none)";
        int olds = 0, news = 0;
        for (int step = 1;; ++step) {
            QFile::remove(bmp);
            if (hadOld)
                put(bmp, "old picture");
            StoppedFileOps stopped(step);
            FailingFileOps failing(systemFileOps(), step, Failure::IoError);
            Step s;
            {
                const ScopedFileOps scoped(stops ? static_cast<FileOps&>(stopped) : failing);
                s = saveDrawnFile(bmp, "new picture");
            }
            const QByteArray unopened = contents(bmp);
            recoverDrawnFile(bmp);
            const QByteArray found = contents(bmp);
            if (found == before)
                ++olds;
            else if (found == "new picture")
                ++news;
            else
                QFAIL(qPrintable(QStringLiteral("step %1: %2").arg(step).arg(QString::fromLatin1(found))));
            if (!stops) {
                QCOMPARE(found, unopened); // a failed save needs no open to be whole
                QCOMPARE(s.ok(), found == "new picture");
            }
            QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                     found == "(none)" ? QStringList() : QStringList{"Texte_LD0.bmp"});
            if ((stops ? stopped.steps : failing.steps()) < step)
                break;
        }
        QVERIFY(olds > 0);
        QVERIFY(news > 0);
    }

    // A picture whose save was stopped between its renames (the old one
    // aside, the new one still a temporary), written again before any open
    // and cut short in the middle of that write: never the half-written file.
    void aDrawnFileStoppedTwiceIsOldOrNew()
    {
        QTemporaryDir dir;
        const QString bmp = dir.filePath("Texte_LD0.bmp");
        const QList<QByteArray> whole{"old picture", "new picture", "newer picture"};
        for (int step = 1;; ++step) {
            for (const QString& f : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden))
                QFile::remove(dir.filePath(f));
            put(asidePath(bmp), "old picture");
            put(pendingPath(bmp), "new picture");
            CutFileOps cut(step);
            {
                const ScopedFileOps scoped(cut);
                (void)saveDrawnFile(bmp, "newer picture"); // the program is dead
            }
            recoverDrawnFile(bmp);
            QVERIFY2(whole.contains(contents(bmp)),
                     qPrintable(QStringLiteral("step %1: %2").arg(step).arg(QString::fromLatin1(contents(bmp)))));
            QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Texte_LD0.bmp"});
            if (cut.steps < step)
                break;
        }
    }

    // A marker names files of its own folder only.
    void aForeignMarkerReachesNoFurther()
    {
        QTemporaryDir dir;
        QDir(dir.path()).mkdir("sub");
        const QString db = dir.filePath("sub/p.db");
        put(dir.filePath("victim"), "kept");
        put(dir.filePath("victim.new"), "not mine");
        put(markerPath(db), "velcrest-save 1\nremove ../victim\nreplace ../victim\n");
        QVERIFY(recoverTogether({db}).ok());
        QCOMPARE(contents(dir.filePath("victim")), QByteArray("kept"));
        QVERIFY(!QFile::exists(markerPath(db)));
    }

    // One file: a failure at any step keeps the old bytes and no temporary.
    void aFileIsOldOrNewAfterAFailure()
    {
        QTemporaryDir dir;
        const QString ini = dir.filePath("tiaoping.ini");
        for (int step = 1; step <= 2; ++step) {
            put(ini, "old");
            FailingFileOps failing(systemFileOps(), step, Failure::NoSpace);
            const ScopedFileOps scoped(failing);
            const Step s = saveFile(ini, "new");
            QCOMPARE(s.error(), Failure::NoSpace);
            QCOMPARE(contents(ini), QByteArray("old"));
            QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"tiaoping.ini"});
        }
    }
};

QTEST_GUILESS_MAIN(TestSafeSave)
#include "tst_safesave.moc"
