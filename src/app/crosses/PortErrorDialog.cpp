#include "app/crosses/PortErrorDialog.h"

#include "core/config/IniFile.h"
#include "core/config/ProgramFolder.h"
#include "core/config/Tiaoping.h"
#include "app/crosses/HelpPanels.h"
#include "core/i18n/Messages.h"
#include "app/widgets/LinkLabel.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace velcrest {

namespace {
// The driver installation's link, in the language of the FAQ document it opens.
QWidget* panel(QWidget* parent, const char* name, const QString& line, const QString& word, PortErrorDialog* owner)
{
    auto* p = new QWidget(parent);
    p->setObjectName(QLatin1String(name));
    auto* layout = new QVBoxLayout(p);
    layout->setContentsMargins(0, 0, 0, 0);
    QString html = line.toHtmlEscaped();
    const qsizetype at = html.indexOf(word);
    if (at >= 0)
        html.replace(at, word.size(), QStringLiteral("<a href=\"faq\">%1</a>").arg(word));
    auto* text = new LinkLabel(html, p);
    QObject::connect(text, &QLabel::linkActivated, owner, &PortErrorDialog::faqRequested);
    layout->addWidget(text);
    return p;
}
} // namespace

PortErrorDialog::PortErrorDialog(const ProgramFolder& folder, const Messages& messages, QWidget* parent)
    : QDialog(parent), m_folder(folder), m_messages(messages)
{
    setObjectName(QStringLiteral("frmPortErr"));
    setWindowTitle(QStringLiteral("Port"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    // Room for the wrapped help text and the device path.
    setMinimumWidth(420);
    auto* layout = new QVBoxLayout(this);
    lblNotFound = new QLabel(this);
    lblNotFound->setObjectName(QStringLiteral("lblNotFound"));
    lblNotFound->setWordWrap(true);
    lblNotFound->setTextFormat(Qt::PlainText);
    layout->addWidget(lblNotFound);
    lblDriver = new QLabel(this);
    lblDriver->setObjectName(QStringLiteral("lblDriver"));
    lblDriver->setWordWrap(true);
    lblDriver->setTextFormat(Qt::PlainText);
    layout->addWidget(lblDriver);
    auto* const faq = this;
    pnlFrench =
        panel(this, "pnlFrench", QStringLiteral("Cliquez ici pour ouvrir la procédure d'installation du pilote"),
              QStringLiteral("ici"), faq);
    pnlEnglish =
        panel(this, "pnlEnglish", QStringLiteral("Click here to open the procedure for installing the driver."),
              QStringLiteral("here"), faq);
    pnlDutch = panel(this, "pnlDutch", QStringLiteral("Klik hier om de installatieprocedure van de driver te openen"),
                     QStringLiteral("hier"), faq);
    pnlItalian =
        panel(this, "pnlItalian", QStringLiteral("Cliccate qui per aprire la procedura di installazione del driver"),
              QStringLiteral("qui"), faq);
    for (QWidget* p : {pnlFrench, pnlEnglish, pnlDutch, pnlItalian}) {
        layout->addWidget(p);
        p->hide();
    }
    lblDevice = new QLabel(this);
    lblDevice->setObjectName(QStringLiteral("lblDevice"));
    lblDevice->setWordWrap(true);
    lblDevice->setTextFormat(Qt::PlainText);
    layout->addWidget(lblDevice);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    okButton = buttons->button(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}

void PortErrorDialog::showEvent(QShowEvent* e)
{
    fillTexts();
    QDialog::showEvent(e);
    // The link comes first in the tab order; the window opens on the button that closes it.
    okButton->setFocus(Qt::OtherFocusReason);
}

void PortErrorDialog::fillTexts()
{
    lblNotFound->setText(m_messages.TransmitterNotFound);
    lblDriver->setText(m_messages.TransmitterDriver);
    lblDevice->setText(m_messages.TransmitterPort.isEmpty() ? m_device : m_messages.TransmitterPort.arg(m_device));
    // What a screen reader says as the window opens.
    setAccessibleDescription(lblNotFound->text());
    // A language without a panel gets the English one rather than an empty window.
    int index = helppanels::languageIndex(tiaoping::read(IniFile(m_folder.tiaopingIni()), tiaoping::kLanguage));
    if (index < 0)
        index = 1;
    const QList<QWidget*> panels{pnlFrench, pnlEnglish, pnlDutch, pnlItalian};
    for (int i = 0; i < panels.size(); ++i)
        panels[i]->setVisible(i == index);
    // The size follows the panel now shown and the device line.
    layout()->activate();
    resize(width(), heightForWidth(width()) > 0 ? heightForWidth(width()) : sizeHint().height());
}

void PortErrorDialog::portOpenFailed(const std::optional<QString>& device, const QString& reason)
{
    // The system's own words are for whoever looks after the computer.
    m_device = device.value_or(QStringLiteral("—"));
    lblDevice->setToolTip(reason);
    fillTexts();
    // Under a modal window (enrolment, port settings) a plain window could not
    // be clicked until that one closed: it must be modal itself then.
    if (QApplication::activeModalWidget() && QApplication::activeModalWidget() != this) {
        exec();
        return;
    }
    show();
    raise();
    activateWindow();
}

} // namespace velcrest
