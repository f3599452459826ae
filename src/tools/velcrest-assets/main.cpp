// Build-time generator of the files we ship but do not keep in the
// repository: the FAQ documents (PDF from Markdown), the user guide as pages
// (HTML from Markdown) and the program's icon.
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>
#include <QTextStream>

namespace {

int makePdf(const QString& markdownPath, const QString& pdfPath)
{
    QFile in(markdownPath);
    if (!in.open(QIODevice::ReadOnly)) {
        QTextStream(stderr) << "velcrest-assets: cannot read " << markdownPath << '\n';
        return 1;
    }
    QTextDocument doc;
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSize(11);
    doc.setDefaultFont(font);
    doc.setMarkdown(QString::fromUtf8(in.readAll()));
    QPdfWriter pdf(pdfPath);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
    pdf.setTitle(doc.toPlainText().section(u'\n', 0, 0));
    pdf.setCreator(QStringLiteral("Velcrest"));
    doc.print(&pdf);
    return QFile::exists(pdfPath) ? 0 : 1;
}

// The user guide as a page the help texts can link to: `anchorHeading` names
// the section that gets the anchor "help" (what to do about a message).
int makeHtml(const QString& markdownPath, const QString& htmlPath, const QString& anchorHeading)
{
    QFile in(markdownPath);
    if (!in.open(QIODevice::ReadOnly)) {
        QTextStream(stderr) << "velcrest-assets: cannot read " << markdownPath << '\n';
        return 1;
    }
    QTextDocument doc;
    doc.setMarkdown(QString::fromUtf8(in.readAll()));
    QString html = doc.toHtml();
    const qsizetype at = html.indexOf(anchorHeading);
    const qsizetype heading = at < 0 ? -1 : html.lastIndexOf(QStringLiteral("<h"), at);
    if (heading < 0) {
        QTextStream(stderr) << "velcrest-assets: no heading \"" << anchorHeading << "\" in " << markdownPath << '\n';
        return 1;
    }
    html.insert(heading, QStringLiteral("<a name=\"help\"></a>"));
    QFile out(htmlPath);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(html.toUtf8()) < 0) {
        QTextStream(stderr) << "velcrest-assets: cannot write " << htmlPath << '\n';
        return 1;
    }
    return 0;
}

int makeIcon(const QString& path)
{
    // A green LED pharmacy cross on a dark rounded square.
    const int size = 256;
    QImage img(size, size, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(22, 30, 26));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(8, 8, size - 16, size - 16), 36, 36);
    const int dots = 24, cell = 8, origin = (size - dots * cell) / 2;
    for (int y = 0; y < dots; ++y)
        for (int x = 0; x < dots; ++x) {
            const bool arm = (x >= 8 && x < 16) || (y >= 8 && y < 16);
            if (!arm)
                continue;
            p.setBrush(QColor(40, 230, 100));
            p.drawEllipse(QRectF(origin + x * cell + 1, origin + y * cell + 1, cell - 2, cell - 2));
        }
    p.end();
    return img.save(path, "PNG") ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() == 3 && args[0] == u"pdf")
        return makePdf(args[1], args[2]);
    if (args.size() == 2 && args[0] == u"icon")
        return makeIcon(args[1]);
    if (args.size() == 4 && args[0] == u"html")
        return makeHtml(args[1], args[2], args[3]);
    QTextStream(stderr) << "usage: velcrest-assets pdf IN.md OUT.pdf | icon OUT.png | html IN.md OUT.html HEADING\n";
    return 2;
}
