#include "crosses/MasterCrossDialog.h"

#include "i18n/Messages.h"
#include "settings/MasterSlave.h"
#include "shell/Prompts.h"
#include "state/AppState.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace velcrest {

namespace {
constexpr int kRowStep = 20;
}

MasterCrossDialog::MasterCrossDialog(AppState& state, MasterSlaveSender& sender, Prompts& prompts, QWidget* parent)
    : QDialog(parent), m_state(state), m_sender(sender), m_prompts(prompts)
{
    setObjectName(QStringLiteral("FormSetMain"));
    setWindowTitle(QStringLiteral("Master / slave"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setMinimumSize(320, 220);
    layout->addWidget(ScrollBox1);
    auto* buttons = new QHBoxLayout;
    btn1 = new QPushButton(QStringLiteral("Set"), this);
    btn1->setObjectName(QStringLiteral("btn1"));
    btn2 = new QPushButton(QStringLiteral("UnSet"), this);
    btn2->setObjectName(QStringLiteral("btn2"));
    btn3 = new QPushButton(QStringLiteral("ReSet"), this);
    btn3->setObjectName(QStringLiteral("btn3"));
    for (QPushButton* b : {btn1, btn2, btn3})
        buttons->addWidget(b);
    layout->addLayout(buttons);
    connect(btn1, &QPushButton::clicked, this, &MasterCrossDialog::btn1Click);
    connect(btn2, &QPushButton::clicked, this, &MasterCrossDialog::btn2Click);
    connect(btn3, &QPushButton::clicked, this, &MasterCrossDialog::btn3Click);
}

void MasterCrossDialog::clearList()
{
    delete ScrollBox1->takeWidget();
    radios.clear();
    results.clear();
}

void MasterCrossDialog::FormShow()
{
    clearList();
    const auto settings = masterslave::Settings::read(IniFile(m_state.folder.tiaopingIni()));
    m_crosses = masterslave::enrolledCrosses(m_state.folder);
    auto* box = new QWidget;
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
    box->setMinimumSize(560, 8 + int(m_crosses.size()) * kRowStep);
    ScrollBox1->setWidget(box);
    const int stored = settings.master == u"0" ? 0 : int(m_crosses.indexOf(settings.master));
    if (stored >= 0 && stored < radios.size())
        radios[stored]->setChecked(true);
}

void MasterCrossDialog::showEvent(QShowEvent* e)
{
    FormShow();
    QDialog::showEvent(e);
}

void MasterCrossDialog::btn1Click()
{
    QString master;
    for (QRadioButton* r : radios)
        if (r->isChecked()) {
            master = r->text();
            break;
        }
    IniFile ini(m_state.folder.tiaopingIni());
    if (!masterslave::set(ini, m_crosses, master, &m_sender,
                          [this](int i, const QString& text) { results.value(i)->setText(text); }))
        settingsNotSaved(ini);
}

void MasterCrossDialog::btn2Click()
{
    for (QRadioButton* r : radios)
        r->setEnabled(false);
    IniFile ini(m_state.folder.tiaopingIni());
    if (!masterslave::unset(ini, m_crosses, &m_sender,
                            [this](int i, const QString& text) { results.value(i)->setText(text); }))
        settingsNotSaved(ini);
}

void MasterCrossDialog::settingsNotSaved(const IniFile& ini)
{
    m_prompts.warn(this, m_state.messages.SystemMSG, m_state.messages.FileWriteError.arg(ini.path()));
}

void MasterCrossDialog::btn3Click()
{
    for (QRadioButton* r : radios)
        r->setEnabled(true);
    for (QLabel* l : results)
        l->clear();
}

void MasterCrossDialog::done(int r)
{
    clearList();
    QDialog::done(r);
}

} // namespace velcrest
