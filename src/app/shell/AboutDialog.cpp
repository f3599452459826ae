#include "shell/AboutDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

namespace velcrest {

AboutDialog::AboutDialog(const QString& supportLink, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("marlow"));
    setWindowTitle(QStringLiteral("A propos"));
    auto* layout = new QVBoxLayout(this);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont f = Label1->font();
    f.setPointSize(f.pointSize() + 6);
    f.setBold(true);
    Label1->setFont(f);
    Label2 = new QLabel(QStringLiteral("Version %1").arg(QStringLiteral(VELCREST_VERSION)), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label3 = new QLabel(this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setOpenExternalLinks(true);
    Label3->setTextFormat(Qt::RichText);
    if (!supportLink.isEmpty())
        Label3->setText(QStringLiteral("<a href=\"%1\">%1</a>").arg(supportLink.toHtmlEscaped()));
    layout->addWidget(Label1);
    layout->addWidget(Label2);
    layout->addWidget(Label3);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
    setProductName(QStringLiteral("Velcrest"));
}

void AboutDialog::setProductName(const QString& name)
{
    Label1->setText(name);
}

} // namespace velcrest
