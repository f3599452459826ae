/*
 * Shows help for a failed enrolment in one of four languages, each in a panel built once and
 * hidden until showLanguage picks it. The source lines stay in m_lines, so that setSupportLink can
 * build the texts again with another link. Panels, m_lines and the indexes from
 * helppanels::languageIndex share one order: French, English, Dutch, Italian. Both setters end in
 * describe, which keeps the window's accessible description equal to the panel shown.
 */
#include "app/crosses/EnrolFailedDialog.h"

#include "app/crosses/HelpPanels.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace velcrest {

EnrolFailedDialog::EnrolFailedDialog(const shell::SupportLink& supportLink, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("RegisterFail"));
    setWindowTitle(QStringLiteral("ECHEC ENREGISTREMENT"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    // Each block of lines is appended just before its panel is made, and last() hands over that
    // same block. A new language must therefore be added at the same position here, in the panel
    // lists below and in languageIndex.
    m_lines << QStringList{
        QStringLiteral("Vérifier avoir bien tapé le numéro de la croix (qui se situe sur le CD), les deux premières "
                       "lettres "),
        QStringLiteral("doivent être en MAJUSCULE"),
        QStringLiteral("Vérifier que la croix est sous tension (allumée) "),
        QStringLiteral("Déplacer l'antenne en direction de la croix et réessayer"),
        QString(),
        QStringLiteral("Si le problème persiste, l'émetteur peut être défectueux, nous écrire: ")};
    pnlFrench = helppanels::makePanel(this, "pnlFrench", m_lines.last(), supportLink);
    m_lines << QStringList{
        QStringLiteral("Check well have typed the number of the cross (which is on the CD), the first two letters "
                       "must be "),
        QStringLiteral("in UPPERCASE"), QStringLiteral("Check that the cross is energized (on)"),
        QStringLiteral("Move the antenna in the direction of the cross and try again"),
        QStringLiteral("If the problem persists, the transmitter may be defective, we write: ")};
    pnlEnglish = helppanels::makePanel(this, "pnlEnglish", m_lines.last(), supportLink);
    m_lines << QStringList{
        QStringLiteral("Controleer of u het nummer van het kruis (het staat op de cd) goed hebt getypt; de eerste "
                       "twee letters "),
        QStringLiteral("moeten HOOFDLETTERS zijn."),
        QStringLiteral("Controleer of het kruis onder spanning staat (aan)."),
        QStringLiteral("Richt de antenne op het kruis en probeer het opnieuw."),
        QString(),
        QStringLiteral("Blijft het probleem bestaan, dan is de zender misschien defect. Schrijf ons: ")};
    pnlDutch = helppanels::makePanel(this, "pnlDutch", m_lines.last(), supportLink);
    m_lines << QStringList{
        QStringLiteral("Verificate di aver digitato correttamente il numero della croce (si trova sul CD); le prime "
                       "due lettere "),
        QStringLiteral("devono essere MAIUSCOLE."),
        QStringLiteral("Verificate che la croce sia alimentata (accesa)."),
        QStringLiteral("Spostate l'antenna in direzione della croce e riprovate."),
        QString(),
        QStringLiteral("Se il problema persiste, l'emettitore potrebbe essere difettoso. Scriveteci: ")};
    pnlItalian = helppanels::makePanel(this, "pnlItalian", m_lines.last(), supportLink);
    for (QWidget* p : {pnlFrench, pnlEnglish, pnlDutch, pnlItalian}) {
        layout->addWidget(p);
        // Hidden explicitly, so that opening the window does not bring up all four panels, and
        // visiblePanel finds none until a language is chosen.
        p->hide();
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    okButton = buttons->button(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}

void EnrolFailedDialog::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // The link comes first in the tab order; the window opens on the button that closes it.
    okButton->setFocus(Qt::OtherFocusReason);
}

void EnrolFailedDialog::describe()
{
    // Reads the panel's current state, so it must run after the visibility or the text has
    // changed.
    const QWidget* panel = visiblePanel();
    setAccessibleDescription(panel ? helppanels::plainText(panel) : QString());
}

void EnrolFailedDialog::showLanguage(const QString& language)
{
    // A language without a panel gets the English one rather than an empty window.
    int index = helppanels::languageIndex(language);
    if (index < 0)
        index = 1;
    const QList<QWidget*> panels{pnlFrench, pnlEnglish, pnlDutch, pnlItalian};
    // Shows one panel and hides the other three: "ITALIANO" has index 3, so only the last one
    // stays.
    for (int i = 0; i < panels.size(); ++i)
        panels[i]->setVisible(i == index);
    describe();
}

void EnrolFailedDialog::setSupportLink(const shell::SupportLink& supportLink)
{
    const QList<QWidget*> panels{pnlFrench, pnlEnglish, pnlDutch, pnlItalian};
    // The hidden panels get the new link as well, so a later showLanguage needs no rebuilding.
    for (int i = 0; i < panels.size(); ++i)
        helppanels::setLines(panels[i], m_lines[i], supportLink);
    describe();
}

QWidget* EnrolFailedDialog::visiblePanel() const
{
    // isHidden looks at the panel's own flag. isVisible would be false for every panel as long as
    // the window itself is not open, and describe can run before that.
    for (QWidget* p : {pnlFrench, pnlEnglish, pnlDutch, pnlItalian})
        if (!p->isHidden())
            return p;
    return nullptr;
}

} // namespace velcrest
