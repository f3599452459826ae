/*
 * Turns command-line text into an LED bitmap file and reports what was drawn. Arguments are read
 * by hand into a request, then either the two-line path or the single-line path fills the same
 * three results: image, drawn text and editor text. The image is written first, and the report
 * follows only if that worked. Bad arguments exit with 2, a failed write with 1.
 */
#include "commands/RenderCommand.h"

#include "core/render/LedBitmap.h"
#include "core/render/PainText2Bmp.h"
#include "core/render/PainBmp.h"
#include "core/render/TextRenderPass.h"

#include <QGuiApplication>

namespace velcrest {

namespace {

const char kUsage[] = "usage: render --panel CODE [--two-line] [--size 9|12|16|17] [--bold] [--italic] [--underline]\n"
                      "              [--limit 720|1080] TEXT OUT.bmp\n"
                      "  CODE is one of LD0 LD1 GB0 GB1 HD1 HD2 HD3 HD4 CF0 LD5 FP0; with --two-line,\n"
                      "  a newline in TEXT separates the two lines.\n";

// Returns the exit code so that a caller can report and leave in one statement.
int usage(QTextStream& err, const QString& problem)
{
    err << "render: " << problem << "\n" << kUsage;
    err.flush();
    return 2;
}

} // namespace

int runRenderCommand(const QStringList& args, QTextStream& out, QTextStream& err)
{
    // The cast gives null both when no application object exists and when it is a plain
    // QCoreApplication; Qt needs the GUI one for fonts.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return usage(err, QStringLiteral("rendering needs a QGuiApplication"));

    TextRenderRequest request;
    std::optional<PanelType> panel;
    QStringList positional;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args.at(i);
        // Takes the next argument and moves i past it, so the loop does not read it again as an
        // option or text. At the end of the list it gives an empty string, which the number
        // options below reject.
        const auto value = [&]() -> QString { return i + 1 < args.size() ? args.at(++i) : QString(); };
        if (a == QLatin1String("--panel")) {
            const QString name = value();
            panel = panelTypeFromName(name);
            if (!panel)
                return usage(err, QStringLiteral("unknown panel type code \"%1\"").arg(name));
        } else if (a == QLatin1String("--size")) {
            const QString v = value();
            // No ok flag is needed: toInt gives 0 for "abc" or an empty value, and 0 is not an
            // accepted size. The limit below works the same way.
            const int size = v.toInt();
            if (size != kSizeSmall && size != kSizeMedium && size != kSizeLarge && size != kSizeOutline)
                return usage(err, QStringLiteral("size must be 9, 12, 16 or 17, not \"%1\"").arg(v));
            request.sizeCode = size;
        } else if (a == QLatin1String("--limit")) {
            const QString v = value();
            const int limit = v.toInt();
            if (limit != kNarrowWidthLimit && limit != kWideWidthLimit)
                return usage(err, QStringLiteral("limit must be 720 or 1080, not \"%1\"").arg(v));
            request.widthLimit = limit;
        } else if (a == QLatin1String("--two-line")) {
            request.twoLine = true;
        } else if (a == QLatin1String("--bold")) {
            request.style.bold = true;
        } else if (a == QLatin1String("--italic")) {
            request.style.italic = true;
        } else if (a == QLatin1String("--underline")) {
            request.style.underline = true;
        } else if (a == QLatin1String("--")) {
            // After a bare -- the rest is positional, which lets TEXT itself begin with two
            // dashes, as in: -- --SALE-- out.bmp
            positional += args.mid(i + 1);
            break;
        } else if (a.startsWith(QLatin1String("--"))) {
            return usage(err, QStringLiteral("unknown option %1").arg(a));
        } else {
            positional << a;
        }
    }
    // Both drawing paths dereference panel, so it must hold a value from here on.
    if (!panel)
        return usage(err, QStringLiteral("--panel is required"));
    if (positional.size() != 2)
        return usage(err, QStringLiteral("expected TEXT and OUT.bmp"));
    const QString outPath = positional.at(1);

    QString editorText;
    QString drawn;
    QImage image;
    // This path uses only the text and the panel; size, style and limit are still checked above
    // but not passed on.
    if (request.twoLine) {
        const TwoLineText lines = splitTwoLineText(positional.at(0));
        editorText = lines.stored;
        // The newline is added only when there is a second line, so "A" alone is reported as "A"
        // without a trailing break.
        drawn = lines.line2.isEmpty() ? lines.line1 : lines.line1 + u'\n' + lines.line2;
        image = PainText2Bmp(lines.line1, lines.line2, *panel);
    } else {
        // As the editor does: shorten the text on the governing codes, then draw this code.
        const FittedText fit = fitEditorText(positional.at(0), request.style, request.sizeCode, request.widthLimit);
        // Kept apart from the drawn text, since PainBmp is given the width limit too and returns
        // its own drawnText.
        editorText = fit.text;
        const SystemTextBitmap bitmap = PainBmp(fit.text, request.style, request.sizeCode, *panel, request.widthLimit);
        drawn = bitmap.drawnText;
        image = bitmap.image;
    }
    // Writing comes before any output, so a failed write leaves out empty.
    if (const LedBitmapResult written = writeLedBitmap(image, outPath); !written.ok()) {
        err << "render: cannot write " << outPath << ": " << written.message() << "\n";
        err.flush();
        return 1;
    }
    out << "text: " << drawn << "\n";
    // Shown only when the two texts differ, and not for two lines, where editorText is the stored
    // form.
    if (editorText != drawn && !request.twoLine)
        out << "editor text: " << editorText << "\n";
    out << "size: " << image.width() << "x" << image.height() << "\n";
    out.flush();
    return 0;
}

} // namespace velcrest
