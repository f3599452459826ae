/*
 * Edits the animation names, one box per name. Each showing runs load(), so text left over from an
 * earlier visit gives way to the stored names. OK passes all boxes to saveNames() in order, and
 * namesSaved() follows only if that succeeds.
 */
#include "app/animations/AnimationNamesDialog.h"

#include "core/preview/AnimationList.h"
#include "core/state/AppState.h"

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
    // Boxes run down ten rows and then on to the next pair of columns. Index 23 lands in row 3,
    // with its label in column 4 and its box in column 5.
    constexpr int kRows = 10;
    for (int i = 0; i < int(nameEdits.size()); ++i) {
        auto* label = new QLabel(QString::number(i + 1), this);
        label->setObjectName(QStringLiteral("Label%1").arg(i + 1));
        nameEdits[size_t(i)] = new QLineEdit(this);
        nameEdits[size_t(i)]->setObjectName(QStringLiteral("Edit%1").arg(i + 1));
        label->setBuddy(nameEdits[size_t(i)]);
        grid->addWidget(label, i % kRows, 2 * (i / kRows));
        grid->addWidget(nameEdits[size_t(i)], i % kRows, 2 * (i / kRows) + 1);
    }
    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setObjectName(QStringLiteral("Button1"));
    grid->addWidget(okButton, kRows, 5);
    // A number alone says nothing to a listener; the translation gives the words.
    editName = new QLabel(QStringLiteral("Name of animation %1"), this);
    editName->setObjectName(QStringLiteral("lblEditName"));
    editName->setVisible(false);
    connect(okButton, &QPushButton::clicked, this, &AnimationNamesDialog::onOkClicked);
}

void AnimationNamesDialog::load()
{
    // If fewer names than boxes come back, the remaining boxes keep their text.
    const QStringList names = animation::readNames(m_state.folder);
    for (int i = 0; i < int(nameEdits.size()) && i < names.size(); ++i)
        nameEdits[size_t(i)]->setText(names[i]);
    // The wording is read from the hidden label at each load, so a caption translated since then
    // is picked up.
    for (int i = 0; i < int(nameEdits.size()); ++i)
        nameEdits[size_t(i)]->setAccessibleName(editName->text().arg(i + 1));
}

void AnimationNamesDialog::showEvent(QShowEvent* e)
{
    load();
    QDialog::showEvent(e);
}

void AnimationNamesDialog::onOkClicked()
{
    QStringList names;
    for (QLineEdit* e : nameEdits)
        names << e->text();
    // A settings file that stays read-only keeps its names, without a word.
    if (animation::saveNames(m_state, names))
        emit namesSaved();
    // The window closes whether or not the names were saved.
    close();
}

} // namespace velcrest
