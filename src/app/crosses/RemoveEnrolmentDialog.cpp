#include "crosses/RemoveEnrolmentDialog.h"

#include "config/IniFile.h"
#include "config/Tiaoping.h"
#include "state/AppState.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace velcrest {

RemoveEnrolmentDialog::RemoveEnrolmentDialog(AppState& state, QWidget* parent) : QDialog(parent), m_state(state)
{
    setObjectName(QStringLiteral("frmdel"));
    setWindowTitle(QStringLiteral("Delete"));
    auto* g = new QGridLayout(this);
    lv1 = new QListWidget(this);
    lv1->setObjectName(QStringLiteral("lv1"));
    lv1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    g->addWidget(lv1, 0, 0, 1, 2);
    Button1 = new QPushButton(QStringLiteral("Del"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    g->addWidget(Button1, 1, 0);
    // Invisible, but answers a double click: the service way to clear every cross.
    img1 = new QLabel(this);
    img1->setObjectName(QStringLiteral("img1"));
    img1->setFixedSize(16, 16);
    img1->installEventFilter(this);
    g->addWidget(img1, 1, 1, Qt::AlignRight | Qt::AlignBottom);
    resize(260, 300);
    connect(Button1, &QPushButton::clicked, this, &RemoveEnrolmentDialog::Button1Click);
}

void RemoveEnrolmentDialog::fill()
{
    lv1->clear();
    const QDir dir(m_state.folder.file(QStringLiteral("Regedit")));
    const QStringList files = dir.entryList({QStringLiteral("*.ini")}, QDir::Files, QDir::Name);
    bool fp = false;
    IniFile ini(m_state.folder.tiaopingIni());
    for (const QString& f : files) {
        const QString serial = f.left(f.size() - 4);
        lv1->addItem(serial);
        fp = fp || serial.startsWith(QLatin1String("FP"));
        tiaoping::write(ini, tiaoping::kStyle, fp ? 1 : 0);
    }
    if (!files.isEmpty())
        ini.save();
}

void RemoveEnrolmentDialog::Button1Click()
{
    const QDir dir(m_state.folder.file(QStringLiteral("Regedit")));
    for (QListWidgetItem* it : lv1->selectedItems()) {
        const QString name = it->text() + QStringLiteral(".ini");
        // Only plain names from our own listing.
        if (name.contains(u'/') || name.contains(u'\\') || name.startsWith(u'.'))
            continue;
        QFile::remove(dir.filePath(name));
    }
    fill();
}

void RemoveEnrolmentDialog::showEvent(QShowEvent* e)
{
    fill();
    QDialog::showEvent(e);
}

void RemoveEnrolmentDialog::done(int result)
{
    if (lv1->count() == 0) {
        IniFile ini(m_state.folder.tiaopingIni());
        tiaoping::write(ini, tiaoping::kCheck, 0);
        tiaoping::write(ini, tiaoping::kStyle, 0);
        ini.save();
        m_state.enrolledFlag = 0;
        m_state.defaultCrossStyle = 0;
    }
    QDialog::done(result);
}

bool RemoveEnrolmentDialog::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == img1 && e->type() == QEvent::MouseButtonDblClick) {
        emit deleteAllRequested();
        return true;
    }
    return QDialog::eventFilter(watched, e);
}

} // namespace velcrest
