/*
 * Creates both buttons as children of the window, returns them through the reference parameters
 * and appends their row to the caller's layout, where the leading stretch pushes them right.
 */
#include "app/widgets/OkCancel.h"

#include <QBoxLayout>
#include <QPushButton>

namespace velcrest {

void addOkCancel(QWidget* window, QBoxLayout* layout, QPushButton*& ok, QPushButton*& cancel)
{
    ok = new QPushButton(QStringLiteral("OK"), window);
    ok->setObjectName(QStringLiteral("Button1"));
    ok->setDefault(true);
    cancel = new QPushButton(QStringLiteral("Cancel"), window);
    cancel->setObjectName(QStringLiteral("Button2"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
}

} // namespace velcrest
