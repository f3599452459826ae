#pragma once

#include "history/HistoryRestore.h"

#include <QDialog>
#include <functional>

class QPushButton;
class QTableWidget;
class QToolButton;

namespace velcrest {

class AppState;
class HistoryStore;

// The list of every send, newest first; an entry can be restored and sent
// again, one entry or the whole history deleted.
class HistoryWindow : public QDialog {
    Q_OBJECT
public:
    HistoryWindow(AppState& state, HistoryStore& store, QWidget* parent = nullptr);

    void FormShow();
    // Restores the current row and starts the send of its kind.
    void RestoreAndSend();
    // Asks first: the history and its saved programs cannot come back.
    void DeleteAll();
    void DeleteOne();
    // Driven by other processes: the latest normal and standby programs.
    void CurrentProgram();
    void CurrentNormalProgram();
    void CurrentSpecialProgram();

    // Starts the send of a restored kind (0 clock, 1 brightness, 2 hours,
    // 4 normal program, 5 standby program); set by whoever owns the sends.
    std::function<void(int kind)> startSend;
    // A restored entry is in the state (same kinds): the windows show it.
    std::function<void(int kind)> restored;
    // Asks a yes/no question; tests answer it.
    std::function<bool(const QString&)> ask;
    // Tells the user something went wrong.
    std::function<void(const QString&)> tell;

    const RestoreResult& openHistory() const { return m_last; }
    bool openFlog = false;

    QTableWidget* DBGrid1;
    QToolButton* btnRestore;
    QToolButton* btnDeleteAll;
    QPushButton* Delete;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void refresh();
    int currentBianhao() const;
    bool restore(int bianhao);
    void report(const RestoreResult& r);
    AppState& m_state;
    HistoryStore& m_store;
    RestoreResult m_last;
};

} // namespace velcrest
