/*
 * Lists the enrolment files by name, deletes the selected ones and keeps the settings in
 * tiaoping.ini in line with what is left. The list is rebuilt from the directory at each showing
 * and after each deletion. Closing the window with an empty list resets the settings and makes the
 * state forget its enrolment. The double-click spot deletes nothing itself, it emits a signal.
 */
#include "app/crosses/RemoveEnrolmentDialog.h"

#include "app/common/Prompts.h"

#include "core/config/IniFile.h"
#include "core/config/Tiaoping.h"
#include "core/state/AppState.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace velcrest {

RemoveEnrolmentDialog::RemoveEnrolmentDialog(AppState& state, Prompts& prompts, QWidget* parent)
    : QDialog(parent), m_state(state), m_prompts(prompts)
{
    setObjectName(QStringLiteral("frmdel"));
    setWindowTitle(QStringLiteral("Delete"));
    auto* g = new QGridLayout(this);
    crossList = new QListWidget(this);
    crossList->setObjectName(QStringLiteral("lv1"));
    crossList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    crossList->setAccessibleName(QStringLiteral("Enrolled crosses"));
    g->addWidget(crossList, 0, 0, 1, 2);
    deleteButton = new QPushButton(QStringLiteral("Del"), this);
    deleteButton->setObjectName(QStringLiteral("Button1"));
    g->addWidget(deleteButton, 1, 0);
    // Invisible, but answers a double click: the service way to clear every cross.
    deleteAllSpot = new QLabel(this);
    deleteAllSpot->setObjectName(QStringLiteral("img1"));
    deleteAllSpot->setFixedSize(16, 16);
    // QLabel has no double-click signal, so eventFilter() watches its events instead.
    deleteAllSpot->installEventFilter(this);
    g->addWidget(deleteAllSpot, 1, 1, Qt::AlignRight | Qt::AlignBottom);
    resize(260, 300);
    connect(deleteButton, &QPushButton::clicked, this, &RemoveEnrolmentDialog::onDeleteClicked);
}

void RemoveEnrolmentDialog::fill()
{
    crossList->clear();
    const QDir dir(m_state.folder.file(QStringLiteral("Regedit")));
    const QStringList files = dir.entryList({QStringLiteral("*.ini")}, QDir::Files, QDir::Name);
    bool fp = false;
    IniFile ini(m_state.folder.tiaopingIni());
    for (const QString& f : files) {
        // Cuts the four characters of ".ini": "FP012.ini" is listed as "FP012". onDeleteClicked()
        // puts the extension back.
        const QString serial = f.left(f.size() - 4);
        crossList->addItem(serial);
        // Once true, the flag stays true. For A1, FP2 and Z3 the style is written as 0, 1 and 1,
        // so the last write tells whether some name starts with "FP".
        fp = fp || serial.startsWith(QLatin1String("FP"));
        tiaoping::write(ini, tiaoping::kStyle, fp ? 1 : 0);
    }
    // Without files the loop wrote nothing, so there is nothing to save; done() resets the style
    // for an empty list.
    if (!files.isEmpty())
        saveSettings(ini, m_prompts, this, m_state.messages);
}

void RemoveEnrolmentDialog::onDeleteClicked()
{
    const QDir dir(m_state.folder.file(QStringLiteral("Regedit")));
    for (QListWidgetItem* it : crossList->selectedItems()) {
        const QString name = it->text() + QStringLiteral(".ini");
        // Only plain names from our own listing.
        if (name.contains(u'/') || name.contains(u'\\') || name.startsWith(u'.'))
            continue;
        QFile::remove(dir.filePath(name));
    }
    // Reading the directory again, rather than dropping the rows, keeps a file that could not be
    // removed in the list.
    fill();
}

void RemoveEnrolmentDialog::showEvent(QShowEvent* e)
{
    fill();
    QDialog::showEvent(e);
}

// OK, Escape and the window's close button all end here, since QDialog's accept() and reject()
// both call done(). The test looks at the list as last filled, not at the directory.
void RemoveEnrolmentDialog::done(int result)
{
    if (crossList->count() == 0) {
        IniFile ini(m_state.folder.tiaopingIni());
        tiaoping::write(ini, tiaoping::kCheck, 0);
        tiaoping::write(ini, tiaoping::kStyle, 0);
        saveSettings(ini, m_prompts, this, m_state.messages);
        m_state.crosses.forgetEnrolment();
    }
    QDialog::done(result);
}

void RemoveEnrolmentDialog::keyPressEvent(QKeyEvent* e)
{
    // Delete, the window's one button, would take Enter as its default: Enter
    // in the list would then delete the selected crosses unasked. Enter closes
    // the window; only the button itself deletes.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && focusWidget() != deleteButton) {
        accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool RemoveEnrolmentDialog::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == deleteAllSpot && e->type() == QEvent::MouseButtonDblClick) {
        emit deleteAllRequested();
        return true;
    }
    return QDialog::eventFilter(watched, e);
}

} // namespace velcrest
