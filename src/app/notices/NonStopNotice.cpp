/*
 * Explains the Non-Stop setting with one of two panels, one for on and one for off. The
 * constructor builds both, and setNonStop() picks the visible one before the dialog is shown. The
 * user's answer is left in the dialog result; nothing is stored here.
 */
#include "app/notices/NonStopNotice.h"

#include "app/notices/NoticeStyle.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

namespace velcrest {

namespace {
// `label` and `box` are outputs: the members passed in point to no widget until this returns. The
// frame owns both widgets, and the caller places the frame in a layout.
QFrame* panel(QWidget* parent, const char* name, QLabel*& label, const QString& text, QCheckBox*& box,
              const QString& boxText, bool checked)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(QString::fromLatin1(name));
    auto* l = new QVBoxLayout(frame);
    label = new QLabel(text, frame);
    label->setWordWrap(true);
    box = new QCheckBox(boxText, frame);
    notice::makeRed(label);
    notice::makeReadOnly(box, checked);
    l->addWidget(label);
    l->addWidget(box);
    return frame;
}
} // namespace

NonStopNotice::NonStopNotice(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmNonStopMsg"));
    setWindowTitle(QStringLiteral("Non-Stop"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    lblWarning = notice::addWarning(this, layout);
    nonStopPanel = panel(this, "Panel1", nonStopLabel,
                         QStringLiteral("NON-STOP COCHÉ : la croix est en heures d'ouverture toute la journée, "
                                        "chaque jour de la semaine."),
                         nonStopBox, QStringLiteral("= Entertainment runs during opening hours. "), true);
    hoursPanel =
        panel(this, "Panel2", hoursLabel,
              QStringLiteral("NON-STOP DÉCOCHÉ : la croix suit les heures d'ouverture de chaque jour."), hoursBox,
              QStringLiteral("=The animation takes place outside opening hours (standby program). This fun"), false);
    // The names can be set no earlier, because the panel() calls above create these labels and
    // boxes.
    nonStopLabel->setObjectName(QStringLiteral("Label1"));
    hoursLabel->setObjectName(QStringLiteral("Label2"));
    nonStopBox->setObjectName(QStringLiteral("CheckBox1"));
    hoursBox->setObjectName(QStringLiteral("CheckBox2"));
    layout->addWidget(nonStopPanel);
    layout->addWidget(hoursPanel);
    notice::addNoShowAgain(this, layout, lblNoShow, btnOK, btnNO);
    // The buttons say what they do: the first turns the notice off until the next start.
    btnOK->setText(QStringLiteral("Do not show again"));
    btnNO->setText(QStringLiteral("Show next time"));
    // Without this first choice both panels would be visible until a caller made one.
    setNonStop(true);
}

void NonStopNotice::setNonStop(bool checked)
{
    nonStopPanel->setVisible(checked);
    hoursPanel->setVisible(!checked);
}

void NonStopNotice::showEvent(QShowEvent* e)
{
    // The label in the hidden panel is coloured too, so setNonStop() can switch panels without any
    // restyling.
    for (QLabel* l : {lblWarning, nonStopLabel, hoursLabel})
        notice::makeRed(l);
    QDialog::showEvent(e);
}

} // namespace velcrest
