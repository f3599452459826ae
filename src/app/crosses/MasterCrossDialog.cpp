/*
 * Lists the enrolled crosses as rows of a radio button and a result label, and passes the chosen
 * master to the masterslave functions, which get the settings file and the sender. A row number
 * means the same cross in m_crosses, radios and results, and the answers come back through
 * showResult by that number. The list is built from the files at each showing and torn down in
 * done.
 */
#include "app/crosses/MasterCrossDialog.h"

#include "core/i18n/Messages.h"
#include "core/link/MasterSlaveSend.h"
#include "app/common/Prompts.h"
#include "core/state/AppState.h"

#include <QAccessible>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace velcrest {

namespace {
// Rows are placed by hand at this distance in pixels: row 3 starts at 4 + 3 * 20 = 64.
constexpr int kRowStep = 20;
}

MasterCrossDialog::MasterCrossDialog(AppState& state, MasterSlaveSender& sender, Prompts& prompts, QWidget* parent)
    : QDialog(parent), m_state(state), m_sender(sender), m_prompts(prompts)
{
    setObjectName(QStringLiteral("FormSetMain"));
    setWindowTitle(QStringLiteral("Master / slave"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    crossArea = new QScrollArea(this);
    crossArea->setObjectName(QStringLiteral("ScrollBox1"));
    crossArea->setMinimumSize(320, 220);
    layout->addWidget(crossArea);
    auto* buttons = new QHBoxLayout;
    setButton = new QPushButton(QStringLiteral("Set"), this);
    setButton->setObjectName(QStringLiteral("btn1"));
    unsetButton = new QPushButton(QStringLiteral("UnSet"), this);
    unsetButton->setObjectName(QStringLiteral("btn2"));
    resetButton = new QPushButton(QStringLiteral("ReSet"), this);
    resetButton->setObjectName(QStringLiteral("btn3"));
    for (QPushButton* b : {setButton, unsetButton, resetButton})
        buttons->addWidget(b);
    layout->addLayout(buttons);
    connect(setButton, &QPushButton::clicked, this, &MasterCrossDialog::onSetClicked);
    connect(unsetButton, &QPushButton::clicked, this, &MasterCrossDialog::onUnsetClicked);
    connect(resetButton, &QPushButton::clicked, this, &MasterCrossDialog::onResetClicked);
}

void MasterCrossDialog::clearList()
{
    // takeWidget hands the box over to the caller, so it is deleted here, and its buttons and
    // labels go with it. The two lists would then hold dangling pointers, hence they are emptied
    // at once.
    delete crossArea->takeWidget();
    radios.clear();
    results.clear();
}

void MasterCrossDialog::listCrosses()
{
    clearList();
    const auto settings = masterslave::Settings::read(IniFile(m_state.folder.tiaopingIni()));
    m_crosses = masterslave::enrolledCrosses(m_state.folder);
    auto* box = new QWidget;
    // Makes the buttons exclude one another; as a child of the box it is deleted along with them.
    auto* group = new QButtonGroup(box);
    for (int i = 0; i < m_crosses.size(); ++i) {
        auto* radio = new QRadioButton(m_crosses[i], box);
        radio->move(8, 4 + i * kRowStep);
        radio->setEnabled(settings.enabled);
        group->addButton(radio, i);
        auto* result = new QLabel(box);
        result->move(140, 4 + i * kRowStep);
        result->resize(400, kRowStep - 2);
        radios << radio;
        results << result;
    }
    // The box has no layout to measure its rows, so its size is set by hand for scrolling to work.
    // Fifteen crosses need 8 + 15 * 20 = 308 pixels.
    box->setMinimumSize(560, 8 + int(m_crosses.size()) * kRowStep);
    crossArea->setWidget(box);
    // A stored "0" selects the first row. Any other value is looked up by name, and one not in the
    // list gives -1, which leaves every button unchecked.
    const int stored = settings.master == u"0" ? 0 : int(m_crosses.indexOf(settings.master));
    if (stored >= 0 && stored < radios.size())
        radios[stored]->setChecked(true);
}

void MasterCrossDialog::showEvent(QShowEvent* e)
{
    listCrosses();
    QDialog::showEvent(e);
}

void MasterCrossDialog::onSetClicked()
{
    // The chosen cross by its row: a button's caption may carry an Alt+letter mark.
    QString master;
    // With no button checked, master stays empty and is passed on like that.
    for (int i = 0; i < radios.size(); ++i)
        if (radios[i]->isChecked()) {
            master = m_crosses.value(i);
            break;
        }
    IniFile ini(m_state.folder.tiaopingIni());
    if (!masterslave::set(ini, m_crosses, master, &m_sender, [this](int i, link::LinkStatus s) { showResult(i, s); }))
        settingsNotSaved(ini);
}

void MasterCrossDialog::onUnsetClicked()
{
    // The rows stay disabled until ReSet is pressed or the list is built again with the setting
    // enabled.
    for (QRadioButton* r : radios)
        r->setEnabled(false);
    IniFile ini(m_state.folder.tiaopingIni());
    if (!masterslave::unset(ini, m_crosses, &m_sender, [this](int i, link::LinkStatus s) { showResult(i, s); }))
        settingsNotSaved(ini);
}

void MasterCrossDialog::showResult(int row, link::LinkStatus status)
{
    // A port that does not open is told apart from a cross that does not answer.
    const Messages& m = m_state.messages;
    // value() gives a null pointer for a row outside the list, also after clearList has emptied
    // it, and such a result is dropped.
    QLabel* label = results.value(row);
    if (!label)
        return;
    label->setText(status == link::LinkStatus::Ok       ? m.SendingOk
                   : status == link::LinkStatus::NoPort ? m.portopenError
                                                        : m.AnswerError);
    // The result stands beside the cross's button: a screen reader says it with the button.
    if (QRadioButton* radio = radios.value(row)) {
        radio->setAccessibleDescription(label->text());
        QAccessibleEvent changed(radio, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&changed);
    }
}

void MasterCrossDialog::settingsNotSaved(const IniFile& ini)
{
    m_prompts.warn(this, m_state.messages.SystemMSG, m_state.messages.FileWriteError.arg(ini.path()));
}

void MasterCrossDialog::onResetClicked()
{
    // Touches the window only: the settings file and the crosses are left alone, and the checked
    // button stays checked.
    for (QRadioButton* r : radios)
        r->setEnabled(true);
    for (QLabel* l : results)
        l->clear();
    for (QRadioButton* r : radios)
        r->setAccessibleDescription(QString());
}

void MasterCrossDialog::done(int r)
{
    // accept and reject both end here. m_crosses is not cleared, so crosses() still answers after
    // the window has closed.
    clearList();
    QDialog::done(r);
}

} // namespace velcrest
