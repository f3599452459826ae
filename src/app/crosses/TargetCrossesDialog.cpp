#include "crosses/TargetCrossesDialog.h"

#include "shell/Prompts.h"

#include "state/AppState.h"
#include "widgets/OkCancel.h"
#include "widgets/RadioGroup.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace velcrest {

TargetCrossesDialog::TargetCrossesDialog(AppState& state, Prompts& prompts, QWidget* parent)
    : QDialog(parent), m_state(state), m_prompts(prompts)
{
    setObjectName(QStringLiteral("FRegeditShow"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("SELECT THE CROSSES:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    layout->addWidget(Label1);
    CheckListBox1 = new QListWidget(this);
    CheckListBox1->setObjectName(QStringLiteral("CheckListBox1"));
    CheckListBox1->setMinimumSize(260, 160);
    layout->addWidget(CheckListBox1);

    GroupBox1 = new QGroupBox(QStringLiteral("Synchronization"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* g = new QVBoxLayout(GroupBox1);
    Label2 = new QLabel(QStringLiteral("YOU HAVE CHOSEN MORE THAN ONE CROSS ,WOULD YOU WANT TO SYNCHRONIZE THEM?  "),
                        GroupBox1);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setWordWrap(true);
    g->addWidget(Label2);
    RadioGroup1 = new RadioGroup(GroupBox1);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    RadioGroup1->setItems({QStringLiteral("yes"), QStringLiteral("no")});
    RadioGroup1->setItemIndex(1);
    g->addWidget(RadioGroup1);
    Edit1 = new QLineEdit(GroupBox1);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setReadOnly(true);
    g->addWidget(Edit1);
    Label3 = new QLabel(QStringLiteral("IS THE MASTER"), GroupBox1);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->hide();
    layout->addWidget(GroupBox1);

    addOkCancel(this, layout, Button1, Button2);

    connect(CheckListBox1, &QListWidget::itemChanged, this, &TargetCrossesDialog::itemChanged);
    connect(RadioGroup1, &RadioGroup::itemIndexChanged, this, [this](int index) {
        m_choice.setSynchronise(index == 0);
        Edit1->setVisible(m_choice.synchronise());
    });
    connect(Button1, &QPushButton::clicked, this, &TargetCrossesDialog::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

void TargetCrossesDialog::FormShow()
{
    if (m_state.historyResend) {
        m_choice.showHistory(m_state.folder, m_historySerials);
        m_state.sendDatabase.clearTargets();
    } else {
        m_choice.showEnrolled(m_state.folder);
    }
    fillList();
    m_openedWithoutOk = true;
}

void TargetCrossesDialog::fillList()
{
    m_filling = true;
    CheckListBox1->clear();
    for (int i = 0; i < m_choice.count(); ++i) {
        auto* item = new QListWidgetItem(m_choice.cross(i).serial, CheckListBox1);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(m_choice.ticked(i) ? Qt::Checked : Qt::Unchecked);
    }
    CheckListBox1->setCurrentRow(m_choice.selected());
    m_filling = false;
    showSynchronisation();
}

void TargetCrossesDialog::itemChanged(QListWidgetItem* item)
{
    if (m_filling)
        return;
    m_choice.setTicked(CheckListBox1->row(item), item->checkState() == Qt::Checked);
    fillList();
}

void TargetCrossesDialog::showSynchronisation()
{
    RadioGroup1->setItemIndex(m_choice.synchronise() ? 0 : 1);
    RadioGroup1->setEnabled(m_choice.choiceEnabled());
    GroupBox1->setEnabled(m_choice.groupEnabled());
    Edit1->setText(m_choice.groupEnabled() ? m_choice.masterSerial() + u' ' + Label3->text() : QString());
    Edit1->setVisible(m_choice.synchronise());
}

void TargetCrossesDialog::Button1Click()
{
    m_choice.setSynchronise(RadioGroup1->itemIndex() == 0);
    if (!m_choice.accept(m_state))
        m_prompts.warn(this, m_state.messages.SystemMSG,
                       m_state.messages.FileWriteError.arg(m_state.folder.regeditDir()));
    m_openedWithoutOk = false;
    emit targetsChosen();
    accept();
}

void TargetCrossesDialog::done(int r)
{
    if (r != QDialog::Accepted && m_openedWithoutOk)
        m_state.cancelFlag = true;
    m_openedWithoutOk = false;
    QDialog::done(r);
}

bool TargetCrossesDialog::chooseTargets()
{
    FormShow();
    return exec() == QDialog::Accepted;
}

} // namespace velcrest
