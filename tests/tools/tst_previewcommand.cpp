/*
 * Checks the preview command from end to end by calling it in-process with an argument list and
 * comparing the exit code and captured text. Successful runs are read as blocks separated by blank
 * lines, each a tick header followed by 16 rows of 48 dots. Rejected runs come from a data table
 * and must report on the error stream alone.
 */
#include "commands/PreviewCommand.h"

#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

using namespace velcrest;

namespace {

struct Run {
    int code = 0;
    QString out;
    QString err;
};

Run run(const QStringList& args)
{
    Run r;
    QTextStream out(&r.out);
    QTextStream err(&r.err);
    r.code = runPreviewCommand(args, out, err);
    // QTextStream buffers its writes, so both strings may be incomplete until flushed; flush
    // before r is returned.
    out.flush();
    err.flush();
    return r;
}

} // namespace

class TestPreviewCommand : public QObject {
    Q_OBJECT
private slots:
    void printsBandPerTick();
    void scrollsBitmap();
    void badArguments_data();
    void badArguments();
};

void TestPreviewCommand::printsBandPerTick()
{
    const Run r = run({"--effect", "3", "--speed", "3", "--time", "09:05", "--ticks", "2"});
    QCOMPARE(r.code, 0);
    const QStringList blocks = r.out.split(QStringLiteral("\n\n"), Qt::SkipEmptyParts);
    // Asking for 2 ticks yields 3 blocks because the starting state is printed too; at speed 3,
    // tick 2 is stamped 2 × 57 = 114 ms.
    QCOMPARE(blocks.size(), 3);
    QCOMPARE(blocks[1].section(u'\n', 0, 0), QStringLiteral("tick 1: 57 ms"));
    QCOMPARE(blocks[2].section(u'\n', 0, 0), QStringLiteral("tick 2: 114 ms"));
    // Drops the header. A single trailing newline would leave an empty 17th entry and fail the
    // size check.
    const QStringList lines = blocks[2].split(u'\n').mid(1);
    QCOMPARE(lines.size(), 16);
    for (const QString& line : lines)
        QVERIFY(line.size() == 48 && line.count(u'#') + line.count(u'.') == 48);
}

void TestPreviewCommand::scrollsBitmap()
{
    QTemporaryDir dir;
    QImage image(96, 16, QImage::Format_RGB32);
    // A new QImage holds uninitialised pixels, so black must be filled in before column 0 is lit.
    image.fill(Qt::black);
    for (int r = 0; r < 16; ++r)
        image.setPixel(0, r, qRgb(255, 0, 0));
    const QString path = dir.filePath(QStringLiteral("Texte.0_0_LD0.bmp"));
    QVERIFY(image.save(path));
    const Run r = run({"--effect", "3", "--bitmap", path, "--ticks", "1", "--invert"});
    QCOMPARE(r.code, 0);
    // Block 1 is the state after one tick; its rows are 44 + 1 + 3 = 48 dots wide.
    const QStringList lines = r.out.split(QStringLiteral("\n\n"))[1].split(u'\n').mid(1);
    // Inverted: the text column entering at 44 is the one dark dot of each row.
    for (int row = 0; row < 16; ++row)
        QCOMPARE(lines[row], QString(44, u'#') + u'.' + QString(3, u'#'));
}

void TestPreviewCommand::badArguments_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::newRow("no effect") << QStringList{"--time", "09:05"} << 2;
    QTest::newRow("no content") << QStringList{"--effect", "1"} << 2;
    QTest::newRow("two contents") << QStringList{"--effect", "1", "--temperature", "--time", "09:05"} << 2;
    QTest::newRow("bad time") << QStringList{"--effect", "1", "--time", "25:99"} << 2;
    QTest::newRow("bad date") << QStringList{"--effect", "1", "--date", "2026-12-13"} << 2;
    QTest::newRow("ticks not a number") << QStringList{"--effect", "1", "--temperature", "--ticks", "x"} << 2;
    QTest::newRow("unknown option") << QStringList{"--effect", "1", "--temperature", "--colour"} << 2;
    // These arguments are well formed, but the file does not exist, hence code 1 rather than 2.
    QTest::newRow("missing bitmap") << QStringList{"--effect", "1", "--bitmap", "/nonexistent.bmp"} << 1;
}

void TestPreviewCommand::badArguments()
{
    QFETCH(QStringList, args);
    const Run r = run(args);
    QTEST(r.code, "code");
    QVERIFY(r.out.isEmpty());
    QVERIFY(!r.err.isEmpty());
}

QTEST_GUILESS_MAIN(TestPreviewCommand)
#include "tst_previewcommand.moc"
