/*
 * Shows the past sends held by the history store and puts a chosen one back into the application
 * state. The first cell of a table row carries the entry's id and kind, which the actions read
 * back from the current row. A restore leaves its result in m_last and emits a signal on success;
 * report() then tells the user which parts did not come through. From the table, the window closes
 * before it asks for the send. The restoreLatest methods need no row: they look up the newest
 * entry of a kind in the store.
 */
#include "app/history/HistoryWindow.h"

#include "app/common/ReportColours.h"
#include "app/common/Prompts.h"

#include "core/history/HistoryStore.h"
#include "core/link/Reporters.h"
#include "core/program/ItemModel.h"
#include "core/state/AppState.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace velcrest {

namespace {

// A selected row keeps its colours on a pale band: a failure must stay red,
// and readable, when the pharmacist selects it to send it again.
class OutcomeColours : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const QVariant colour = index.data(Qt::ForegroundRole);
        option->palette.setColor(QPalette::Highlight, QColor(0xCC, 0xE0, 0xF5));
        // setForeground() stores a brush, hence the conversion. Cells without a colour of their
        // own, such as the time and the name, have no valid value here and turn black.
        option->palette.setColor(QPalette::HighlightedText,
                                 colour.isValid() ? colour.value<QBrush>().color() : QColor(Qt::black));
    }
};

} // namespace

HistoryWindow::HistoryWindow(AppState& state, HistoryStore& store, Prompts& prompts, QWidget* parent)
    : QDialog(parent), m_state(state), m_store(store), m_prompts(prompts)
{
    setObjectName(QStringLiteral("frmHistory"));
    setWindowTitle(QStringLiteral("History"));
    resize(640, 420);
    auto* layout = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout;
    btnRestore = new QToolButton(this);
    btnRestore->setObjectName(QStringLiteral("btnRestore"));
    btnRestore->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    btnRestore->setIconSize(QSize(32, 32));
    btnRestore->setToolTip(QStringLiteral("Restore and send again"));
    btnRestore->setAccessibleName(QStringLiteral("Restore and send again"));
    btnDeleteAll = new QToolButton(this);
    btnDeleteAll->setObjectName(QStringLiteral("btnDeleteAll"));
    btnDeleteAll->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    btnDeleteAll->setIconSize(QSize(32, 32));
    btnDeleteAll->setToolTip(QStringLiteral("Delete the whole history"));
    btnDeleteAll->setAccessibleName(QStringLiteral("Delete the whole history"));
    Delete = new QPushButton(QStringLiteral("Delete"), this);
    Delete->setObjectName(QStringLiteral("Delete"));
    Delete->setVisible(false);
    buttons->addWidget(btnRestore);
    buttons->addWidget(btnDeleteAll);
    buttons->addStretch();
    layout->addLayout(buttons);

    entryTable = new QTableWidget(0, 3, this);
    entryTable->setObjectName(QStringLiteral("DBGrid1"));
    entryTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    entryTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    entryTable->setSelectionMode(QAbstractItemView::SingleSelection);
    entryTable->verticalHeader()->setVisible(false);
    entryTable->setColumnWidth(0, 160);
    entryTable->setColumnWidth(1, 280);
    entryTable->horizontalHeader()->setStretchLastSection(true);
    entryTable->setItemDelegate(new OutcomeColours(entryTable));
    entryTable->setAccessibleName(QStringLiteral("Past sends"));
    // The arrows move through the entries; Tab goes on to the buttons.
    entryTable->setTabKeyNavigation(false);
    layout->addWidget(entryTable, 1);

    connect(btnRestore, &QToolButton::clicked, this, &HistoryWindow::restoreAndSend);
    connect(btnDeleteAll, &QToolButton::clicked, this, &HistoryWindow::deleteAll);
    connect(Delete, &QPushButton::clicked, this, &HistoryWindow::deleteSelected);
    // The signal's row and column are dropped: restoreAndSend() works on the current row, which
    // the double click has already set.
    connect(entryTable, &QTableWidget::cellDoubleClicked, this, &HistoryWindow::restoreAndSend);
}

void HistoryWindow::entriesChanged()
{
    // A hidden window needs no update, because showEvent() loads the entries again.
    if (isVisible())
        refresh();
}

void HistoryWindow::languageChanged()
{
    if (!isVisible())
        return;
    // refresh() moves the selection to the first row, so the row is noted before and selected
    // again after. With row 3 current, the table goes to 0 and back to 3; the range check covers a
    // list that has become shorter.
    const int row = entryTable->currentRow();
    refresh();
    if (row >= 0 && row < entryTable->rowCount())
        entryTable->selectRow(row);
}

void HistoryWindow::showEvent(QShowEvent* e)
{
    reloadEntries();
    QDialog::showEvent(e);
}

void HistoryWindow::reloadEntries()
{
    // An unavailable store is reported at each showing, and the table is still rebuilt from
    // whatever list() returns.
    if (const HistoryStore::Result& opened = m_store.opened(); !opened.ok())
        m_prompts.warn(this, m_state.messages.SystemMSG, m_state.messages.HistoryUnavailable.arg(opened.message()));
    refresh();
}

void HistoryWindow::refresh()
{
    const Messages& m = m_state.messages;
    entryTable->setHorizontalHeaderLabels({m.HISTORYTIME, m.HISTORYNAME, m.HISTORYRESULT});
    const QList<HistoryStore::Row> rows = m_store.list();
    // Rows beyond the new count are removed here with their items; in the remaining rows setItem()
    // deletes the old item as it puts in the new one.
    entryTable->setRowCount(int(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        const HistoryStore::Row& r = rows[i];
        auto* time = new QTableWidgetItem(r.time);
        // currentEntryId() and restoreAndSend() look for these two values in column 0 under the
        // same roles, so all three places must change together.
        time->setData(Qt::UserRole, r.entryId);
        time->setData(Qt::UserRole + 1, r.kind);
        entryTable->setItem(i, 0, time);
        // The kind's name in the language of now, not of the day it was sent.
        const QString name = m_kindNames.value(r.kind);
        // value() gives an empty string for a kind beyond the end of the list, so such an entry
        // falls back to its stored name.
        entryTable->setItem(i, 1, new QTableWidgetItem(name.isEmpty() ? r.name : name));
        const QString result = resultText(r);
        auto* outcome = new QTableWidgetItem(result);
        outcome->setToolTip(result);
        // An entry without outcomes keeps the default colour. Without this check it would be shown
        // as a success, since all_of is true for an empty list.
        if (!r.outcomes.isEmpty()) {
            const auto failed =
                std::any_of(r.outcomes.cbegin(), r.outcomes.cend(), [](const HistoryStore::TargetOutcome& c) {
                    // No answer, no transmitter and failed count as failures. One Ok and one
                    // NotSent therefore give the neutral colour, one Ok and one NoAnswer the
                    // failure colour.
                    return c.outcome != link::CrossOutcome::Ok && c.outcome != link::CrossOutcome::Stopped &&
                           c.outcome != link::CrossOutcome::NotSent;
                });
            const auto allOk =
                std::all_of(r.outcomes.cbegin(), r.outcomes.cend(),
                            [](const HistoryStore::TargetOutcome& c) { return c.outcome == link::CrossOutcome::Ok; });
            // Red for a failure; a send the user stopped is neither a success nor a fault.
            outcome->setForeground(allOk    ? reportcolours::kSuccess
                                   : failed ? reportcolours::kFailure
                                            : reportcolours::kNeutral);
        }
        entryTable->setItem(i, 2, outcome);
    }
    if (!rows.isEmpty())
        entryTable->selectRow(0);
}

// Builds the text of the result column. With A1 Ok, B2 NoAnswer and C3 NotSent it reads "B2: ...,
// C3: ...", each with its reason, and A1 is left out.
QString HistoryWindow::resultText(const HistoryStore::Row& row) const
{
    const Messages& m = m_state.messages;
    const auto word = [&m](link::CrossOutcome o) {
        switch (o) {
        case link::CrossOutcome::Ok:
            return m.HistoryOk;
        case link::CrossOutcome::NoAnswer:
            return m.StepNoAnswer;
        case link::CrossOutcome::NoTransmitter:
            return m.StepNoTransmitter;
        case link::CrossOutcome::Failed:
            return m.StepFailed;
        case link::CrossOutcome::Stopped:
            return m.StepStopped;
        case link::CrossOutcome::NotSent:
            return m.StepNotSent;
        }
        // Reached for a value outside the listed cases; it reads as a failure.
        return m.StepFailed;
    };
    // A text that is empty in the current language is replaced by the outcome's own name, so the
    // column does not lose the reason.
    const auto said = [&word](link::CrossOutcome o) { return word(o).isEmpty() ? crossOutcomeName(o) : word(o); };
    // Every cross through: one word; otherwise each cross that was not, and
    // why: a failure, then the user's Stop that cut its send short.
    QStringList parts;
    for (const HistoryStore::TargetOutcome& c : row.outcomes) {
        if (c.outcome == link::CrossOutcome::Ok)
            continue;
        QString why = said(c.outcome);
        // The stop is added only when it differs from the outcome: NoAnswer followed by Stopped
        // names both, Stopped with Stopped is said once. An empty message text falls back to
        // joining the two with a comma.
        if (c.stop && *c.stop != c.outcome)
            why = m.HistoryThenStopped.isEmpty() ? why + QStringLiteral(", ") + said(*c.stop)
                                                 : m.HistoryThenStopped.arg(why);
        parts << (c.serial.isEmpty() ? why : c.serial + QStringLiteral(": ") + why);
    }
    // `parts` is also empty when the row has no outcomes at all; the first test keeps such a row
    // blank instead of calling it OK.
    if (!row.outcomes.isEmpty() && parts.isEmpty())
        return m.HistoryOk.isEmpty() ? QStringLiteral("OK") : m.HistoryOk;
    return parts.join(QStringLiteral(", "));
}

// Returns 0 when no row is current or its first cell is missing; the callers take 0 as "no entry".
int HistoryWindow::currentEntryId() const
{
    const int row = entryTable->currentRow();
    const QTableWidgetItem* item = row >= 0 ? entryTable->item(row, 0) : nullptr;
    return item ? item->data(Qt::UserRole).toInt() : 0;
}

void HistoryWindow::report(const RestoredEntry& r)
{
    // The checks are independent, so one restore can lead to several messages. Special periods and
    // the standby program are reported under Standby, the other kinds under Normal.
    if (r.periodRejected) {
        const bool periods = r.kind == HistoryStore::SpecialPeriods || r.kind == HistoryStore::StandbyProgram;
        emit scheduleUnreadable(periods ? ProgramSelector::Standby : ProgramSelector::Normal);
    }
    if (r.settingsUnwritable)
        m_prompts.warn(this, m_state.messages.SystemMSG,
                       m_state.messages.FileWriteError.arg(m_state.folder.tiaopingIni()));
    if (!r.missingProgram.isEmpty())
        m_prompts.warn(this, m_state.messages.SystemMSG, m_state.messages.HistoryMissingProgram.arg(r.missingProgram));
}

// Each call replaces m_last, on failure too. Its value may be read only after this has returned
// true, as the callers here do.
bool HistoryWindow::restore(int entryId)
{
    m_last = restoreEntry(m_store, entryId, m_state, QDate::currentDate());
    if (m_last.ok())
        emit restored(m_last->kind);
    return m_last.ok();
}

void HistoryWindow::restoreAndSend()
{
    const int entryId = currentEntryId();
    // The settings of the port and cross settings window and the test
    // signal are kept as a record only: they are sent from their windows.
    const int row = entryTable->currentRow();
    const QTableWidgetItem* item = row >= 0 ? entryTable->item(row, 0) : nullptr;
    // Tested before restoring, so a kind that cannot be sent again leaves the state as it was. A
    // missing item passes this test and is stopped by the id of 0 below.
    if (item && !HistoryStore::resendable(HistoryStore::Kind(item->data(Qt::UserRole + 1).toInt())))
        return;
    if (entryId == 0 || !restore(entryId))
        return;
    // The messages take this window as their parent, so they come before it closes.
    report(m_last.value());
    close();
    // Special periods are restored into the state but not sent from here. The signal follows
    // close(), so a window opened by its receiver does not meet the history still on screen.
    if (m_last->kind != HistoryStore::SpecialPeriods)
        emit sendRequested(m_last->kind);
}

void HistoryWindow::deleteAll()
{
    // An empty table ends this without a question, and a refusal leaves the store untouched.
    if (entryTable->rowCount() == 0 ||
        !m_prompts.confirm(this, m_state.messages.SystemMSG, m_state.messages.HistoryDeleteAll))
        return;
    if (const HistoryStore::Result deleted = m_store.deleteAll(m_state.folder.file(QStringLiteral("temp")));
        !deleted.ok())
        m_prompts.warn(this, m_state.messages.SystemMSG, m_state.messages.HistoryUnavailable.arg(deleted.message()));
    // Also runs after a failed deletion, so the table shows what the store still holds.
    refresh();
}

void HistoryWindow::deleteSelected()
{
    const int entryId = currentEntryId();
    if (entryId != 0) {
        if (const HistoryStore::Result deleted = m_store.deleteOne(entryId); !deleted.ok())
            m_prompts.warn(this, m_state.messages.SystemMSG,
                           m_state.messages.HistoryUnavailable.arg(deleted.message()));
    }
    refresh();
}

void HistoryWindow::restoreLatestPrograms()
{
    // Both entries are looked up before either is restored. The standby program comes second, so
    // when both restores are tried m_last ends up with its result.
    const std::optional<int> normal = m_store.findLatest(HistoryStore::NormalProgram);
    const std::optional<int> standby = m_store.findLatest(HistoryStore::StandbyProgram);
    if (normal && restore(*normal))
        report(m_last.value());
    if (standby && restore(*standby))
        report(m_last.value());
    close();
}

void HistoryWindow::restoreLatestNormal()
{
    if (const std::optional<int> normal = m_store.findLatest(HistoryStore::NormalProgram)) {
        // The standby program is cleared only once a normal entry has been found; with none in the
        // history, the state stays untouched and the window just closes.
        program::clearProgram(m_state, ProgramSelector::Standby);
        if (restore(*normal))
            report(m_last.value());
    }
    close();
}

void HistoryWindow::restoreLatestStandby()
{
    if (const std::optional<int> standby = m_store.findLatest(HistoryStore::StandbyProgram)) {
        // The mirror case of restoreLatestNormal(): here the normal program gives way, whereas
        // restoreLatestPrograms() clears neither by itself.
        program::clearProgram(m_state, ProgramSelector::Normal);
        if (restore(*standby))
            report(m_last.value());
    }
    close();
}

} // namespace velcrest
