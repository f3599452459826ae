#pragma once

#include "core/settings/Rota.h"

#include <QDialog>
#include <optional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace velcrest {

class AppState;
class PreviewClock;
class Prompts;

// The on-duty rota read from a calendar file: the user chooses the file, sets
// once which events are duties, and sees the periods it gives before taking them.
// Object name `RotaImport`.
class RotaImportDialog : public QDialog {
    Q_OBJECT
public:
    RotaImportDialog(AppState& state, Prompts& prompts, const PreviewClock& time, QWidget* parent = nullptr);

    // Asks for a calendar and shows its periods. The spans taken, or nothing
    // when the user cancels or the file is not a calendar (the user is told).
    // The filter is stored when the spans are taken.
    std::optional<QVector<rota::Span>> choose(QWidget* over);

private:
    // Reads the calendar again with the filter as it stands.
    void select();
    QString refusal(const rota::Selection& s) const;

    AppState& m_state;
    Prompts& m_prompts;
    const PreviewClock& m_time;
    QString m_path;
    QByteArray m_calendar; // the file as read when chosen
    rota::Selection m_selection;

    QLabel* lblFile;
    QLabel* lblFilter;
    QLineEdit* edtFilter;
    QLabel* lblPeriods;
    QListWidget* lstPeriods;
    QLabel* lblStatus;
    QLabel* lblNote;
    QPushButton* btnUse;
    QPushButton* btnCancel;
};

} // namespace velcrest
