#include "crosses/PortErrorDialog.h"

#include "config/IniFile.h"
#include "config/ProgramFolder.h"
#include "config/Tiaoping.h"
#include "crosses/HelpPanels.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

namespace velcrest {

namespace {
QWidget* panel(QWidget* parent, const char* name, const QString& line1, const QString& line2, const QString& word,
               PortErrorDialog* owner)
{
    auto* p = new QWidget(parent);
    p->setObjectName(QLatin1String(name));
    auto* layout = new QVBoxLayout(p);
    layout->setContentsMargins(0, 0, 0, 0);
    QString second = line2.toHtmlEscaped();
    const qsizetype at = second.indexOf(word);
    if (at >= 0)
        second.replace(at, word.size(), QStringLiteral("<a href=\"faq\">%1</a>").arg(word));
    auto* text = new QLabel(line1.toHtmlEscaped() + QStringLiteral("<br>") + second, p);
    text->setTextFormat(Qt::RichText);
    text->setWordWrap(true);
    QObject::connect(text, &QLabel::linkActivated, owner, &PortErrorDialog::faqRequested);
    layout->addWidget(text);
    return p;
}
} // namespace

PortErrorDialog::PortErrorDialog(const ProgramFolder& folder, QWidget* parent) : QDialog(parent), m_folder(folder)
{
    setObjectName(QStringLiteral("frmPortErr"));
    setWindowTitle(QStringLiteral("Port"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    // Room for the wrapped help text and the device path.
    setMinimumWidth(420);
    auto* layout = new QVBoxLayout(this);
    auto* const faq = this;
    pnlFrench = panel(
        this, "pnlFrench", QStringLiteral("Le pilote (ou driver) de l'émetteur n'a pas été installé correctement. "),
        QStringLiteral("Cliquez ici pour ouvrir la procédure d'installation du pilote"), QStringLiteral("ici"), faq);
    pnlEnglish = panel(this, "pnlEnglish",
                       QStringLiteral("The pilot (or driver) of the transmitter has not been installed correctly. "),
                       QStringLiteral("Click here to open the procedure for installing the driver."),
                       QStringLiteral("here"), faq);
    pnlDutch = panel(
        this, "pnlDutch", QStringLiteral("De piloot (of bestuurder) van de zender is niet correct geïnstalleerd. "),
        QStringLiteral("Klik hier om de driver installatie procedure te openen"), QStringLiteral("hier"), faq);
    pnlItalian = panel(
        this, "pnlItalian",
        QStringLiteral("Il pilota o driver dell'emettitore di segnale non è stato installato correttamente. "),
        QStringLiteral("Cliccate qui per aprire la procedura di installazione del driver"), QStringLiteral("qui"), faq);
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
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}

void PortErrorDialog::showEvent(QShowEvent* e)
{
    FormShow();
    QDialog::showEvent(e);
}

void PortErrorDialog::FormShow()
{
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

void PortErrorDialog::portOpenFailed(const QString& device, const QString& reason)
{
    const QString tried = device.isEmpty() ? QStringLiteral("—") : device;
    lblDevice->setText(reason.isEmpty() ? tried : tried + QStringLiteral(": ") + reason);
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
