/*
 * Leads a device upgrade through three gated actions: reading the crosses' versions, choosing a
 * package and uploading it. The window does no link work of its own; it calls the upgrade object,
 * copies its rows into the table, and gets progress and frame notices back through Progress and
 * the observer methods, which forward them to the progress window and the traffic monitor. Two
 * flags steer the buttons: m_checked opens the package step, and m_busy locks the window while an
 * operation runs. Showing the window starts over unless an operation is running, and an upload
 * that ends in a hand-off is announced by a signal.
 */
#include "app/upgrade/UpgradeDialog.h"

#include "app/common/Prompts.h"

#include "core/config/IniFile.h"
#include "core/config/Tiaoping.h"
#include "core/i18n/Languages.h"
#include "core/link/Clock.h"
#include "core/link/SignLink.h"
#include "core/state/AppState.h"
#include "app/upgrade/UploadTrafficWindow.h"

#include <QAccessible>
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
    // Keeps just a reference, so it can be made while the window is still being constructed; the
    // progress bar has to exist by the first setProgress call.
    explicit Progress(UpgradeDialog& w) : m_w(w) {}
    void report(link::ReportOutcome outcome, const QString& text) override { m_w.m_outside.report(outcome, text); }
    void setProgress(int percent) override
    {
        m_w.uploadProgress->setValue(percent);
        m_w.m_outside.setProgress(percent);
    }

private:
    UpgradeDialog& m_w;
};

UpgradeDialog::UpgradeDialog(AppState& state, link::SignLink& link, upgrade::DeviceUpgrade& upgrade, Prompts& prompts,
                             UploadTrafficWindow& monitor, link::ProgressReporter& progress, QWidget* parent)
    : QDialog(parent), m_state(state), m_link(link), m_prompts(prompts), m_monitor(monitor), m_outside(progress),
      m_progress(std::make_unique<Progress>(*this)), m_upgrade(upgrade)
{
    m_upgrade.setProgressReporter(m_progress.get());
    // From here the upgrade object calls back into this window: percentages through m_progress,
    // crosses and frames through the privately inherited observer methods.
    m_upgrade.setObserver(this);
    setObjectName(QStringLiteral("frmUpgrade"));
    setWindowTitle(QStringLiteral("UpGrade"));
    auto* layout = new QVBoxLayout(this);

    versionStep = new QGroupBox(QStringLiteral("Step1"), this);
    versionStep->setObjectName(QStringLiteral("Step1"));
    auto* l1 = new QVBoxLayout(versionStep);
    checkVersionButton = new QPushButton(QStringLiteral("CHECK MY CURRENT VERSION"), versionStep);
    checkVersionButton->setObjectName(QStringLiteral("btn1"));
    versionTable = new QTableWidget(0, 4, versionStep);
    versionTable->setObjectName(QStringLiteral("lv1"));
    versionTable->setHorizontalHeaderLabels({QStringLiteral("CROSS"), QStringLiteral("VERSION"),
                                             QStringLiteral("UPGRADE"), QStringLiteral("Compatibility ")});
    for (int c = 0; c < 4; ++c)
        versionTable->setColumnWidth(c, kColumnWidths[c]);
    // The last column takes the leftover width, so fillList leaves it out when it fits the
    // columns.
    versionTable->horizontalHeader()->setStretchLastSection(true);
    versionTable->setShowGrid(true);
    versionTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    versionTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    versionTable->verticalHeader()->hide();
    versionTable->setAccessibleName(QStringLiteral("Versions of the crosses"));
    // The arrows move through the crosses; Tab goes on to the next step.
    versionTable->setTabKeyNavigation(false);
    l1->addWidget(checkVersionButton);
    l1->addWidget(versionTable);
    layout->addWidget(versionStep);

    packageStep = new QGroupBox(QStringLiteral("Step2"), this);
    packageStep->setObjectName(QStringLiteral("Step2"));
    auto* l2 = new QHBoxLayout(packageStep);
    choosePackageButton = new QPushButton(QStringLiteral("UPGRADE MY VERSION "), packageStep);
    choosePackageButton->setObjectName(QStringLiteral("btn2"));
    packageEdit = new QLineEdit(packageStep);
    packageEdit->setObjectName(QStringLiteral("Edit1"));
    packageEdit->setReadOnly(true);
    uploadButton = new QPushButton(QStringLiteral("LOAD"), packageStep);
    uploadButton->setObjectName(QStringLiteral("btn3"));
    l2->addWidget(choosePackageButton);
    l2->addWidget(packageEdit, 1);
    l2->addWidget(uploadButton);
    layout->addWidget(packageStep);

    uploadProgress = new QProgressBar(this);
    uploadProgress->setObjectName(QStringLiteral("pb1"));
    uploadProgress->setRange(0, 100);
    layout->addWidget(uploadProgress);

    auto* closing = new QHBoxLayout;
    btnClose = new QPushButton(QStringLiteral("Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    // Enter closes the window, as in any other; each step has its own button.
    btnClose->setDefault(true);
    closing->addStretch();
    closing->addWidget(btnClose);
    layout->addLayout(closing);
    connect(btnClose, &QPushButton::clicked, this, &UpgradeDialog::reject);

    connect(checkVersionButton, &QPushButton::clicked, this, &UpgradeDialog::onCheckVersionClicked);
    connect(choosePackageButton, &QPushButton::clicked, this, &UpgradeDialog::onChoosePackageClicked);
    connect(uploadButton, &QPushButton::clicked, this, &UpgradeDialog::onUploadClicked);
    // setText during a package choice fires this too; the m_busy test keeps the button off until
    // setBusy(false) decides.
    connect(packageEdit, &QLineEdit::textChanged, this,
            [this](const QString& t) { uploadButton->setEnabled(!t.isEmpty() && !m_busy); });
    choosePackageButton->setEnabled(false);
    uploadButton->setEnabled(false);
}

// Defined here because unique_ptr must see the complete Progress class to delete it, and the
// header only declares that class.
UpgradeDialog::~UpgradeDialog() = default;

void UpgradeDialog::prepare()
{
    // The port setting and the language may have changed since the last action.
    m_link.setPortPath(tiaoping::read(IniFile(m_state.folder.tiaopingIni()), tiaoping::kPortPath));
    upgrade::UpgradeTexts texts;
    texts.load(loadLanguage(m_state.folder, m_state.language));
    m_upgrade.setTexts(texts);
    m_monitor.setOverText(texts.UpgradeOver);
}

void UpgradeDialog::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    resetForNewUpgrade();
}

void UpgradeDialog::resetForNewUpgrade()
{
    // Shown again during an operation, the window keeps the rows, the bar and the package path
    // that belong to it.
    if (m_busy)
        return;
    emit handOverCleared();
    prepare();
    uploadProgress->setValue(0);
    packageEdit->clear();
    choosePackageButton->setEnabled(false);
    uploadButton->setEnabled(false);
    // A new round needs a new version check: while this is false, setBusy(false) leaves the
    // package button off.
    m_checked = false;
    // The serials go in before fillList, which draws whatever rows the upgrade object holds.
    m_upgrade.setSerials(upgrade::enrolledSerials(m_state.folder));
    fillList();
}

void UpgradeDialog::fillList()
{
    const auto& rows = m_upgrade.rows();
    versionTable->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        const QString cells[] = {rows[size_t(r)].serial, rows[size_t(r)].current, rows[size_t(r)].package,
                                 upgrade::compatibilityText(rows[size_t(r)].compatibility)};
        // setItem hands the new item to the table, which deletes the one it replaces, so refilling
        // does not pile up items.
        for (int c = 0; c < 4; ++c)
            versionTable->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    // The widths are a minimum: a serial number or a translated title that
    // needs more is not cut.
    for (int c = 0; c < 3; ++c) {
        // Fit to the contents first, then raise to the minimum: in the first column, contents of
        // 60 give max(74, 60) = 74, and contents of 110 give 110.
        versionTable->resizeColumnToContents(c);
        versionTable->setColumnWidth(c, qMax(kColumnWidths[c], versionTable->columnWidth(c)));
    }
}

// Locks or releases the window around an operation. Releasing works out each button from the
// current state, so m_checked and the package path must be final before setBusy(false): after a
// failed check the package button stays off, and with an empty path the upload button does.
void UpgradeDialog::setBusy(bool busy)
{
    m_busy = busy;
    checkVersionButton->setEnabled(!busy);
    choosePackageButton->setEnabled(!busy && m_checked);
    uploadButton->setEnabled(!busy && !packageEdit->text().isEmpty());
    btnClose->setEnabled(!busy);
}

void UpgradeDialog::closeEvent(QCloseEvent* e)
{
    // A cross half-way through a package must not lose its upload window.
    if (m_busy) {
        // Ignoring the event leaves the window open, and close() returns false to its caller.
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

void UpgradeDialog::done(int r)
{
    // reject() and accept() both end here, so this one test covers Escape and the Close button;
    // the base class does the hiding.
    if (m_busy)
        return;
    QDialog::done(r);
}

void UpgradeDialog::onCheckVersionClicked()
{
    if (m_busy)
        return;
    prepare();
    setBusy(true);
    // The result is stored before setBusy(false) reads it to decide on the package button.
    m_checked = m_upgrade.checkVersions();
    fillList();
    setBusy(false);
}

void UpgradeDialog::onChoosePackageClicked()
{
    if (m_busy)
        return;
    // The file dialog comes before prepare and setBusy, so cancelling it changes nothing here: a
    // package chosen earlier stays in the edit.
    const QString path = m_prompts.openFile(this, m_state.folder.path(), QStringLiteral("*.cross"));
    if (path.isEmpty())
        return;
    prepare();
    setBusy(true);
    const Result<upgrade::PackageStatus> chosen = m_upgrade.choosePackage(path);
    // Only an accepted package can be loaded.
    packageEdit->setText(chosen.ok() ? path : QString());
    // The rows are redrawn for a refused package as well, so the table matches what the upgrade
    // object holds now.
    fillList();
    setBusy(false);
    if (!chosen.ok())
        m_prompts.warn(this, windowTitle(), chosen.message());
}

void UpgradeDialog::onUploadClicked()
{
    if (m_busy || packageEdit->text().isEmpty())
        return;
    prepare();
    setBusy(true);
    const upgrade::UploadResult result = m_upgrade.upload();
    // Released before the rest: a disabled Close button could not take the focus below, and done()
    // would refuse to close the window for a receiver of the hand-off signal.
    setBusy(false);
    // The end is heard where the keyboard is: on Close, with the outcome as the window's description.
    setAccessibleDescription(result.message());
    btnClose->setFocus(Qt::OtherFocusReason);
    QAccessibleEvent said(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&said);
    m_prompts.inform(this, windowTitle(), result.message());
    // Each file once, after the upgrade's own word.
    for (const QString& file : result->unsavedFiles)
        m_prompts.warn(this, m_state.messages.SystemMSG, m_state.messages.FileWriteError.arg(file));
    if (result.error() == upgrade::UploadStatus::HandOver)
        emit handOverRequested(result->updaterParam);
}

// A monitor that has been closed is opened again under this window, and activateWindow brings the
// keyboard back from it. As the monitor is visible by then, its own crossStarting returns without
// placing it a second time.
void UpgradeDialog::crossStarting(const QString& serial)
{
    if (!m_monitor.isVisible()) {
        m_monitor.placeUnder(this);
        m_monitor.show();
        activateWindow();
    }
    m_monitor.crossStarting(serial);
}

// Passed on whether or not the monitor is visible, so its log also counts frames sent while it is
// closed.
void UpgradeDialog::firmwareFrame(int frameBytes)
{
    m_monitor.firmwareFrame(frameBytes);
}

void UpgradeDialog::animationFrame(int frameBytes)
{
    m_monitor.animationFrame(frameBytes);
}

} // namespace velcrest
