/*
 * Lets the user tick the crosses of a send and decide whether they are synchronised. The choice
 * object holds the ticks, the master and the synchronise setting; the widgets are redrawn from it
 * after each tick. chooseTargets() fills the list, then blocks until the window closes, and OK
 * passes the choice on to the state. For a re-send from the history, the serials have to be set
 * before that call.
 */
#include "app/crosses/TargetCrossesDialog.h"

#include "app/common/Prompts.h"

#include "core/state/AppState.h"
#include "app/widgets/OkCancel.h"
#include "app/widgets/RadioGroup.h"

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
    chooseLabel = new QLabel(QStringLiteral("SELECT THE CROSSES:"), this);
    chooseLabel->setObjectName(QStringLiteral("Label1"));
    layout->addWidget(chooseLabel);
    crossList = new QListWidget(this);
    crossList->setObjectName(QStringLiteral("CheckListBox1"));
    crossList->setMinimumSize(260, 160);
    chooseLabel->setBuddy(crossList);
    crossList->setAccessibleName(QStringLiteral("Crosses to send to"));
    layout->addWidget(crossList);

    synchronizationBox = new QGroupBox(QStringLiteral("Synchronization"), this);
    synchronizationBox->setObjectName(QStringLiteral("GroupBox1"));
    auto* g = new QVBoxLayout(synchronizationBox);
    synchronizeQuestion =
        new QLabel(QStringLiteral("YOU HAVE CHOSEN MORE THAN ONE CROSS ,WOULD YOU WANT TO SYNCHRONIZE THEM?  "),
                   synchronizationBox);
    synchronizeQuestion->setObjectName(QStringLiteral("Label2"));
    synchronizeQuestion->setWordWrap(true);
    g->addWidget(synchronizeQuestion);
    synchronizeChoice = new RadioGroup(synchronizationBox);
    synchronizeChoice->setObjectName(QStringLiteral("RadioGroup1"));
    // The order matters: index 0 is read as "synchronise" by the handler below, by
    // showSynchronisation() and by onOkClicked().
    synchronizeChoice->setItems({QStringLiteral("yes"), QStringLiteral("no")});
    synchronizeChoice->setItemIndex(1);
    g->addWidget(synchronizeChoice);
    masterEdit = new QLineEdit(synchronizationBox);
    masterEdit->setObjectName(QStringLiteral("Edit1"));
    masterEdit->setReadOnly(true);
    masterEdit->setAccessibleName(QStringLiteral("Master cross"));
    g->addWidget(masterEdit);
    masterLabel = new QLabel(QStringLiteral("IS THE MASTER"), synchronizationBox);
    masterLabel->setObjectName(QStringLiteral("Label3"));
    masterLabel->hide();
    layout->addWidget(synchronizationBox);

    addOkCancel(this, layout, okButton, cancelButton);

    connect(crossList, &QListWidget::itemChanged, this, &TargetCrossesDialog::itemChanged);
    connect(synchronizeChoice, &RadioGroup::itemIndexChanged, this, [this](int index) {
        m_choice.setSynchronise(index == 0);
        masterEdit->setVisible(m_choice.synchronise());
    });
    connect(okButton, &QPushButton::clicked, this, &TargetCrossesDialog::onOkClicked);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void TargetCrossesDialog::listCrosses()
{
    if (m_state.send.historyResend) {
        m_choice.showHistory(m_state.folder, m_historySerials);
        // A re-send empties the target list before the user has chosen, and cancelling does not
        // put the old targets back.
        m_state.send.database.clearTargets();
    } else {
        m_choice.showEnrolled(m_state.folder);
    }
    fillList();
}

void TargetCrossesDialog::fillList()
{
    // The items already belong to the list when their check state is set, so itemChanged fires for
    // them. Without this flag the handler would take the filling for user input and start another
    // fill inside this one.
    m_filling = true;
    crossList->clear();
    for (int i = 0; i < m_choice.count(); ++i) {
        auto* item = new QListWidgetItem(m_choice.cross(i).serial, crossList);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(m_choice.ticked(i) ? Qt::Checked : Qt::Unchecked);
    }
    // clear() also dropped the current row, so it is set again from the choice.
    crossList->setCurrentRow(m_choice.selected());
    m_filling = false;
    showSynchronisation();
}

void TargetCrossesDialog::itemChanged(QListWidgetItem* item)
{
    if (m_filling)
        return;
    // The row serves as the index into the choice because fillList() adds the crosses in the order
    // of their index.
    m_choice.setTicked(crossList->row(item), item->checkState() == Qt::Checked);
    fillList();
}

void TargetCrossesDialog::showSynchronisation()
{
    // Should this make the radio group signal a change, the handler only writes back the value
    // just read from the choice.
    synchronizeChoice->setItemIndex(m_choice.synchronise() ? 0 : 1);
    synchronizeChoice->setEnabled(m_choice.choiceEnabled());
    synchronizationBox->setEnabled(m_choice.groupEnabled());
    // The hidden label supplies the words: master "A12" with the label's initial text gives "A12
    // IS THE MASTER". With the group disabled the field is emptied.
    masterEdit->setText(m_choice.groupEnabled() ? m_choice.masterSerial() + u' ' + masterLabel->text() : QString());
    masterEdit->setVisible(m_choice.synchronise());
}

void TargetCrossesDialog::onOkClicked()
{
    m_choice.setSynchronise(synchronizeChoice->itemIndex() == 0);
    // A failure here is reported but does not hold the window open: the signal and the acceptance
    // follow either way.
    if (!m_choice.accept(m_state))
        m_prompts.warn(this, m_state.messages.SystemMSG,
                       m_state.messages.FileWriteError.arg(m_state.folder.regeditDir()));
    // Sent before accept(), so directly connected slots have run by the time chooseTargets()
    // returns.
    emit targetsChosen();
    accept();
}

bool TargetCrossesDialog::chooseTargets()
{
    // Showing the window does not fill the list, so it has to be filled before exec().
    listCrosses();
    return exec() == QDialog::Accepted;
}

} // namespace velcrest
