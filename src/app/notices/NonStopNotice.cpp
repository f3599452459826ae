#include "notices/NonStopNotice.h"

#include "notices/NoticeStyle.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

namespace velcrest {

namespace {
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
    Panel1 = panel(this, "Panel1", Label1,
                   QStringLiteral("NON-STOP COCHÉ : la croix est en heures d'ouverture toute la journée, "
                                  "chaque jour de la semaine."),
                   CheckBox1, QStringLiteral("= Entertainment runs during opening hours. "), true);
    Panel2 =
        panel(this, "Panel2", Label2,
              QStringLiteral("NON-STOP DÉCOCHÉ : la croix suit les heures d'ouverture de chaque jour."), CheckBox2,
              QStringLiteral("=The animation takes place outside opening hours (standby program). This fun"), false);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2->setObjectName(QStringLiteral("Label2"));
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    layout->addWidget(Panel1);
    layout->addWidget(Panel2);
    notice::addNoShowAgain(this, layout, lblNoShow, btnOK, btnNO);
    setNonStop(true);
}

void NonStopNotice::setNonStop(bool checked)
{
    Panel1->setVisible(checked);
    Panel2->setVisible(!checked);
}

void NonStopNotice::showEvent(QShowEvent* e)
{
    for (QLabel* l : {lblWarning, Label1, Label2})
        notice::makeRed(l);
    QDialog::showEvent(e);
}

} // namespace velcrest
