#pragma once

#include "core/history/HistoryRestore.h"
#include "core/state/Selectors.h"

#include <QDialog>
#include <QStringList>

class QPushButton;
class QTableWidget;
class QToolButton;

namespace velcrest {

class AppState;
class Prompts;
class HistoryStore;

// The list of every send, newest first; an entry can be restored and sent
// again, one entry or the whole history deleted.
// Form `TfrmHistory` (object name `frmHistory`).
class HistoryWindow : public QDialog {
    Q_OBJECT
public:
    HistoryWindow(AppState& state, HistoryStore& store, Prompts& prompts, QWidget* parent = nullptr);

    void reloadEntries();
    // Restores the current row and starts the send of its kind.
    void restoreAndSend();
    // Asks first: the history and its saved programs cannot come back.
    void deleteAll();
    void deleteSelected();
    // Driven by other processes: the latest normal and standby programs.
    void restoreLatestPrograms();
    void restoreLatestNormal();
    void restoreLatestStandby();

    // The name of each kind of send in the current language (the window
    // captions and menu entries that start them), indexed by kind; a kind
    // without one shows the name stored with its entries.
    void setKindNames(const QStringList& names) { m_kindNames = names; }

    // A send was recorded: an open window lists it at once.
    void entriesChanged();
    // An open window's column titles and results follow a new language.
    void languageChanged();

    const RestoredEntry& openHistory() const { return m_last.value(); }

signals:
    // A restored entry is in the state: the windows show it (kinds of HistoryStore).
    void restored(HistoryStore::Kind kind);
    // Restore and send: the send of the restored kind is wanted.
    void sendRequested(HistoryStore::Kind kind);
    // The entry's hours (Normal) or special periods (Standby) could not be read:
    // the current ones stay.
    void scheduleUnreadable(ProgramSelector selector);

protected:
    void showEvent(QShowEvent* e) override;

private:
    void refresh();
    int currentEntryId() const;
    [[nodiscard]] bool restore(int entryId);
    void report(const RestoredEntry& r);
    QString resultText(const HistoryStore::Row& row) const;

    QTableWidget* entryTable; // DBGrid1
    QToolButton* btnRestore;
    QToolButton* btnDeleteAll;
    QPushButton* Delete;

    AppState& m_state;
    HistoryStore& m_store;
    Prompts& m_prompts;
    RestoreResult m_last = RestoreResult::failure(RestoreStatus::NotFound);
    QStringList m_kindNames;
};

} // namespace velcrest
