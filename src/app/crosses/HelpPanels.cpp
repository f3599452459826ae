/*
 * Turns lists of plain lines into panels with one rich-text label each, and reads them back as
 * plain text for accessibility. makePanel and setLines share panelHtml, so a rebuilt panel follows
 * the same rules as a new one.
 */
#include "app/crosses/HelpPanels.h"

#include "app/widgets/LinkLabel.h"

#include <QLabel>
#include <QTextDocumentFragment>
#include <QVBoxLayout>
#include <QWidget>

namespace velcrest::helppanels {

namespace {
QString panelHtml(const QStringList& lines, const shell::SupportLink& support)
{
    QStringList html;
    for (const QString& line : lines) {
        // Escaped before the link is added, so only the link's own markup takes effect.
        QString h = line.toHtmlEscaped();
        // Trimmed for the test alone: "nous écrire: " counts as ending in a colon, and its space
        // still separates the link.
        if (line.trimmed().endsWith(u':')) {
            // A line that announces the address says nothing without one.
            if (support.isEmpty())
                continue;
            h += support.html();
        }
        html << h;
    }
    // Without a link, the French text loses its sixth line and then the empty fifth, leaving four.
    while (!html.isEmpty() && html.last().trimmed().isEmpty())
        html.removeLast();
    return html.join(QStringLiteral("<br>"));
}
} // namespace

QWidget* makePanel(QWidget* parent, const char* name, const QStringList& lines, const shell::SupportLink& support)
{
    auto* panel = new QWidget(parent);
    panel->setObjectName(QLatin1String(name));
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* text = new LinkLabel(panelHtml(lines, support), panel);
    text->setOpenExternalLinks(true);
    layout->addWidget(text);
    return panel;
}

void setLines(QWidget* panel, const QStringList& lines, const shell::SupportLink& support)
{
    if (auto* text = panel->findChild<LinkLabel*>())
        text->setHtml(panelHtml(lines, support));
}

QString plainText(const QWidget* panel)
{
    const auto* text = panel->findChild<QLabel*>();
    return text ? QTextDocumentFragment::fromHtml(text->text()).toPlainText().simplified() : QString();
}

int languageIndex(const QString& language)
{
    static const char* const kLanguages[] = {"FRANCAIS", "ENGLISH", "NEDERLANDS", "ITALIANO"};
    // The match is exact, so "English" gives -1.
    for (int i = 0; i < 4; ++i)
        if (language == QLatin1String(kLanguages[i]))
            return i;
    return -1;
}

} // namespace velcrest::helppanels
