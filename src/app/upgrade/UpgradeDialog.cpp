#include "upgrade/UpgradeDialog.h"

#include "shell/Prompts.h"

#include "config/IniFile.h"
#include "config/Tiaoping.h"
#include "i18n/Languages.h"
#include "link/Clock.h"
#include "link/SignLink.h"
#include "state/AppState.h"
#include "upgrade/UploadTrafficWindow.h"

#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QCloseEvent>
#include <QTableWidget>
#include <QVBoxLayout>

namespace velcrest {

namespace {
// Cross, version, package version, compatibility.
constexpr int kColumnWidths[] = {74, 96, 96, 76};
} // namespace

// pb1, and the progress window.
class UpgradeDialog::Progress : public link::ProgressReporter {
public:
    explicit Progress(UpgradeDialog& w) : m_w(w) {}
    void report(link::ReportOutcome outcome, const QString& text) override { m_w.m_outside.report(outcome, text); }
    void setProgress(int percent) override
    {
        m_w.pb1->setValue(percent);
        m_w.m_outside.setProgress(percent);
    }

private:
    UpgradeDialog& m_w;
};

UpgradeDialog::UpgradeDialog(AppState& state, link::SignLink& link, link::Clock& clock, Prompts& prompts,
                             UploadTrafficWindow& monitor, link::ProgressReporter& progress, QWidget* parent)
    : QDialog(parent), m_state(state), m_link(link), m_clock(clock), m_prompts(prompts), m_monitor(monitor),
      m_outside(progress), m_progress(std::make_unique<Progress>(*this))
{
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
    for (int c = 0; c < 4; ++c)
        lv1->setColumnWidth(c, kColumnWidths[c]);
    lv1->horizontalHeader()->setStretchLastSection(true);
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

    auto* closing = new QHBoxLayout;
    btnClose = new QPushButton(QStringLiteral("Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    closing->addStretch();
    closing->addWidget(btnClose);
    layout->addLayout(closing);
    connect(btnClose, &QPushButton::clicked, this, &UpgradeDialog::reject);

    connect(btn1, &QPushButton::clicked, this, &UpgradeDialog::btn1Click);
    connect(btn2, &QPushButton::clicked, this, &UpgradeDialog::btn2Click);
    connect(btn3, &QPushButton::clicked, this, &UpgradeDialog::btn3Click);
    connect(Edit1, &QLineEdit::textChanged, this,
            [this](const QString& t) { btn3->setEnabled(!t.isEmpty() && !m_busy); });
    btn2->setEnabled(false);
    btn3->setEnabled(false);
}

UpgradeDialog::~UpgradeDialog() = default;

upgrade::DeviceUpgrade& UpgradeDialog::upgrader()
{
    if (!m_upgrade) {
        m_upgrade = std::make_unique<upgrade::DeviceUpgrade>(m_link, m_clock, m_state, m_state.folder);
        m_upgrade->setProgressReporter(m_progress.get());
        m_upgrade->setObserver(this);
    }
    return *m_upgrade;
}

void UpgradeDialog::prepare()
{
    // The port setting and the language may have changed since the last action.
    m_link.setPortPath(tiaoping::read(IniFile(m_state.folder.tiaopingIni()), tiaoping::kPortPath));
    upgrade::UpgradeTexts texts;
    texts.load(loadLanguage(m_state.folder, m_state.language));
    upgrader().setTexts(texts);
    m_monitor.overText = texts.UpgradeOver;
}

void UpgradeDialog::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    FormShow();
}

void UpgradeDialog::FormShow()
{
    if (m_busy)
        return;
    emit handOverCleared();
    prepare();
    pb1->setValue(0);
    Edit1->clear();
    btn2->setEnabled(false);
    btn3->setEnabled(false);
    m_checked = false;
    upgrader().setSerials(upgrade::enrolledSerials(m_state.folder));
    fillList();
}

void UpgradeDialog::fillList()
{
    const auto& rows = upgrader().rows();
    lv1->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        const QString cells[] = {rows[size_t(r)].serial, rows[size_t(r)].current, rows[size_t(r)].package,
                                 rows[size_t(r)].compatibility};
        for (int c = 0; c < 4; ++c)
            lv1->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    // The widths are a minimum: a serial number or a translated title that
    // needs more is not cut.
    for (int c = 0; c < 3; ++c) {
        lv1->resizeColumnToContents(c);
        lv1->setColumnWidth(c, qMax(kColumnWidths[c], lv1->columnWidth(c)));
    }
}

void UpgradeDialog::setBusy(bool busy)
{
    m_busy = busy;
    btn1->setEnabled(!busy);
    btn2->setEnabled(!busy && m_checked);
    btn3->setEnabled(!busy && !Edit1->text().isEmpty());
    btnClose->setEnabled(!busy);
}

void UpgradeDialog::closeEvent(QCloseEvent* e)
{
    // A cross half-way through a package must not lose its upload window.
    if (m_busy) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

void UpgradeDialog::done(int r)
{
    if (m_busy)
        return;
    QDialog::done(r);
}

void UpgradeDialog::btn1Click()
{
    if (m_busy)
        return;
    prepare();
    setBusy(true);
    m_checked = upgrader().checkVersions();
    fillList();
    setBusy(false);
}

void UpgradeDialog::btn2Click()
{
    if (m_busy)
        return;
    const QString path = m_prompts.openFile(this, m_state.folder.path(), QStringLiteral("*.cross"));
    if (path.isEmpty())
        return;
    prepare();
    setBusy(true);
    QString refusal;
    const bool ok = upgrader().choosePackage(path, &refusal);
    // Only an accepted package can be loaded.
    Edit1->setText(ok ? path : QString());
    fillList();
    setBusy(false);
    if (!ok)
        m_prompts.warn(this, windowTitle(), refusal);
}

void UpgradeDialog::btn3Click()
{
    if (m_busy || Edit1->text().isEmpty())
        return;
    prepare();
    setBusy(true);
    const upgrade::UploadResult result = upgrader().upload();
    setBusy(false);
    m_prompts.inform(this, windowTitle(), result.message);
    if (result.outcome == upgrade::UploadResult::HandOver)
        emit handOverRequested(result.updaterParam);
}

void UpgradeDialog::crossStarting(const QString& serial)
{
    if (!m_monitor.isVisible()) {
        m_monitor.placeUnder(this);
        m_monitor.show();
        activateWindow();
    }
    m_monitor.crossStarting(serial);
}

void UpgradeDialog::firmwareFrame(int frameBytes)
{
    m_monitor.firmwareFrame(frameBytes);
}

void UpgradeDialog::animationFrame(int frameBytes)
{
    m_monitor.animationFrame(frameBytes);
}

} // namespace velcrest
