/*
 * Offers Qt's styles as skins, applies the chosen one to the whole application and stores its
 * name. A skin is a single string, the style's name with or without the dark suffix: skins builds
 * it, applySkin takes it apart, and onOkClicked saves it just as the list shows it. Selecting an
 * entry changes nothing until OK is pressed.
 */
#include "app/mainwindow/AppearanceDialog.h"

#include "app/common/Prompts.h"
#include "app/widgets/DeferredIconStyle.h"

#include "core/config/Tiaoping.h"
#include "core/state/AppState.h"

#include <QApplication>
#include <QComboBox>
#include <QPalette>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <QVBoxLayout>

namespace velcrest {

namespace {
const QString kDark = QStringLiteral(" dark");

// Text of grey 230 lies on backgrounds no lighter than (55, 57, 60); whoever changes one side of a
// pair must keep its contrast with the other.
QPalette darkPalette()
{
    QPalette p;
    p.setColor(QPalette::Window, QColor(45, 47, 50));
    p.setColor(QPalette::WindowText, QColor(230, 230, 230));
    p.setColor(QPalette::Base, QColor(30, 31, 34));
    p.setColor(QPalette::AlternateBase, QColor(45, 47, 50));
    p.setColor(QPalette::Text, QColor(230, 230, 230));
    p.setColor(QPalette::Button, QColor(55, 57, 60));
    p.setColor(QPalette::ButtonText, QColor(230, 230, 230));
    p.setColor(QPalette::Highlight, QColor(46, 139, 87));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::ToolTipBase, QColor(30, 31, 34));
    p.setColor(QPalette::ToolTipText, QColor(230, 230, 230));
    return p;
}
} // namespace

AppearanceDialog::AppearanceDialog(AppState& state, Prompts& prompts, QWidget* parent)
    : QDialog(parent), m_state(state), m_prompts(prompts)
{
    setObjectName(QStringLiteral("sknForm"));
    setWindowTitle(QStringLiteral("Apparence"));
    auto* layout = new QVBoxLayout(this);
    skinList = new QComboBox(this);
    skinList->setObjectName(QStringLiteral("ComboBox1"));
    skinList->addItems(skins());
    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setObjectName(QStringLiteral("Button1"));
    layout->addWidget(skinList);
    layout->addWidget(okButton);
    connect(okButton, &QPushButton::clicked, this, &AppearanceDialog::onOkClicked);
}

QStringList AppearanceDialog::skins()
{
    QStringList out;
    for (const QString& style : QStyleFactory::keys())
        out << style << style + kDark;
    return out;
}

void AppearanceDialog::applySkin(const QString& name)
{
    if (name.isEmpty())
        return;
    // "Fusion dark" has 11 characters and the suffix 5, so the first 6, "Fusion", name the style.
    const bool dark = name.endsWith(kDark);
    const QString style = dark ? name.left(name.size() - kDark.size()) : name;
    if (!QStyleFactory::keys().contains(style, Qt::CaseInsensitive) || !DeferredIconStyle::use(style))
        return;
    // Follows the style change, because the light palette is read from the style then in force.
    QApplication::setPalette(dark ? darkPalette() : QApplication::style()->standardPalette());
}

void AppearanceDialog::setSkin(const QString& name)
{
    // Only selects the entry, without applying it; an unlisted name leaves the selection as it
    // was.
    const int i = skinList->findText(name);
    if (i >= 0)
        skinList->setCurrentIndex(i);
}

void AppearanceDialog::onOkClicked()
{
    const QString skin = skinList->currentText();
    // The skin is in force before it is saved, so a failed save still leaves it for this run.
    applySkin(skin);
    IniFile ini(m_state.folder.tiaopingIni());
    tiaoping::write(ini, tiaoping::kSkin, skin);
    saveSettings(ini, m_prompts, this, m_state.messages);
    accept();
}

} // namespace velcrest
