#include "sending/SendProgressDialog.h"

#include "config/IniFile.h"
#include "config/Tiaoping.h"
#include "state/AppState.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace velcrest {

namespace {
// The help texts, line by line, in the order of the panels.
const char* const kHelp[4][4] = {
    {"Vérifier que la croix est sous tension (allumée) ", "Déplacer l'antenne en direction de la croix et réessayer",
     "", "Si le problème persiste, l'émetteur peut être défectueux, nous écrire: "},
    {"Check that the cross is energized (on)", "Move the antenna in the direction of the cross and try again", "",
     "If the problem persists, the transmitter may be defective, we write: "},
    {"Controleer of het kruis wordt geactiveerd (aan)",
     "Zet de antenne in de richting van het kruis en probeer het opnieuw", "",
     "Als het probleem zich blijft voordoen, de zender mogelijk defect is, schrijven we: "},
    {"Verificare che la croce sia collegata( accesa) ", "Spostare l'antenna in direzione della croce e riprovare-",
     "Se il problema persiste l'emettitore di segnale può essere difettoso, scrivere : ", nullptr},
};
const char* const kPanelLanguage[4] = {"FRANCAIS", "ENGLISH", "NEDERLANDS", "ITALIANO"};
} // namespace

SendProgressDialog::SendProgressDialog(AppState& state, QWidget* parent) : QDialog(parent), m_state(state)
{
    setObjectName(QStringLiteral("formerror"));
    setWindowTitle(QStringLiteral("Information"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    Label1 = new QLabel(QString::fromUtf8("通信中……"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    QFont f = Label1->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 2);
    Label1->setFont(f);
    layout->addWidget(Label1);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    layout->addWidget(ProgressBar1);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* help = new QVBoxLayout(Panel1);
    help->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < 4; ++i) {
        auto* panel = new QWidget(Panel1);
        panel->setObjectName(QStringLiteral("Panel%1").arg(i + 2));
        auto* l = new QVBoxLayout(panel);
        for (int line = 0; line < 4 && kHelp[i][line]; ++line) {
            auto* text = new QLabel(QString::fromUtf8(kHelp[i][line]), panel);
            text->setObjectName(QStringLiteral("lblHelp%1_%2").arg(i + 1).arg(line + 1));
            l->addWidget(text);
        }
        auto* link = new QLabel(panel);
        link->setObjectName(QStringLiteral("lblSupport%1").arg(i + 1));
        link->setOpenExternalLinks(true);
        link->setTextFormat(Qt::RichText);
        l->addWidget(link);
        lblSupport[size_t(i)] = link;
        languagePanel[size_t(i)] = panel;
        help->addWidget(panel);
    }
    layout->addWidget(Panel1);
    Panel1->hide();

    auto* buttons = new QHBoxLayout;
    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addStretch();
    layout->addLayout(buttons);
    connect(Button1, &QPushButton::clicked, this, &SendProgressDialog::Button1Click);
}

void SendProgressDialog::FormShow()
{
    Button1->setEnabled(m_state.progressClosePermission);
    Panel1->hide();
    const IniFile ini(m_state.folder.tiaopingIni());
    const QString language = tiaoping::read(ini, tiaoping::kLanguage);
    for (int i = 0; i < 4; ++i) {
        if (language == QLatin1String(kPanelLanguage[i])) {
            for (int j = 0; j < 4; ++j)
                languagePanel[size_t(j)]->setVisible(j == i);
            break;
        }
    }
    const QString link = tiaoping::read(ini, tiaoping::kSupportLink);
    for (QLabel* l : lblSupport) {
        l->setText(link.isEmpty() ? QString() : QStringLiteral("<a href=\"%1\">%1</a>").arg(link.toHtmlEscaped()));
        l->setVisible(!link.isEmpty());
    }
}

void SendProgressDialog::showEvent(QShowEvent* e)
{
    FormShow();
    QDialog::showEvent(e);
}

void SendProgressDialog::Button1Click()
{
    close();
}

void SendProgressDialog::closeEvent(QCloseEvent* e)
{
    if (!m_state.progressClosePermission) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e); // through done(), which takes the permission back
}

void SendProgressDialog::done(int r)
{
    // Escape and accept/reject go the same way as the close box.
    if (!m_state.progressClosePermission)
        return;
    m_state.progressClosePermission = false;
    QDialog::done(r);
}

void SendProgressDialog::setStatusText(const QString& text, const QColor& colour)
{
    Label1->setText(text);
    Label1->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name()));
}

void SendProgressDialog::setHelpPanelVisible(bool visible)
{
    Panel1->setVisible(visible);
}

void SendProgressDialog::setProgress(int percent)
{
    ProgressBar1->setValue(qBound(0, percent, 100));
}

void SendProgressDialog::showProgress()
{
    // Over a modal window (the port settings) the progress window must be modal
    // too, or its OK could not be clicked until that window closed.
    QWidget* modal = QApplication::activeModalWidget();
    const Qt::WindowModality wanted = modal && modal != this ? Qt::ApplicationModal : Qt::NonModal;
    if (isVisible() && windowModality() != wanted)
        hide();
    setWindowModality(wanted);
    if (!isVisible())
        show();
    raise();
}

void SendProgressDialog::setOkEnabled(bool enabled)
{
    Button1->setEnabled(enabled);
}

} // namespace velcrest
