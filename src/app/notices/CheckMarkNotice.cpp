/*
 * Builds a modal notice about an item's check mark and records when the user no longer wants it.
 * showIfWanted() is the way in: it tests the flag in AppState, fills in the kind, runs the dialog
 * and dismisses the notice on acceptance.
 */
#include "app/notices/CheckMarkNotice.h"

#include "core/state/AppState.h"
#include "app/notices/NoticeStyle.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace velcrest {

CheckMarkNotice::CheckMarkNotice(QWidget* parent) : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog)
{
    setObjectName(QStringLiteral("frmMessage"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    lblWarning = notice::addWarning(this, layout);
    auto* kindRow = new QHBoxLayout;
    lblKind = new QLabel(QStringLiteral("This item:"), this);
    lblKind->setObjectName(QStringLiteral("lblKind"));
    lblKindName = new QLabel(this);
    lblKindName->setObjectName(QStringLiteral("lblKindName"));
    QFont bold = lblKindName->font();
    bold.setBold(true);
    lblKindName->setFont(bold);
    kindRow->addWidget(lblKind);
    kindRow->addWidget(lblKindName);
    kindRow->addStretch();
    layout->addLayout(kindRow);
    tickedBox = new QCheckBox(QStringLiteral("= Ticked: the item plays during opening hours."), this);
    tickedBox->setObjectName(QStringLiteral("CheckBox1"));
    // The two boxes are samples of the two states, one ticked and one not, so the user must not be
    // able to change them.
    notice::makeReadOnly(tickedBox, true);
    untickedBox = new QCheckBox(QStringLiteral("= Unticked: the item plays outside opening hours. Unticking does not "
                                               "delete it; to delete it, select it and press Delete."),
                                this);
    untickedBox->setObjectName(QStringLiteral("CheckBox2"));
    notice::makeReadOnly(untickedBox, false);
    layout->addWidget(tickedBox);
    layout->addWidget(untickedBox);
    // Creates the label and both buttons and hands them back through the last three arguments.
    notice::addNoShowAgain(this, layout, lblNoShow, btnOK, btnNO);
    setStyleSheet(QStringLiteral("CheckMarkNotice { border: 1px solid gray; }"));
}

void CheckMarkNotice::showIfWanted(AppState& state, const QString& kind)
{
    if (!state.windows.itemCheckNotice)
        return;
    lblKindName->setText(kind);
    // exec() blocks until the dialog closes. Escape counts as a rejection, so the notice appears
    // again at the next call.
    if (exec() == QDialog::Accepted)
        state.windows.dismissItemCheckNotice();
}

void CheckMarkNotice::showEvent(QShowEvent* e)
{
    // Repeated at each showing, so a colour given to the label since construction does not last.
    notice::makeRed(lblWarning);
    QDialog::showEvent(e);
}

} // namespace velcrest
