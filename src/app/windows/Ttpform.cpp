/*
 * Sets up a window with a single label, then fills it in FormShow(), which takes the caption and
 * language from the settings file, translates the form and loads the shared messages held by
 * AppState.
 */
#include "windows/Ttpform.h"

#include "config/Tiaoping.h"
#include "i18n/FormTranslator.h"
#include "i18n/Languages.h"
#include "state/AppState.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>

namespace velcrest {

Ttpform::Ttpform(AppState& state, QWidget* parent) : QMainWindow(parent), m_state(state)
{
    setObjectName(QStringLiteral("tpform"));
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    lbl4 = new QLabel(central);
    lbl4->setObjectName(QStringLiteral("lbl4"));
    QFont f = lbl4->font();
    f.setPointSize(f.pointSize() + 4);
    f.setBold(true);
    lbl4->setFont(f);
    layout->addWidget(lbl4);
    layout->addStretch();
    setCentralWidget(central);
    resize(708, 561);
}

void Ttpform::FormShow()
{
    const IniFile ini(m_state.folder.tiaopingIni());
    const QString caption = tiaoping::read(ini, tiaoping::kCaption);
    lbl4->setText(caption);
    QApplication::setApplicationDisplayName(caption);

    m_state.language = tiaoping::read(ini, tiaoping::kLanguage);
    // The language must be stored first, since it picks the file loaded here. That one file then
    // serves both the form and the messages.
    const IniFile lang = loadLanguage(m_state.folder, m_state.language);
    FormTranslator(lang).translateForm(this);
    m_state.messages.load(lang);
    // The main window's caption is the product label followed by its own.
    setWindowTitle(lbl4->text() + u' ' + windowTitle());
}

} // namespace velcrest
