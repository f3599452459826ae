/*
 * Builds a modal help window that tells the user what to check after a cross could not be
 * enrolled, with one panel of text for each of four languages. The constructor makes the panels
 * through helppanels::makePanel() and hides them; showLanguage() then makes one of them visible. A
 * caller has to call showLanguage() before opening the window, or nothing but the OK button
 * appears. The panels are listed in the order French, English, Dutch, Italian, because
 * helppanels::languageIndex() returns positions in that order.
 */
#include "app/crosses/EnrolFailedDialog.h"

#include "app/crosses/HelpPanels.h"

#include <QDialogButtonBox>
#include <QVBoxLayout>

namespace velcrest {

EnrolFailedDialog::EnrolFailedDialog(const shell::SupportLink& supportLink, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("RegisterFail"));
    setWindowTitle(QStringLiteral("ECHEC ENREGISTREMENT"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    // Each string becomes one row, and an empty QString() gives a blank row. The last string ends
    // with a colon so that makePanel() puts the support link after it; without a link, that row
    // and the blank one before it are dropped.
    pnlFrench = helppanels::makePanel(
        this, "pnlFrench",
        {QStringLiteral("Vérifier avoir bien tapé le numéro de la croix (qui se situe sur le CD), les deux premières "
                        "lettres "),
         QStringLiteral("doivent être en MAJUSCULE"),
         QStringLiteral("Vérifier que la croix est sous tension (allumée) "),
         QStringLiteral("Déplacer l'antenne en direction de la croix et réessayer"), QString(),
         QStringLiteral("Si le problème persiste, l'émetteur peut être défectueux, nous écrire: ")},
        supportLink);
    pnlEnglish = helppanels::makePanel(
        this, "pnlEnglish",
        {QStringLiteral("Check well have typed the number of the cross (which is on the CD), the first two letters "
                        "must be "),
         QStringLiteral("in UPPERCASE"), QStringLiteral("Check that the cross is energized (on)"),
         QStringLiteral("Move the antenna in the direction of the cross and try again"),
         QStringLiteral("If the problem persists, the transmitter may be defective, we write: ")},
        supportLink);
    pnlDutch = helppanels::makePanel(
        this, "pnlDutch",
        {QStringLiteral("Controleer of u het nummer van het kruis (het staat op de cd) goed hebt getypt; de eerste "
                        "twee letters "),
         QStringLiteral("moeten HOOFDLETTERS zijn."),
         QStringLiteral("Controleer of het kruis onder spanning staat (aan)."),
         QStringLiteral("Richt de antenne op het kruis en probeer het opnieuw."), QString(),
         QStringLiteral("Blijft het probleem bestaan, dan is de zender misschien defect. Schrijf ons: ")},
        supportLink);
    pnlItalian = helppanels::makePanel(
        this, "pnlItalian",
        {QStringLiteral("Verificate di aver digitato correttamente il numero della croce (si trova sul CD); le prime "
                        "due lettere "),
         QStringLiteral("devono essere MAIUSCOLE."), QStringLiteral("Verificate che la croce sia alimentata (accesa)."),
         QStringLiteral("Spostate l'antenna in direzione della croce e riprovate."), QString(),
         QStringLiteral("Se il problema persiste, l'emettitore potrebbe essere difettoso. Scriveteci: ")},
        supportLink);
    for (QWidget* p : {pnlFrench, pnlEnglish, pnlDutch, pnlItalian}) {
        layout->addWidget(p);
        p->hide();
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}

void EnrolFailedDialog::showLanguage(const QString& language)
{
    // A language without a panel gets the English one rather than an empty window.
    int index = helppanels::languageIndex(language);
    if (index < 0)
        index = 1;
    // The order has to match languageIndex(): NEDERLANDS gives 2, so panels[2], the Dutch one, is
    // shown and the other three are hidden.
    const QList<QWidget*> panels{pnlFrench, pnlEnglish, pnlDutch, pnlItalian};
    for (int i = 0; i < panels.size(); ++i)
        panels[i]->setVisible(i == index);
}

// Tests isHidden() and not isVisible(), because a child of a window that is not open yet does not
// count as visible. The answer is therefore right before the window opens, and is nullptr until
// showLanguage() has run.
QWidget* EnrolFailedDialog::visiblePanel() const
{
    for (QWidget* p : {pnlFrench, pnlEnglish, pnlDutch, pnlItalian})
        if (!p->isHidden())
            return p;
    return nullptr;
}

} // namespace velcrest
