/*
 * Follows a text request to LED bitmaps on disk: the lit-pixel rule, the file names, the pass that
 * writes one BMP per panel type, and the command that draws a single one. Slots that write files
 * by path use a temporary folder of their own, except the golden slot, which writes into the
 * source tree when its environment variable is set. RecordingSink collects the preview notices of
 * a pass so that they can be counted and inspected. Images are mostly compared by lit state, which
 * leaves pixel format and palette out of it.
 */
#include "GuiTestMain.h"
#include "TempProgramFolder.h"
#include "commands/RenderCommand.h"
#include "core/render/LedBitmap.h"
#include "core/render/TextRenderPass.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QtEndian>

using namespace velcrest;

namespace {

// Stores a copy of each notice, so a test can look at it after the pass has returned.
struct RecordingSink : TextPreviewSink {
    QList<TextBitmapReady> calls;
    void textBitmapReady(const TextBitmapReady& ready) override { calls << ready; }
};

// Bits per pixel from a BMP file header, 0 when it is not a BMP.
int bmpBitsPerPixel(const QByteArray& bytes)
{
    // The field read below takes bytes 28 and 29, so anything shorter than 30 bytes is turned away
    // first.
    if (bytes.size() < 30 || !bytes.startsWith("BM"))
        return 0;
    // BMP numbers are little-endian on every machine, so the value is converted instead of read
    // through a cast pointer.
    return qFromLittleEndian<quint16>(bytes.constData() + 28);
}

// Returns an empty string when both images agree. Callers compare that string, so a failing test
// prints the first wrong pixel and not just "false".
QString firstDifference(const QImage& a, const QImage& b)
{
    // The size has to be compared first: the loop runs over a only, and isLitAt reports a pixel
    // outside the image as unlit, so extra unlit columns in b would go unnoticed.
    if (a.size() != b.size())
        return QStringLiteral("size %1x%2, expected %3x%4")
            .arg(a.width())
            .arg(a.height())
            .arg(b.width())
            .arg(b.height());
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (isLitAt(a, x, y) != isLitAt(b, x, y))
                return QStringLiteral("pixel %1,%2 differs").arg(x).arg(y);
    return {};
}

// Runs the command inside the test process and returns its exit code.
int runRender(const QStringList& args, QString* output = nullptr)
{
    QString out;
    QString err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    const int rc = runRenderCommand(args, outStream, errStream);
    // Normal output comes first and errors after it, so the first line is the "text:" line when
    // the command succeeds. The string is assigned, not appended, so one variable can serve
    // several runs.
    if (output)
        *output = out + err;
    return rc;
}

struct GoldenCase {
    // Becomes part of the golden file name, so renaming a case means renaming its stored files
    // too.
    const char* name;
    TextRenderRequest request;
};

// A few texts covering both renderers, every style and size code.
QList<GoldenCase> goldenCases()
{
    QList<GoldenCase> cases;
    TextRenderRequest r;
    r.text = QStringLiteral("Pharmacie");
    cases.append({"plain", r});
    // The request is reset between cases; otherwise the bold style and size of one case would leak
    // into the next.
    r = {};
    r.text = QStringLiteral("Garde 24h/24");
    r.style.bold = true;
    r.sizeCode = kSizeMedium;
    cases.append({"bold", r});
    r = {};
    r.text = QStringLiteral("Aujourd'hui");
    r.style.italic = true;
    r.style.underline = true;
    r.sizeCode = kSizeLarge;
    cases.append({"italic_underline", r});
    r = {};
    r.text = QStringLiteral("Ouvert");
    r.sizeCode = kSizeOutline;
    cases.append({"outline", r});
    r = {};
    r.text = QStringLiteral("Ouvert\nDimanche");
    // Selects the two-line renderer. The line break in the text is not what the request is marked
    // by.
    r.twoLine = true;
    cases.append({"two_line", r});
    return cases;
}

} // namespace

class TestRenderPass : public QObject {
    Q_OBJECT
private slots:
    void litRule()
    {
        // Only red decides, from 160 upwards: full green and blue with red 159 stay unlit, while
        // red 160 alone is lit.
        QVERIFY(!isLit(qRgb(159, 255, 255)));
        QVERIFY(isLit(qRgb(160, 0, 0)));
        QVERIFY(isLit(kLitColour));
        QVERIFY(!isLit(kUnlitColour));
        // This constructor leaves the pixels uninitialised, so only the format of the result can
        // be checked.
        const QImage led = toLedImage(QImage(QSize(2, 1), QImage::Format_RGB32));
        QCOMPARE(led.format(), QImage::Format_Indexed8);
        QImage grey(2, 1, QImage::Format_RGB32);
        grey.setPixel(0, 0, qRgb(200, 10, 10));
        grey.setPixel(1, 0, qRgb(100, 100, 100));
        const QImage converted = toLedImage(grey);
        QVERIFY(isLitAt(converted, 0, 0));
        QVERIFY(!isLitAt(converted, 1, 0));
        // Column 5 lies outside the two-pixel image and must count as unlit.
        QVERIFY(!isLitAt(converted, 5, 0));
    }

    void bitmapSetNames()
    {
        // The panel code goes in front of the last dot. The name holds an earlier dot, in "2.3",
        // which must not be taken for the start of the extension.
        QCOMPARE(bitmapSetPath(QStringLiteral("/p/Text2.3_17.bmp"), PanelType::HD1),
                 QStringLiteral("/p/Text2.3_17_HD1.bmp"));
        QCOMPARE(bitmapSetPath(QStringLiteral("C:/x/Texte.0_0.bmp"), PanelType::LD0),
                 QStringLiteral("C:/x/Texte.0_0_LD0.bmp"));
        // Codes are accepted in small letters; an unknown code gives an empty optional instead of
        // a default panel.
        QCOMPARE(panelTypeFromName(u"hd3"), std::optional<PanelType>(PanelType::HD3));
        QCOMPARE(panelTypeFromName(u"HT1"), std::nullopt);
    }

    void passWritesEveryPanelAsA4BitBmp()
    {
        test::TempProgramFolder folder;
        RecordingSink sink;
        TextRenderRequest request;
        request.text = QStringLiteral("Pharmacie");
        request.basePath = folder.file(QStringLiteral("Texte.0_0.bmp"));
        request.preview = {3, 96, 5, 3};
        const RenderPassResult result = renderBitmapSet(request, &sink);
        QCOMPARE(result.error(), RenderStatus::Ok);
        QCOMPARE(result->written, kPanelTypeCount);
        QCOMPARE(result->text, request.text);
        QVERIFY(!result->textChanged);
        for (PanelType panel : kRenderOrder) {
            const QString name = QStringLiteral("Texte.0_0_") + panelTypeName(panel) + QStringLiteral(".bmp");
            const QByteArray bytes = folder.read(name);
            QCOMPARE(bmpBitsPerPixel(bytes), 4);
            QImage image;
            QVERIFY(image.loadFromData(bytes, "BMP"));
            // The file is read back and compared with a separate drawing for the same panel, which
            // covers both the drawing and the saving.
            QCOMPARE(QString(), firstDifference(image, renderTextBitmap(request, panel)));
        }
        // One notice per pass, not one per panel type, and it carries the LD0 picture.
        QCOMPARE(sink.calls.size(), 1);
        QCOMPARE(sink.calls[0].ld0Path, folder.file(QStringLiteral("Texte.0_0_LD0.bmp")));
        // The preview numbers of the request have to reach the sink unchanged.
        QCOMPARE(sink.calls[0].params.inmodeint, 3);
        QCOMPARE(sink.calls[0].params.inspeed, 3);
        QVERIFY(!sink.calls[0].builtInFont);
        QCOMPARE(sink.calls[0].ld0Image.size(), QSize(96, 16));
    }

    void passWritesWhatEachPanelDrawsAlone_data()
    {
        QTest::addColumn<int>("sizeCode");
        QTest::addColumn<bool>("twoLine");
        QTest::newRow("small") << kSizeSmall << false;
        QTest::newRow("medium") << kSizeMedium << false;
        QTest::newRow("large") << kSizeLarge << false;
        QTest::newRow("outline") << kSizeOutline << false;
        QTest::newRow("two lines") << kSizeSmall << true;
    }
    void passWritesWhatEachPanelDrawsAlone()
    {
        // The pass draws panel types that share a font size and a geometry once.
        QFETCH(int, sizeCode);
        QFETCH(bool, twoLine);
        test::TempProgramFolder folder;
        TextRenderRequest request;
        request.text = twoLine ? QStringLiteral("Garde\nNuit") : QStringLiteral("Pharmacie de garde");
        request.twoLine = twoLine;
        request.sizeCode = sizeCode;
        request.basePath = folder.file(QStringLiteral("Texte.0_0.bmp"));
        QCOMPARE(renderBitmapSet(request).error(), RenderStatus::Ok);
        for (PanelType panel : kRenderOrder) {
            // Each panel type is drawn here by itself, so nothing can be shared. Comparing whole
            // files, header and palette included, shows it if the pass reused a drawing for a
            // panel type that needs its own.
            QBuffer alone;
            alone.open(QIODevice::WriteOnly);
            QVERIFY(writeLedBitmap(renderTextBitmap(request, panel), &alone).ok());
            QCOMPARE(folder.read(QStringLiteral("Texte.0_0_") + panelTypeName(panel) + QStringLiteral(".bmp")),
                     alone.data());
        }
    }

    void passReportsWhatTheEditorMustTake()
    {
        test::TempProgramFolder folder;
        TextRenderRequest twoLine;
        twoLine.twoLine = true;
        twoLine.text = QStringLiteral("AB\nCD\nEF");
        twoLine.basePath = folder.file(QStringLiteral("Text2.1_2.bmp"));
        RenderPassResult result = renderBitmapSet(twoLine);
        // The third line was cut and the line break rewritten, so the editor has to replace its
        // text with the one in the result.
        QVERIFY(result->textChanged);
        QCOMPARE(result->text, QStringLiteral("AB\r\nCD"));

        TextRenderRequest outline;
        // 5 * 400 = 2000 characters, far beyond the narrow width limit, so the pass has to shorten
        // the text. That is still a success, not an error.
        outline.text = QStringLiteral("Nuit ").repeated(400);
        outline.sizeCode = kSizeOutline;
        outline.widthLimit = kNarrowWidthLimit;
        outline.basePath = folder.file(QStringLiteral("Texte.0_1.bmp"));
        result = renderBitmapSet(outline);
        QCOMPARE(result.error(), RenderStatus::Ok);
        QVERIFY(result->textChanged);
        // The length limit handed back is exactly what was kept, so the editor can stop further
        // typing there.
        QCOMPARE(result->maxLength, result->text.size());
        QVERIFY(result->text.size() < 100);
        // The request did not ask for bold; the outline size switches it on and reports it back.
        QVERIFY(result->style.bold);
    }

    void rewritingAShorterTextCutsTheFile()
    {
        test::TempProgramFolder folder;
        const QString path = folder.file(QStringLiteral("x.bmp"));
        // The wide file comes first so that the second write has a longer one to replace.
        QVERIFY(writeLedBitmap(makeLedImage(480, 16), path).ok());
        QVERIFY(writeLedBitmap(makeLedImage(48, 16), path).ok());
        // 14 + 40 bytes of headers and 16 * 4 of palette make 118; 48 pixels at 4 bits are 24
        // bytes a row, which needs no padding. The total is 502. The size is checked because an
        // image reader would ignore leftover bytes at the end.
        QCOMPARE(QFileInfo(path).size(), 118 + 24 * 16); // header and palette, 4-bit rows
        QImage image;
        QVERIFY(image.load(path));
        QCOMPARE(image.size(), QSize(48, 16));
    }

    void writeFailureStopsThePass()
    {
        test::TempProgramFolder folder;
        TextRenderRequest request;
        request.text = QStringLiteral("A");
        // A missing folder: nothing is written.
        request.basePath = folder.file(QStringLiteral("missing/Texte.0_0.bmp"));
        RecordingSink sink;
        RenderPassResult result = renderBitmapSet(request, &sink);
        QCOMPARE(result.error(), RenderStatus::WriteFailed);
        // The result keeps its value next to the error, so the count and the failed path can be
        // read after a failure.
        QCOMPARE(result->written, 0);
        QCOMPARE(result->failedPath, folder.file(QStringLiteral("missing/Texte.0_0_LD0.bmp")));
        QVERIFY(!result.message().isEmpty());
        // Without an LD0 file there is nothing to preview, so the sink must not be called.
        QVERIFY(sink.calls.isEmpty());

        // GB0 cannot be written (a folder holds its name): LD0 and LD1 stay, the rest is not written.
        request.basePath = folder.file(QStringLiteral("Texte.0_0.bmp"));
        // A folder with the file's name makes the write fail without depending on access rights.
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("Texte.0_0_GB0.bmp")));
        result = renderBitmapSet(request, &sink);
        QCOMPARE(result.error(), RenderStatus::WriteFailed);
        // Files already written are kept; the pass stops at the first failure and does not undo
        // the earlier ones.
        QCOMPARE(result->written, 2);
        QCOMPARE(result->failedPath, folder.file(QStringLiteral("Texte.0_0_GB0.bmp")));
        QVERIFY(QFileInfo::exists(folder.file(QStringLiteral("Texte.0_0_LD1.bmp"))));
        QVERIFY(!QFileInfo::exists(folder.file(QStringLiteral("Texte.0_0_GB1.bmp"))));
        // The sink is shared by both passes: the first gave no notice, the second gave one because
        // LD0 was written before GB0 failed.
        QCOMPARE(sink.calls.size(), 1);

        // A device that refuses to be written.
        QBuffer readOnly;
        // The buffer is open but not for writing, so the failure has to come back as a result with
        // a message.
        readOnly.open(QIODevice::ReadOnly);
        const LedBitmapResult refused = writeLedBitmap(makeLedImage(48, 16), &readOnly);
        QVERIFY(!refused.ok());
        QVERIFY(!refused.message().isEmpty());
    }

    void goldenBitmaps_data()
    {
        // Only the index goes through the table, because GoldenCase is not registered as a
        // metatype. The list is built again in the test, so its order must not vary between calls.
        QTest::addColumn<int>("caseIndex");
        QTest::addColumn<PanelType>("panel");
        const QList<GoldenCase> cases = goldenCases();
        for (int i = 0; i < cases.size(); ++i)
            for (PanelType panel : kRenderOrder)
                QTest::addRow("%s_%s", cases[i].name, qPrintable(panelTypeName(panel))) << i << panel;
    }
    void goldenBitmaps()
    {
        QFETCH(int, caseIndex);
        QFETCH(PanelType, panel);
        const GoldenCase c = goldenCases().at(caseIndex);
        const QString name = QStringLiteral("render/%1_%2.bmp").arg(QLatin1String(c.name), panelTypeName(panel));
        const QImage image = renderTextBitmap(c.request, panel);
        // VELCREST_WRITE_GOLDEN=1 regenerates the files in the source tree (look at them before committing).
        if (qEnvironmentVariableIntValue("VELCREST_WRITE_GOLDEN") == 1) {
            // The folder may not exist yet when the first golden files are made.
            QDir().mkpath(QFileInfo(test::testData(name)).absolutePath());
            QVERIFY(writeLedBitmap(image, test::testData(name)).ok());
        }
        // After regenerating, the comparison reads the file just written, so it shows that saving
        // and loading agree but not that the picture is right.
        QImage golden;
        QVERIFY2(golden.load(test::testData(name), "BMP"), qPrintable(name));
        QCOMPARE(firstDifference(image, golden), QString());
    }

    void renderCommand_data()
    {
        // "OUT" stands for the output path and is replaced in the test, since the temporary folder
        // is not known yet. Exit codes: 0 for success, 1 when the file cannot be written, 2 for
        // wrong arguments. The printed text needs to appear somewhere in the output, not to match
        // all of it.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("printed");
        QTest::newRow("plain") << QStringList{"--panel", "LD0", "Pharmacie", "OUT"} << 0
                               << "text: Pharmacie\nsize: 96x16\n";
        QTest::newRow("two lines") << QStringList{"--panel", "hd1", "--two-line", "Ouvert\nDimanche", "OUT"} << 0
                                   << "text: Ouvert\nDimanche\nsize: 72x24\n";
        QTest::newRow("styles") << QStringList{"--bold",  "--italic", "--underline", "--size", "12",
                                               "--panel", "HD2",      "Garde",       "OUT"}
                                << 0 << "text: Garde\nsize: 72x24\n";
        QTest::newRow("no panel") << QStringList{"Garde", "OUT"} << 2 << "--panel is required";
        QTest::newRow("bad panel") << QStringList{"--panel", "HT1", "Garde", "OUT"} << 2 << "unknown panel type code";
        QTest::newRow("bad size") << QStringList{"--panel", "LD0", "--size", "8", "Garde", "OUT"} << 2
                                  << "size must be";
        QTest::newRow("bad limit") << QStringList{"--panel", "LD0", "--limit", "900", "Garde", "OUT"} << 2
                                   << "limit must be";
        QTest::newRow("missing output") << QStringList{"--panel", "LD0", "Garde"} << 2 << "expected TEXT and OUT.bmp";
        QTest::newRow("unknown option") << QStringList{"--panel", "LD0", "--colour", "Garde", "OUT"} << 2
                                        << "unknown option";
        QTest::newRow("unwritable") << QStringList{"--panel", "LD0", "Garde", "missing/x.bmp"} << 1 << "cannot write";
    }
    void renderCommand()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, printed);
        test::TempProgramFolder folder;
        // QFETCH made a local copy, so the arguments can be changed here without touching the
        // table.
        for (QString& a : args)
            if (a == QLatin1String("OUT") || a.startsWith(QLatin1String("missing/")))
                a = folder.file(a == QLatin1String("OUT") ? QStringLiteral("out.bmp") : a);
        QString output;
        QCOMPARE(runRender(args, &output), exitCode);
        QVERIFY2(output.contains(printed), qPrintable(output));
        // Only a successful run leaves a file to check.
        if (exitCode == 0)
            QCOMPARE(bmpBitsPerPixel(folder.read(QStringLiteral("out.bmp"))), 4);
    }

    void renderCommandShortensToTheLimit()
    {
        test::TempProgramFolder folder;
        // 19 * 100 = 1900 characters, too long for the limit of 720 pixels.
        const QString text = QStringLiteral("Pharmacie de garde ").repeated(100);
        QString output;
        QCOMPARE(runRender({"--panel", "LD0", "--limit", "720", text, folder.file("a.bmp")}, &output), 0);
        // Takes the first output line and skips the six characters of "text: ".
        const QString drawn = output.section(u'\n', 0, 0).mid(6);
        // Shortening cuts at the end, so what was drawn must be the beginning of the text.
        QVERIFY(text.startsWith(drawn));
        QVERIFY(drawn.size() < 100);
        QImage image;
        QVERIFY(image.load(folder.file("a.bmp")));
        QVERIFY(image.width() <= 720);
        // Under the 1080 limit the HD codes shorten the editor text; LD5's larger font draws less of it.
        QCOMPARE(runRender({"--panel", "LD5", "--size", "16", text, folder.file("b.bmp")}, &output), 0);
        QVERIFY2(output.contains("editor text: "), qPrintable(output));
    }
};

VELCREST_GUI_TEST_MAIN(TestRenderPass)
#include "tst_renderpass.moc"
