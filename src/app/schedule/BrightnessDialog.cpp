#include "app/schedule/BrightnessDialog.h"

#include "core/shell/Shell.h"

#include "app/common/Prompts.h"

#include "core/config/Tiaoping.h"
#include "core/state/AppState.h"
#include "app/widgets/BrightnessIcons.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace velcrest {

namespace {

// The position in both button tables is the brightness code itself, 0 to 3, as passed to choose;
// reordering one table alone would mismatch names, captions and stored codes.
const char* const kButtonNames[4] = {"btn7", "btn8", "btn9", "btn10"};
const char* const kButtonTexts[4] = {"Automatique", "Faible", "Normale", "Forte"};

// The notice in its four languages, for a language file that has none; an
// empty line between the first two lines and the others. The Italian and
// Dutch read as those languages are written, not word for word.
const char* const kNotices[4] = {
    "Si votre croix est trop lumineuse et qu’elle est gênante pour votre voisinage.\n"
    "Nous pouvons effectuer un calibrage de la luminosité.\n\n"
    "Vous conserverez les 4 options ci-dessus.\n\n"
    "Cette opération est totalement gratuite et ne prendra que 5 minutes.\n\n"
    "Pour un calibrage de la luminosité de votre croix contacter Lumora.",
    "If your cross is too bright and annoying for your neighborhood.\n"
    "We can calibrate the brightness.\n\n"
    "You will retain the 4 options above.\n\n"
    "This operation is totally free and will only take 5 minutes.\n\n"
    "For a calibration of the brightness of your cross contact Lumora.",
    "Se la vostra croce è troppo luminosa e disturba il vicinato,\n"
    "possiamo calibrarne la luminosità.\n\n"
    "Manterrete le 4 opzioni qui sopra.\n\n"
    "L'operazione è completamente gratuita e richiede solo 5 minuti.\n\n"
    "Per far calibrare la luminosità della vostra croce, contattate Lumora.",
    "Is uw kruis te fel en stoort het uw buren,\n"
    "dan kunnen wij de helderheid kalibreren.\n\n"
    "U behoudt de 4 opties hierboven.\n\n"
    "Deze ingreep is volledig gratis en duurt maar 5 minuten.\n\n"
    "Neem voor een kalibratie van de helderheid van uw kruis contact op met Lumora.",
};

} // namespace

BrightnessDialog::BrightnessDialog(AppState& state, Prompts& prompts, QWidget* parent)
    : QDialog(parent), m_state(state), m_prompts(prompts)
{
    setObjectName(QStringLiteral("frmNewBright"));
    setWindowTitle(QStringLiteral("Luminosité"));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    // One setting of four, as radio buttons are: the chosen one is checked,
    // the arrow keys move the choice, and Enter presses OK from any of them.
    auto* group = new QButtonGroup(this);
    for (int i = 0; i < 4; ++i) {
        auto* b = new QPushButton(QString::fromLatin1(kButtonTexts[i]), this);
        b->setObjectName(QString::fromLatin1(kButtonNames[i]));
        b->setIconSize(QSize(48, 48));
        b->setMinimumHeight(64);
        b->setCheckable(true);
        b->setAutoDefault(false);
        group->addButton(b, i);
        levelButtons[size_t(i)] = b;
        row->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, i] { choose(i); });
    }
    layout->addLayout(row);

    noticePages = new QStackedWidget(this);
    noticePages->setObjectName(QStringLiteral("PageControl1"));
    for (int i = 0; i < 4; ++i) {
        auto* page = new QWidget(noticePages);
        page->setObjectName(QStringLiteral("TabSheet%1").arg(i + 1));
        auto* l = new QVBoxLayout(page);
        auto* text = new QLabel(QString::fromUtf8(kNotices[i]), page);
        text->setObjectName(QStringLiteral("lblNotice%1").arg(i + 1));
        text->setWordWrap(true);
        auto* link = new QLabel(page);
        link->setObjectName(QStringLiteral("lblLink%1").arg(i + 1));
        link->setOpenExternalLinks(true);
        link->setTextFormat(Qt::RichText);
        link->setTextInteractionFlags(Qt::TextBrowserInteraction); // Tab reaches the link, Enter follows it
        l->addWidget(text);
        l->addWidget(link);
        lblNotice[size_t(i)] = text;
        lblLink[size_t(i)] = link;
        noticePages->addWidget(page);
    }
    layout->addWidget(noticePages);

    auto* buttons = new QHBoxLayout;
    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setObjectName(QStringLiteral("Button1"));
    okButton->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(okButton);
    layout->addLayout(buttons);
    connect(okButton, &QPushButton::clicked, this, &BrightnessDialog::onOkClicked);
    choose(0);
}

int BrightnessDialog::program() const
{
    return programIndex(m_state.programs.selector);
}

void BrightnessDialog::choose(int code)
{
    m_code = std::clamp(code, 0, 3);
    for (int i = 0; i < 4; ++i) {
        const bool on = i == m_code;
        levelButtons[size_t(i)]->setIcon(brightnessIcon(i, on));
        levelButtons[size_t(i)]->setProperty("highlighted", on);
        levelButtons[size_t(i)]->setChecked(on);
    }
}

void BrightnessDialog::loadSettings()
{
    const IniFile ini(m_state.folder.tiaopingIni());
    noticePages->setCurrentIndex(brightness::noticePage(tiaoping::read(ini, tiaoping::kLanguage)));
    choose(brightness::read(ini, program()).code());
    m_confirmed = false;
    const shell::SupportLink link = shell::supportLink(m_state.folder, m_state.messages.GuideLink);
    for (QLabel* l : lblLink) {
        l->setText(link.html());
        l->setVisible(!link.isEmpty());
    }
}

void BrightnessDialog::showEvent(QShowEvent* e)
{
    loadSettings();
    QDialog::showEvent(e);
    // The keyboard starts on the setting in force, as in a group of radio buttons.
    levelButtons[size_t(m_code)]->setFocus(Qt::TabFocusReason);
}

bool BrightnessDialog::ask()
{
    exec();
    return m_confirmed;
}

void BrightnessDialog::onOkClicked()
{
    IniFile ini(m_state.folder.tiaopingIni());
    brightness::store(ini, program(), m_code);
    saveSettings(ini, m_prompts, this, m_state.messages);
    m_confirmed = true;
    const bool brightnessOnly = m_state.send.kind == SendKind::Brightness;
    accept(); // the send carries the setting from here on
    if (brightnessOnly)
        emit sendRequested();
    m_state.send.end();
}

void BrightnessDialog::done(int r)
{
    // Whatever the close, the history records the setting as stored; only OK
    // changes what the send carries.
    const BrightnessSetting stored = brightness::read(IniFile(m_state.folder.tiaopingIni()), program());
    const QString payload = m_confirmed ? QString::fromLatin1(brightness::payload(stored.code(), program()))
                                        : m_state.send.database.Brightness;
    m_state.send.setBrightness(payload, stored.level, stored.mode);
    if (!m_confirmed)
        m_state.send.end();
    QDialog::done(r);
}

} // namespace velcrest
