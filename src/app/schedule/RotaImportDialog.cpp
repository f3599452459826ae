/*
 * Turns a calendar file into a list of duty periods that the user can check before taking them.
 * choose() drives the work: it asks for the file, reads it once into m_calendar, makes a first
 * selection and then shows the window modally. Each edit of the filter runs select() again on the
 * bytes already read. The outcome stays in m_selection, which feeds the list, the status line and
 * the state of the accept button, and which choose() returns at the end. The INI file supplies the
 * starting filter and gets it back only after acceptance.
 */
#include "app/schedule/RotaImportDialog.h"

#include "app/common/Prompts.h"

#include "core/config/IniFile.h"
#include "core/preview/PreviewClock.h"
#include "core/state/AppState.h"

#include <QAccessible>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace velcrest {

// The state, the prompts and the clock are kept as references, so they must outlive the window.
RotaImportDialog::RotaImportDialog(AppState& state, Prompts& prompts, const PreviewClock& time, QWidget* parent)
    : QDialog(parent), m_state(state), m_prompts(prompts), m_time(time)
{
    setObjectName(QStringLiteral("RotaImport"));
    setWindowTitle(QStringLiteral("On-duty rota"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    // Adds the label to the layout as it creates it, so the order of the calls is the order on
    // screen.
    auto label = [this, layout](const char* name, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QLatin1String(name));
        l->setWordWrap(true);
        layout->addWidget(l);
        return l;
    };
    lblFile = label("lblFile", QString());
    lblFile->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblFilter =
        label("lblFilter", QStringLiteral("The duties are the events whose title contains (empty: every event):"));
    edtFilter = new QLineEdit(this);
    edtFilter->setObjectName(QStringLiteral("edtFilter"));
    layout->addWidget(edtFilter);
    lblFilter->setBuddy(edtFilter);
    lblPeriods = label("lblPeriods", QStringLiteral("The special periods they give:"));
    lstPeriods = new QListWidget(this);
    lstPeriods->setObjectName(QStringLiteral("lstPeriods"));
    lstPeriods->setSelectionMode(QAbstractItemView::NoSelection);
    // A period's line ends with its events' titles: wrapped, never cut off.
    lstPeriods->setWordWrap(true);
    lstPeriods->setResizeMode(QListView::Adjust);
    lstPeriods->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lstPeriods->setMinimumHeight(lstPeriods->fontMetrics().height() * 5);
    layout->addWidget(lstPeriods);
    lblPeriods->setBuddy(lstPeriods);
    lstPeriods->setAccessibleName(QStringLiteral("Special periods")); // a list reads no label of its own
    lblStatus = label("lblStatus", QString());
    lblStatus->setStyleSheet(QStringLiteral("color: rgb(200, 0, 0);"));
    lblNote =
        label("lblNote", QStringLiteral("They go into the special periods window: press CONFIRM there to keep them."));

    auto* buttons = new QHBoxLayout;
    btnUse = new QPushButton(QStringLiteral("Use these periods"), this);
    btnUse->setObjectName(QStringLiteral("btnUse"));
    btnUse->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addStretch(1);
    buttons->addWidget(btnUse);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);

    connect(edtFilter, &QLineEdit::textChanged, this, &RotaImportDialog::select);
    connect(btnUse, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(640, 380);
}

// Most of the texts name the file, so m_path must be set before this is called. Ok gives an empty
// text, which select() uses to clear the status line.
QString RotaImportDialog::refusal(const rota::Selection& s) const
{
    const Messages& m = m_state.messages;
    const QString file = QDir::toNativeSeparators(m_path);
    switch (s.error()) {
    case rota::Status::Ok:
        return {};
    case rota::Status::Unreadable:
        return m.RotaUnreadable.arg(file);
    case rota::Status::NotACalendar:
        return m.RotaNotCalendar.arg(file);
    case rota::Status::NoFutureDuty:
        return m.RotaNoDuty.arg(file);
    case rota::Status::SpanTooLong:
        return m.RotaTooLong.arg(s.message());
    }
    return {};
}

// Leaves the result in m_selection even when it is a failure, because choose() tests it again
// after the window closes. The current time is asked for at each call, not kept from the moment
// the file was opened.
void RotaImportDialog::select()
{
    m_selection = rota::select(m_calendar, edtFilter->text(), m_time.localNow());
    lstPeriods->clear();
    const QLocale locale;
    // The day name and the date follow the user's locale, but the time is on the 24-hour clock:
    // eight in the evening reads 20:00.
    auto when = [&locale](const QDateTime& t) -> QString {
        return locale.toString(t.date(), QStringLiteral("ddd ")) + locale.toString(t.date(), QLocale::ShortFormat) +
               t.toString(QStringLiteral(" HH:mm"));
    };
    for (int i = 0; i < m_selection->size(); ++i) {
        const rota::Span& s = m_selection->at(i);
        // The events' titles too, so that the user sees which ones the filter keeps.
        lstPeriods->addItem(QStringLiteral("%1.  %2  →  %3   (%4)")
                                .arg(i + 1)
                                .arg(when(s.start), when(s.end), s.summaries.join(QStringLiteral(", "))));
    }
    lblStatus->setText(refusal(m_selection));
    lblStatus->setVisible(!m_selection.ok());
    // Typed into the filter, the refusal is heard there too: it says why the
    // list emptied and the button went grey.
    if (edtFilter->accessibleDescription() != lblStatus->text()) {
        // Only a changed text gets here, so a refusal that stays the same from one keystroke to
        // the next is not announced again.
        edtFilter->setAccessibleDescription(lblStatus->text());
        QAccessibleEvent said(edtFilter, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&said);
    }
    // This is the default button, so disabling it also stops Enter in the filter field from
    // accepting a failed selection.
    btnUse->setEnabled(m_selection.ok());
}

std::optional<QVector<rota::Span>> RotaImportDialog::choose(QWidget* over)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    // The location reported may be a folder that does not exist, hence the second test.
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    const QString path = m_prompts.openFile(over, folder, QStringLiteral("iCalendar (*.ics);;* (*)"));
    if (path.isEmpty())
        return std::nullopt;
    m_path = path;
    lblFile->setText(QDir::toNativeSeparators(path));
    // Read once; typing the filter selects again from what was read.
    const Result<rota::Status, QByteArray> read = rota::readFile(path);
    m_calendar = read.value();
    if (read.ok()) {
        // setText() would run select() through textChanged, but only if the text differs. With the
        // signal blocked, the explicit call runs it exactly once in both cases.
        const QSignalBlocker block(edtFilter);
        edtFilter->setText(rota::filter(IniFile(m_state.folder.tiaopingIni())));
        select();
    } else {
        // The list keeps its earlier content here, which is never seen: the test below returns
        // before exec().
        m_selection = rota::Selection::failure(rota::Status::Unreadable, read.message());
    }
    // A file that cannot be read or is no calendar at all: no filter can help.
    if (m_selection.error() == rota::Status::Unreadable || m_selection.error() == rota::Status::NotACalendar) {
        m_prompts.warn(over, m_state.messages.SystemMSG, refusal(m_selection));
        return std::nullopt;
    }
    // A calendar without a future duty, or with too long a span, still opens the window, since
    // another filter may cure it. The selection is tested again because each edit replaces it.
    if (exec() != QDialog::Accepted || !m_selection.ok())
        return std::nullopt;
    // An unchanged filter leaves the file unwritten.
    IniFile ini(m_state.folder.tiaopingIni());
    if (rota::filter(ini) != edtFilter->text()) {
        rota::setFilter(ini, edtFilter->text());
        saveSettings(ini, m_prompts, over, m_state.messages);
    }
    return m_selection.value();
}

} // namespace velcrest
