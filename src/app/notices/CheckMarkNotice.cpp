#include "notices/CheckMarkNotice.h"

#include "state/AppState.h"
#include "notices/NoticeStyle.h"

#include <QCheckBox>
#include <QVBoxLayout>

namespace velcrest {

CheckMarkNotice::CheckMarkNotice(QWidget* parent) : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog)
{
    setObjectName(QStringLiteral("frmMessage"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    lblWarning = notice::addWarning(this, layout);
    CheckBox1 = new QCheckBox(QStringLiteral("= Entertainment runs during opening hours. "), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    notice::makeReadOnly(CheckBox1, true);
    CheckBox2 = new QCheckBox(QStringLiteral("=The animation takes place outside opening hours (standby program). This "
                                             "function does not delete the animation, To delete it click on the -"),
                              this);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    notice::makeReadOnly(CheckBox2, false);
    layout->addWidget(CheckBox1);
    layout->addWidget(CheckBox2);
    notice::addNoShowAgain(this, layout, lblNoShow, btnOK, btnNO);
    setStyleSheet(QStringLiteral("CheckMarkNotice { border: 1px solid gray; }"));
}

void CheckMarkNotice::showIfWanted(AppState& state)
{
    if (!state.itemCheckNotice)
        return;
    if (exec() == QDialog::Accepted)
        state.itemCheckNotice = false;
}

void CheckMarkNotice::showEvent(QShowEvent* e)
{
    notice::makeRed(lblWarning);
    QDialog::showEvent(e);
}

} // namespace velcrest
