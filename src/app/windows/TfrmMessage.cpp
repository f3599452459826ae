/*
 * Shows a frameless modal notice explaining what a ticked and an unticked box mean. Callers go
 * through showIfWanted, which reads the flag in AppState, runs the dialog and clears the flag
 * depending on the button pressed. The constructor wires the two buttons to the accept and reject
 * results that this relies on.
 */
#include "windows/TfrmMessage.h"

#include "state/AppState.h"
#include "windows/NoticeStyle.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace velcrest {

TfrmMessage::TfrmMessage(QWidget* parent) : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog)
{
    setObjectName(QStringLiteral("frmMessage"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    lblWarning = new QLabel(QStringLiteral("Warning:"), this);
    lblWarning->setObjectName(QStringLiteral("lblWarning"));
    notice::makeRed(lblWarning);
    CheckBox1 = new QCheckBox(QStringLiteral("= Entertainment runs during opening hours. "), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    // The two boxes are samples for a legend, one ticked and one empty, and take no input.
    notice::makeReadOnly(CheckBox1, true);
    CheckBox2 = new QCheckBox(QStringLiteral("=The animation takes place outside opening hours (standby program). This "
                                             "function does not delete the animation, To delete it click on the -"),
                              this);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    notice::makeReadOnly(CheckBox2, false);
    lblNoShow = new QLabel(QStringLiteral("DO NOT SHOW THIS MESSAGE AGAIN"), this);
    lblNoShow->setObjectName(QStringLiteral("lblNoShow"));
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnNO = new QPushButton(QStringLiteral("NO"), this);
    btnNO->setObjectName(QStringLiteral("btnNO"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnNO);
    layout->addWidget(lblWarning);
    layout->addWidget(CheckBox1);
    layout->addWidget(CheckBox2);
    layout->addWidget(lblNoShow);
    layout->addLayout(buttons);
    // The class selector keeps the border on the dialog itself; a bare rule would also reach the
    // labels and buttons inside.
    setStyleSheet(QStringLiteral("TfrmMessage { border: 1px solid gray; }"));
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnNO, &QPushButton::clicked, this, &QDialog::reject);
}

// exec() blocks until the notice is closed. Only OK clears the flag and so stops later showings;
// NO and Escape both reject, leaving it set for the next call.
void TfrmMessage::showIfWanted(AppState& state)
{
    if (!state.itemCheckNotice)
        return;
    if (exec() == QDialog::Accepted)
        state.itemCheckNotice = false;
}

void TfrmMessage::showEvent(QShowEvent* e)
{
    // Applied again at each showing, so the label appears red even if its style sheet was replaced
    // after construction.
    notice::makeRed(lblWarning);
    QDialog::showEvent(e);
}

} // namespace velcrest
