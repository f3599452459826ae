/*
 * Builds the About box and lets its owner change what varies: the product name, the support link
 * and the note about the test signal. The box sends nothing itself; a click emits
 * serviceSignalRequested, and the outcome comes back through serviceSignalSent, which shows or
 * hides the note. The object names set here are part of the keys by which FormTranslator finds
 * each text.
 */
#include "app/mainwindow/AboutDialog.h"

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
    productLabel = new QLabel(this);
    productLabel->setObjectName(QStringLiteral("Label1"));
    QFont f = productLabel->font();
    f.setPointSize(f.pointSize() + 6);
    f.setBold(true);
    productLabel->setFont(f);
    // The word and the number apart: the translation replaces only the word.
    lblVersion = new QLabel(QStringLiteral("Version"), this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    versionNumberLabel = new QLabel(QStringLiteral(VELCREST_VERSION), this);
    versionNumberLabel->setObjectName(QStringLiteral("Label2"));
    supportLinkLabel = new QLabel(this);
    supportLinkLabel->setObjectName(QStringLiteral("Label3"));
    supportLinkLabel->setOpenExternalLinks(true);
    supportLinkLabel->setTextFormat(Qt::RichText);
    // Writes into supportLinkLabel, so it has to follow the creation of that label.
    setSupportLink(supportLink);
    btnService = new QPushButton(QStringLiteral("Send the test signal"), this);
    btnService->setObjectName(QStringLiteral("btnService"));
    lblService = new QLabel(QStringLiteral("The test signal was sent 12 times."), this);
    lblService->setObjectName(QStringLiteral("lblService"));
    lblService->setVisible(false);
    connect(btnService, &QPushButton::clicked, this, [this] {
        // Hides the note of an earlier try before the signal goes out: a directly connected
        // receiver may call serviceSignalSent during the emit, and hiding afterwards would wipe
        // out its answer.
        lblService->setVisible(false);
        emit serviceSignalRequested();
    });
    layout->addWidget(productLabel);
    auto* version = new QHBoxLayout;
    version->addWidget(lblVersion);
    version->addWidget(versionNumberLabel);
    version->addStretch();
    layout->addLayout(version);
    layout->addWidget(supportLinkLabel);
    layout->addWidget(btnService, 0, Qt::AlignLeft);
    layout->addWidget(lblService);
    // No object name is given, so FormTranslator passes over the OK button and its text comes from
    // Qt's own translations.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
    setProductName(QStringLiteral("Velcrest"));
}

void AboutDialog::serviceSignalSent(bool sent)
{
    lblService->setVisible(sent);
}

void AboutDialog::setProductName(const QString& name)
{
    productLabel->setText(name);
}

void AboutDialog::setSupportLink(const shell::SupportLink& supportLink)
{
    supportLinkLabel->setText(supportLink.html());
}

} // namespace velcrest
