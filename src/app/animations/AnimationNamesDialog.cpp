#include "animations/AnimationNamesDialog.h"

#include "preview/AnimationList.h"
#include "state/AppState.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace velcrest {

AnimationNamesDialog::AnimationNamesDialog(AppState& state, QWidget* parent) : QDialog(parent), m_state(state)
{
    setObjectName(QStringLiteral("nameForm"));
    setWindowTitle(QStringLiteral("Set animation"));
    auto* grid = new QGridLayout(this);
    constexpr int kRows = 10;
    for (int i = 0; i < int(Edit.size()); ++i) {
        auto* label = new QLabel(QString::number(i + 1), this);
        label->setObjectName(QStringLiteral("Label%1").arg(i + 1));
        Edit[size_t(i)] = new QLineEdit(this);
        Edit[size_t(i)]->setObjectName(QStringLiteral("Edit%1").arg(i + 1));
        grid->addWidget(label, i % kRows, 2 * (i / kRows));
        grid->addWidget(Edit[size_t(i)], i % kRows, 2 * (i / kRows) + 1);
    }
    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    grid->addWidget(Button1, kRows, 5);
    connect(Button1, &QPushButton::clicked, this, &AnimationNamesDialog::Button1Click);
}

void AnimationNamesDialog::load()
{
    const QStringList names = animation::readNames(m_state.folder);
    for (int i = 0; i < int(Edit.size()) && i < names.size(); ++i)
        Edit[size_t(i)]->setText(names[i]);
}

void AnimationNamesDialog::showEvent(QShowEvent* e)
{
    load();
    QDialog::showEvent(e);
}

void AnimationNamesDialog::Button1Click()
{
    QStringList names;
    for (QLineEdit* e : Edit)
        names << e->text();
    // A settings file that stays read-only keeps its names, without a word.
    if (animation::saveNames(m_state, names))
        emit namesSaved();
    close();
}

} // namespace velcrest
