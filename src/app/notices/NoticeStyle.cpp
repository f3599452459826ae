/*
 * Supplies the styling and the common top and bottom rows that notice dialogs are assembled from.
 * The row builders append to the layout they are given, so the call order sets the order on
 * screen: warning first, then the dialog's own content, then the closing row. Created widgets are
 * children of the dialog, which deletes them.
 */
#include "app/notices/NoticeStyle.h"

#include <QCheckBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace velcrest::notice {

void makeRed(QLabel* label)
{
    label->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0);"));
}

// The box stays enabled, so it keeps its normal look instead of being greyed; code can still
// change it through setChecked.
void makeReadOnly(QCheckBox* box, bool checked)
{
    box->setChecked(checked);
    // Mouse clicks pass through to the widget beneath, and the missing focus below keeps the
    // keyboard from toggling the box.
    box->setAttribute(Qt::WA_TransparentForMouseEvents);
    box->setFocusPolicy(Qt::NoFocus);
}

QLabel* addWarning(QDialog* dialog, QVBoxLayout* layout)
{
    auto* warning = new QLabel(QStringLiteral("Warning:"), dialog);
    warning->setObjectName(QStringLiteral("lblWarning"));
    makeRed(warning);
    layout->addWidget(warning);
    return warning;
}

void addNoShowAgain(QDialog* dialog, QVBoxLayout* layout, QLabel*& noShow, QPushButton*& ok, QPushButton*& no)
{
    noShow = new QLabel(QStringLiteral("DO NOT SHOW THIS MESSAGE AGAIN"), dialog);
    noShow->setObjectName(QStringLiteral("lblNoShow"));
    ok = new QPushButton(QStringLiteral("OK"), dialog);
    ok->setObjectName(QStringLiteral("btnOK"));
    no = new QPushButton(QStringLiteral("NO"), dialog);
    no->setObjectName(QStringLiteral("btnNO"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(no);
    layout->addWidget(noShow);
    layout->addLayout(buttons);
    // The dialog's result code carries the answer. Closing with Escape also rejects, so it counts
    // the same as NO.
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(no, &QPushButton::clicked, dialog, &QDialog::reject);
}

} // namespace velcrest::notice
