/*
 * Applies looks to notice widgets; the check box loses mouse and focus but stays enabled, so it is
 * not greyed.
 */
#include "windows/NoticeStyle.h"

#include <QCheckBox>
#include <QLabel>

namespace velcrest::notice {

void makeRed(QLabel* label)
{
    label->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0);"));
}

void makeReadOnly(QCheckBox* box, bool checked)
{
    box->setChecked(checked);
    box->setAttribute(Qt::WA_TransparentForMouseEvents);
    box->setFocusPolicy(Qt::NoFocus);
}

} // namespace velcrest::notice
