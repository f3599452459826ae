#include "compose/ProgramKindQuestion.h"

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
    Label1 = new QLabel(QStringLiteral("是要打开一个普通节目还是一个特殊节目？"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    // On one line: a wrapped question left its French "?" alone below.
    Label1->setAlignment(Qt::AlignHCenter);
    Button1 = new QPushButton(QStringLiteral("CREER UN NOUVEAU PROGRAMME"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("CREER UN PROGRAMME DE GARDE"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    for (QPushButton* b : {Button1, Button2})
        b->setMinimumHeight(40);
    layout->addWidget(Label1);
    layout->addWidget(Button1);
    layout->addWidget(Button2);
    connect(Button1, &QPushButton::clicked, this, [this] {
        m_choice = ProgramSelector::Normal;
        accept();
    });
    connect(Button2, &QPushButton::clicked, this, [this] {
        m_choice = ProgramSelector::Standby;
        accept();
    });
}

ProgramSelector ProgramKindQuestion::ask()
{
    m_choice = ProgramSelector::None;
    exec();
    return m_choice;
}

} // namespace velcrest
