/*
 * Lays out the About box in its constructor; after that only the product name and the visibility
 * of the test signal line change. The button sends nothing itself: it emits
 * serviceSignalRequested, and whoever handles that reports back through serviceSignalSent().
 */
#include "shell/AboutDialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace velcrest {

AboutDialog::AboutDialog(const shell::SupportLink& supportLink, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("marlow"));
    setWindowTitle(QStringLiteral("A propos"));
    auto* layout = new QVBoxLayout(this);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont f = Label1->font();
    // Relative to the inherited font: a 9 point default gives a 15 point title.
    f.setPointSize(f.pointSize() + 6);
    f.setBold(true);
    Label1->setFont(f);
    // The word and the number apart: the translation replaces only the word.
    lblVersion = new QLabel(QStringLiteral("Version"), this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    Label2 = new QLabel(QStringLiteral(VELCREST_VERSION), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label3 = new QLabel(this);
    Label3->setObjectName(QStringLiteral("Label3"));
    // Without this a click on the link would only emit linkActivated, and nothing here listens for
    // it.
    Label3->setOpenExternalLinks(true);
    Label3->setTextFormat(Qt::RichText);
    Label3->setText(supportLink.html());
    btnService = new QPushButton(QStringLiteral("Send the test signal"), this);
    btnService->setObjectName(QStringLiteral("btnService"));
    lblService = new QLabel(QStringLiteral("The test signal was sent 12 times."), this);
    lblService->setObjectName(QStringLiteral("lblService"));
    lblService->setVisible(false);
    connect(btnService, &QPushButton::clicked, this, [this] {
        // Hidden again before each attempt, so that a failed one does not leave the line of an
        // earlier success standing.
        lblService->setVisible(false);
        emit serviceSignalRequested();
    });
    layout->addWidget(Label1);
    auto* version = new QHBoxLayout;
    version->addWidget(lblVersion);
    version->addWidget(Label2);
    version->addStretch();
    layout->addLayout(version);
    layout->addWidget(Label3);
    layout->addWidget(btnService, 0, Qt::AlignLeft);
    layout->addWidget(lblService);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
    // A name to show until the owner passes the configured one.
    setProductName(QStringLiteral("Velcrest"));
}

void AboutDialog::serviceSignalSent(bool sent)
{
    lblService->setVisible(sent);
}

void AboutDialog::setProductName(const QString& name)
{
    Label1->setText(name);
}

} // namespace velcrest
