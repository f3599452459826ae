#include "upgrade/UpgradeDialog.h"

#include "config/IniFile.h"
#include "config/Tiaoping.h"
#include "i18n/Languages.h"
#include "link/Clock.h"
#include "link/SerialTransport.h"
#include "link/SignLink.h"
#include "state/AppState.h"
#include "upgrade/UploadTrafficWindow.h"

#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace velcrest {

// pb1, and the progress window when one is given.
class UpgradeDialog::Progress : public link::ProgressReporter {
public:
    explicit Progress(UpgradeDialog& w) : m_w(w) {}
    void setStatusText(const QString& text, const QColor& colour) override {
        if (m_w.m_outside)
            m_w.m_outside->setStatusText(text, colour);
    }
    void setHelpPanelVisible(bool visible) override {
        if (m_w.m_outside)
            m_w.m_outside->setHelpPanelVisible(visible);
    }
    void setProgress(int percent) override {
        m_w.pb1->setValue(percent);
        if (m_w.m_outside)
            m_w.m_outside->setProgress(percent);
    }

private:
    UpgradeDialog& m_w;
};

UpgradeDialog::UpgradeDialog(AppState& state, QWidget* parent)
    : QDialog(parent), m_state(state), m_progress(std::make_unique<Progress>(*this)) {
    setObjectName(QStringLiteral("frmUpgrade"));
    setWindowTitle(QStringLiteral("UpGrade"));
    auto* layout = new QVBoxLayout(this);

    Step1 = new QGroupBox(QStringLiteral("Step1"), this);
    Step1->setObjectName(QStringLiteral("Step1"));
    auto* l1 = new QVBoxLayout(Step1);
    btn1 = new QPushButton(QStringLiteral("CHECK MY CURRENT VERSION"), Step1);
    btn1->setObjectName(QStringLiteral("btn1"));
    lv1 = new QTableWidget(0, 4, Step1);
    lv1->setObjectName(QStringLiteral("lv1"));
    lv1->setHorizontalHeaderLabels({QStringLiteral("CROSS"), QStringLiteral("VERSION"), QStringLiteral("UPGRADE"),
                                    QStringLiteral("Compatibility ")});
    const int widths[] = {74, 96, 96, 76};
    for (int c = 0; c < 4; ++c)
        lv1->setColumnWidth(c, widths[c]);
    lv1->setShowGrid(true);
    lv1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lv1->setSelectionBehavior(QAbstractItemView::SelectRows);
    lv1->verticalHeader()->hide();
    l1->addWidget(btn1);
    l1->addWidget(lv1);
    layout->addWidget(Step1);

    Step2 = new QGroupBox(QStringLiteral("Step2"), this);
    Step2->setObjectName(QStringLiteral("Step2"));
    auto* l2 = new QHBoxLayout(Step2);
    btn2 = new QPushButton(QStringLiteral("UPGRADE MY VERSION "), Step2);
    btn2->setObjectName(QStringLiteral("btn2"));
    Edit1 = new QLineEdit(Step2);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setReadOnly(true);
    btn3 = new QPushButton(QStringLiteral("LOAD"), Step2);
    btn3->setObjectName(QStringLiteral("btn3"));
    l2->addWidget(btn2);
    l2->addWidget(Edit1, 1);
    l2->addWidget(btn3);
    layout->addWidget(Step2);

    pb1 = new QProgressBar(this);
    pb1->setObjectName(QStringLiteral("pb1"));
    pb1->setRange(0, 100);
    layout->addWidget(pb1);

    chooseFile = [this](const QString& folder) {
        return QFileDialog::getOpenFileName(this, windowTitle(), folder, QStringLiteral("*.cross"));
    };
    tell = [this](const QString& text) { QMessageBox::information(this, windowTitle(), text); };

    connect(btn1, &QPushButton::clicked, this, &UpgradeDialog::btn1Click);
    connect(btn2, &QPushButton::clicked, this, &UpgradeDialog::btn2Click);
    connect(btn3, &QPushButton::clicked, this, &UpgradeDialog::btn3Click);
    connect(Edit1, &QLineEdit::textChanged, this, [this](const QString& t) { btn3->setEnabled(!t.isEmpty() && !m_busy); });
    btn2->setEnabled(false);
    btn3->setEnabled(false);
}

UpgradeDialog::~UpgradeDialog() = default;

void UpgradeDialog::setLink(link::SignLink* link, link::Clock* clock) {
    m_link = link;
    m_clock = clock;
    m_upgrade.reset();
}

upgrade::DeviceUpgrade& UpgradeDialog::upgrader() {
    if (!m_upgrade) {
        if (!m_link) {
            const IniFile ini(m_state.folder.tiaopingIni());
            m_ownPort = std::make_unique<link::SerialTransport>();
            m_ownClock = std::make_unique<link::SystemClock>();
            m_ownLink = std::make_unique<link::SignLink>(*m_ownPort, *m_ownClock, m_state);
            const QString path = tiaoping::read(ini, tiaoping::kPortPath);
            m_ownLink->setPortPath(path);
            m_ownLink->setManualPort(!path.isEmpty());
            m_link = m_ownLink.get();
            m_clock = m_ownClock.get();
        }
        m_upgrade = std::make_unique<upgrade::DeviceUpgrade>(*m_link, *m_clock, m_state, m_state.folder);
        m_upgrade->setProgressReporter(m_progress.get());
        m_upgrade->setObserver(this);
    }
    upgrade::UpgradeTexts texts;
    texts.load(loadLanguage(m_state.folder, m_state.language));
    m_upgrade->setTexts(texts);
    if (m_monitor)
        m_monitor->overText = texts.UpgradeOver;
    return *m_upgrade;
}

void UpgradeDialog::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    FormShow();
}

void UpgradeDialog::FormShow() {
    if (m_busy)
        return;
    if (clearHandOver)
        clearHandOver();
    pb1->setValue(0);
    Edit1->clear();
    btn2->setEnabled(false);
    btn3->setEnabled(false);
    m_checked = false;
    upgrader().setSerials(upgrade::enrolledSerials(m_state.folder));
    fillList();
}

void UpgradeDialog::fillList() {
    const auto& rows = upgrader().rows();
    lv1->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        const QString cells[] = {rows[size_t(r)].serial, rows[size_t(r)].current, rows[size_t(r)].package,
                                 rows[size_t(r)].compatibility};
        for (int c = 0; c < 4; ++c)
            lv1->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
}

void UpgradeDialog::setBusy(bool busy) {
    m_busy = busy;
    btn1->setEnabled(!busy);
    btn2->setEnabled(!busy && m_checked);
    btn3->setEnabled(!busy && !Edit1->text().isEmpty());
}

void UpgradeDialog::btn1Click() {
    if (m_busy)
        return;
    setBusy(true);
    m_checked = upgrader().checkVersions();
    fillList();
    setBusy(false);
}

void UpgradeDialog::btn2Click() {
    if (m_busy || !chooseFile)
        return;
    const QString path = chooseFile(m_state.folder.path());
    if (path.isEmpty())
        return;
    setBusy(true);
    QString refusal;
    const bool ok = upgrader().choosePackage(path, &refusal);
    // Only an accepted package can be loaded.
    Edit1->setText(ok ? path : QString());
    fillList();
    setBusy(false);
    if (!ok && tell)
        tell(refusal);
}

void UpgradeDialog::btn3Click() {
    if (m_busy || Edit1->text().isEmpty())
        return;
    setBusy(true);
    const upgrade::UploadResult result = upgrader().upload();
    setBusy(false);
    if (tell)
        tell(result.message);
    if (result.outcome == upgrade::UploadResult::HandOver && handOver)
        handOver(result.updaterParam);
}

void UpgradeDialog::crossStarting(const QString& serial) {
    if (!m_monitor)
        return;
    if (!m_monitor->isVisible()) {
        m_monitor->placeUnder(this);
        m_monitor->show();
        activateWindow();
    }
    m_monitor->crossStarting(serial);
}

void UpgradeDialog::firmwareFrame(int frameBytes) {
    if (m_monitor)
        m_monitor->firmwareFrame(frameBytes);
}

void UpgradeDialog::animationFrame(int frameBytes) {
    if (m_monitor)
        m_monitor->animationFrame(frameBytes);
}

} // namespace velcrest
