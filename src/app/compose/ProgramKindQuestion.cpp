/*
 * Asks whether to make a normal or a standby program and hands the answer back as a selector. Each
 * button stores its choice and closes the dialog, which ends the exec() that ask() is waiting in;
 * ask() then returns what was stored.
 */
#include "app/compose/ProgramKindQuestion.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace velcrest {

ProgramKindQuestion::ProgramKindQuestion(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAskOpen"));
    setWindowTitle(QStringLiteral("Programme"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    questionLabel = new QLabel(QStringLiteral("是要打开一个普通节目还是一个特殊节目？"), this);
    questionLabel->setObjectName(QStringLiteral("Label1"));
    // On one line: a wrapped question left its French "?" alone below.
    questionLabel->setAlignment(Qt::AlignHCenter);
    normalButton = new QPushButton(QStringLiteral("CREER UN NOUVEAU PROGRAMME"), this);
    normalButton->setObjectName(QStringLiteral("Button1"));
    standbyButton = new QPushButton(QStringLiteral("CREER UN PROGRAMME DE GARDE"), this);
    standbyButton->setObjectName(QStringLiteral("Button2"));
    for (QPushButton* b : {normalButton, standbyButton})
        b->setMinimumHeight(40);
    layout->addWidget(questionLabel);
    layout->addWidget(normalButton);
    layout->addWidget(standbyButton);
    connect(normalButton, &QPushButton::clicked, this, [this] {
        // Stored before accept(), since ask() reads the choice as soon as exec() returns.
        m_choice = ProgramSelector::Normal;
        accept();
    });
    connect(standbyButton, &QPushButton::clicked, this, [this] {
        m_choice = ProgramSelector::Standby;
        accept();
    });
}

ProgramSelector ProgramKindQuestion::ask()
{
    // Reset for each question: closing the dialog without a button then gives None, not the answer
    // of an earlier call.
    m_choice = ProgramSelector::None;
    exec();
    return m_choice;
}

} // namespace velcrest
