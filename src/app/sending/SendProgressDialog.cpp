#include "app/sending/SendProgressDialog.h"

#include "app/common/ReportColours.h"
#include "app/widgets/LinkLabel.h"

#include "core/shell/Shell.h"

#include "core/config/IniFile.h"
#include "core/config/Tiaoping.h"
#include "core/state/AppState.h"

#include <QAccessible>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace velcrest {

namespace {
// The help texts, line by line, in the order of the panels.
const char* const kHelp[4][4] = {
    {"Vérifier que la croix est sous tension (allumée) ", "Déplacer l'antenne en direction de la croix et réessayer",
     "", "Si le problème persiste, l'émetteur peut être défectueux, nous écrire: "},
    {"Check that the cross is energized (on)", "Move the antenna in the direction of the cross and try again", "",
     "If the problem persists, the transmitter may be defective, we write: "},
    {"Controleer of het kruis onder spanning staat (aan).", "Richt de antenne op het kruis en probeer het opnieuw.", "",
     "Blijft het probleem bestaan, dan is de zender misschien defect. Schrijf ons: "},
    {"Verificate che la croce sia alimentata (accesa).", "Spostate l'antenna in direzione della croce e riprovate.", "",
     "Se il problema persiste, l'emettitore potrebbe essere difettoso. Scriveteci: "},
};
const char* const kPanelLanguage[4] = {"FRANCAIS", "ENGLISH", "NEDERLANDS", "ITALIANO"};

// Wide enough for a step's name and outcome side by side, narrow enough for
// the smallest screens the pharmacies use; the texts wrap within it.
constexpr int kWidth = 480;
constexpr int kScreenMargin = 40;
constexpr int kStepRows = 9; // a full send to one cross, before the list scrolls

// Green when the step went through, grey when the user stopped it, else red.
QColor stepColour(const link::StepOutcome& o)
{
    if (o.ok())
        return reportcolours::kSuccess;
    return o.status == link::LinkStatus::Cancelled ? reportcolours::kNeutral : reportcolours::kFailure;
}

QLabel* wrapping(QLabel* label)
{
    label->setWordWrap(true);
    return label;
}
} // namespace

SendProgressDialog::SendProgressDialog(AppState& state, QWidget* parent) : QDialog(parent), m_state(state)
{
    setObjectName(QStringLiteral("formerror"));
    setWindowTitle(QStringLiteral("Information"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);
    // The width is fixed and the height follows the wrapped texts (fitHeight).
    const QScreen* shown = screen();
    setFixedWidth(shown ? qMin(kWidth, shown->availableGeometry().width() - kScreenMargin) : kWidth);

    // In this order: the tab order follows it.
    buildStatus(layout);
    buildProgressRow(layout);
    buildStepLine(layout);
    buildStepList(layout);
    buildHelpPanel(layout);
    buildButtons(layout);
    connect(okButton, &QPushButton::clicked, this, &SendProgressDialog::onOkClicked);
    connect(btnStop, &QPushButton::clicked, this, &SendProgressDialog::requestStop);
    fitHeight();
}

void SendProgressDialog::buildStatus(QVBoxLayout* layout)
{
    statusLabel = wrapping(new QLabel(QString::fromUtf8("通信中……"), this));
    statusLabel->setObjectName(QStringLiteral("Label1"));
    statusLabel->setAlignment(Qt::AlignCenter);
    QFont f = statusLabel->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 2);
    statusLabel->setFont(f);
    layout->addWidget(statusLabel);
}

// Stop beside the bar: nothing above them changes while a send runs, so
// Stop stays where the pointer is while the steps' rows come below.
void SendProgressDialog::buildProgressRow(QVBoxLayout* layout)
{
    auto* bar = new QHBoxLayout;
    progressBar = new QProgressBar(this);
    progressBar->setObjectName(QStringLiteral("ProgressBar1"));
    progressBar->setRange(0, 100);
    progressBar->setValue(0);
    bar->addWidget(progressBar, 1);
    btnStop = new QPushButton(QStringLiteral("Stop"), this);
    btnStop->setObjectName(QStringLiteral("btnStop"));
    btnStop->hide();
    bar->addWidget(btnStop);
    layout->addLayout(bar);
}

void SendProgressDialog::buildStepLine(QVBoxLayout* layout)
{
    lblStep = wrapping(new QLabel(this));
    lblStep->setObjectName(QStringLiteral("lblStep"));
    lblStep->setAlignment(Qt::AlignCenter);
    lblStep->setTextFormat(Qt::PlainText);
    lblStep->hide();
    layout->addWidget(lblStep);
}

void SendProgressDialog::buildStepList(QVBoxLayout* layout)
{
    tvSteps = new QTreeWidget(this);
    tvSteps->setObjectName(QStringLiteral("tvSteps"));
    tvSteps->setColumnCount(2);
    tvSteps->setHeaderHidden(true);
    tvSteps->setRootIsDecorated(false);
    tvSteps->setSelectionMode(QAbstractItemView::NoSelection);
    // Tab reaches the steps and the arrows walk them: the outcome of each is read aloud.
    tvSteps->setFocusPolicy(Qt::StrongFocus);
    tvSteps->setAccessibleName(QStringLiteral("Steps of the send"));
    tvSteps->setTextElideMode(Qt::ElideRight);
    tvSteps->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tvSteps->header()->setStretchLastSection(true);
    // The steps' names in one column, their outcomes aligned in the other.
    tvSteps->setColumnWidth(0, width() / 2);
    tvSteps->hide();
    layout->addWidget(tvSteps);
}

void SendProgressDialog::buildHelpPanel(QVBoxLayout* layout)
{
    helpPanel = new QWidget(this);
    helpPanel->setObjectName(QStringLiteral("Panel1"));
    auto* help = new QVBoxLayout(helpPanel);
    help->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < 4; ++i)
        help->addWidget(buildLanguagePanel(i));
    layout->addWidget(helpPanel);
    helpPanel->hide();
}

QWidget* SendProgressDialog::buildLanguagePanel(int language)
{
    auto* panel = new QWidget(helpPanel);
    panel->setObjectName(QStringLiteral("Panel%1").arg(language + 2));
    auto* l = new QVBoxLayout(panel);
    for (int line = 0; line < 4 && kHelp[language][line]; ++line) {
        auto* text = wrapping(new QLabel(QString::fromUtf8(kHelp[language][line]), panel));
        text->setObjectName(QStringLiteral("lblHelp%1_%2").arg(language + 1).arg(line + 1));
        l->addWidget(text);
    }
    auto* link = new LinkLabel(QString(), panel);
    link->setObjectName(QStringLiteral("lblSupport%1").arg(language + 1));
    link->setOpenExternalLinks(true);
    l->addWidget(link);
    lblSupport[size_t(language)] = link;
    languagePanel[size_t(language)] = panel;
    return panel;
}

void SendProgressDialog::buildButtons(QVBoxLayout* layout)
{
    auto* buttons = new QHBoxLayout;
    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setObjectName(QStringLiteral("Button1"));
    // Enter closes the window once the send allows it; Stop comes first in the
    // window and would otherwise take Enter, even hidden.
    okButton->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addStretch();
    layout->addLayout(buttons);
}

QString SendProgressDialog::waitingText() const
{
    return m_state.messages.Sending.isEmpty() ? kWaiting : m_state.messages.Sending;
}

void SendProgressDialog::fitHeight()
{
    layout()->activate();
    int h = layout()->totalHeightForWidth(width());
    if (h <= 0)
        h = layout()->totalSizeHint().height();
    // Rows come and go while the window is shown: it keeps its top-left
    // corner, so that Stop stays under the pointer. The screen placement
    // moves a window that grew past the screen's edge just back onto it.
    setFixedHeight(h);
}

void SendProgressDialog::resetPanels()
{
    okButton->setEnabled(m_state.windows.progressClosePermission);
    helpPanel->hide();
    showLanguagePanel();
    fitHeight();
}

void SendProgressDialog::showLanguagePanel()
{
    const IniFile ini(m_state.folder.tiaopingIni());
    const QString language = tiaoping::read(ini, tiaoping::kLanguage);
    for (int i = 0; i < 4; ++i) {
        if (language == QLatin1String(kPanelLanguage[i])) {
            for (int j = 0; j < 4; ++j)
                languagePanel[size_t(j)]->setVisible(j == i);
            break;
        }
    }
    const shell::SupportLink link = shell::supportLink(m_state.folder, m_state.messages.GuideLink);
    for (LinkLabel* l : lblSupport) {
        l->setHtml(link.html());
        l->setVisible(!link.isEmpty());
    }
    // A line that announces the address says nothing without one.
    for (QLabel* l : helpPanel->findChildren<QLabel*>()) {
        if (l->objectName().startsWith(QLatin1String("lblHelp")))
            l->setVisible(link.isEmpty() ? !l->text().trimmed().endsWith(u':') : true);
    }
}

void SendProgressDialog::sayStop()
{
    const Messages& m = m_state.messages;
    if (!m.SendStop.isEmpty())
        btnStop->setText(m.SendStop);
    btnStop->setToolTip(m.SendStopHint);
}

void SendProgressDialog::setStoppable(bool stoppable)
{
    sayStop();
    btnStop->setEnabled(stoppable);
    btnStop->setVisible(stoppable);
}

void SendProgressDialog::requestStop()
{
    if (!btnStop->isEnabled())
        return;
    // Said at once: the attempt under way may still take a few seconds.
    btnStop->setEnabled(false);
    if (!m_state.messages.SendStopping.isEmpty())
        setStatusText(m_state.messages.SendStopping, reportcolours::kNeutral);
    emit stopRequested();
}

void SendProgressDialog::languageChanged()
{
    sayStop();
    if (!isVisible() || m_status.isEmpty())
        return;
    const QString status = m_statusKey.isEmpty() ? QString() : m_state.messages.byKey(m_statusKey);
    setStatusText(status.isEmpty() ? m_status : status, m_statusColour);
    showLanguagePanel();
    tvSteps->clear();
    for (const link::StepOutcome& o : m_outcomes)
        addStepRow(o);
    fitHeight();
}

void SendProgressDialog::showEvent(QShowEvent* e)
{
    resetPanels();
    QDialog::showEvent(e);
}

void SendProgressDialog::onOkClicked()
{
    close();
}

void SendProgressDialog::closeEvent(QCloseEvent* e)
{
    if (!m_state.windows.progressClosePermission) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e); // through done(), which takes the permission back
}

void SendProgressDialog::done(int r)
{
    // Escape and accept/reject go the same way as the close box.
    if (!m_state.windows.progressClosePermission)
        return;
    m_state.windows.allowProgressClose(false);
    QDialog::done(r);
}

void SendProgressDialog::setStatusText(const QString& text, const QColor& colour)
{
    m_status = text;
    m_statusKey = m_state.messages.keyOf(text);
    m_statusColour = colour;
    statusLabel->setText(text);
    statusLabel->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name()));
    // The headline is what a screen reader says of the window.
    setAccessibleDescription(text);
    fitHeight();
}

void SendProgressDialog::setHelpPanelVisible(bool visible)
{
    helpPanel->setVisible(visible);
    fitHeight();
}

void SendProgressDialog::setProgress(int percent)
{
    progressBar->setValue(qBound(0, percent, 100));
}

void SendProgressDialog::showProgress()
{
    // Over a modal window (the port settings) the progress window must be modal
    // too, or its OK could not be clicked until that window closed.
    QWidget* modal = QApplication::activeModalWidget();
    const Qt::WindowModality wanted = modal && modal != this ? Qt::ApplicationModal : Qt::NonModal;
    if (isVisible() && windowModality() != wanted)
        hide();
    setWindowModality(wanted);
    // A new send: the previous one's steps go; the send says whether it can be stopped.
    btnStop->hide();
    lblStep->clear();
    lblStep->hide();
    tvSteps->clear();
    tvSteps->hide();
    m_outcomes.clear();
    fitHeight();
    if (!isVisible())
        show();
    raise();
}

void SendProgressDialog::setOkEnabled(bool enabled)
{
    okButton->setEnabled(enabled);
}

void SendProgressDialog::report(link::ReportOutcome outcome, const QString& text)
{
    setStatusText(text, reportcolours::of(outcome));
    // The help says what to check on a cross that kept silent; it stays up
    // until the next exchange begins.
    if (outcome == link::ReportOutcome::Unanswered)
        setHelpPanelVisible(true);
}

void SendProgressDialog::started(const QString& text, bool dismissable)
{
    showProgress();
    if (!text.isEmpty())
        setStatusText(text, reportcolours::kNeutral);
    setHelpPanelVisible(false);
    setProgress(0);
    setOkEnabled(dismissable);
}

void SendProgressDialog::ended()
{
    setOkEnabled(true);
    if (!isVisible())
        return;
    // The end is heard where the keyboard is: on OK, with the outcome said.
    okButton->setFocus(Qt::OtherFocusReason);
    QAccessibleEvent described(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&described);
    QAccessibleEvent alert(statusLabel, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

QString SendProgressDialog::stepName(link::SendStep step) const
{
    const Messages& m = m_state.messages;
    switch (step) {
    case link::SendStep::Master:
        return m.SendStepMaster;
    case link::SendStep::Clock:
        return m.SendStepClock;
    case link::SendStep::Brightness:
        return m.SendStepBrightness;
    case link::SendStep::OpeningHours:
        // The standby program's hours are its special periods.
        return isStandby(m_state.programs.selector) ? m.SendStepPeriods : m.SendStepHours;
    case link::SendStep::StopTime:
        return m.SendStepStopTime;
    case link::SendStep::StartTime:
        return m.SendStepStartTime;
    case link::SendStep::Items:
        return m.SendStepItems;
    case link::SendStep::StartDisplay:
        return m.SendStepStartDisplay;
    case link::SendStep::History:
        break;
    }
    return {};
}

QString SendProgressDialog::outcomeText(const link::StepOutcome& o) const
{
    const Messages& m = m_state.messages;
    switch (o.status) {
    case link::LinkStatus::Ok:
        // Nothing answers the start of the show: it went out, no more is known.
        return o.step == link::SendStep::StartDisplay ? m.StepSent : m.StepConfirmed;
    case link::LinkStatus::Timeout:
        return m.StepNoAnswer;
    case link::LinkStatus::NoPort:
        return m.StepNoTransmitter;
    case link::LinkStatus::Io:
        return m.StepTransmitterLost;
    case link::LinkStatus::Protocol:
        if (o.refusedPicture > 0 && !m.StepPictureRefused.isEmpty())
            return m.StepPictureRefused.arg(o.refusedPicture);
        break;
    case link::LinkStatus::Cancelled:
        // Stopped by the user: the step under way, or one never begun.
        return o.started ? m.StepStopped : m.StepNotSent;
    }
    return m.StepFailed;
}

void SendProgressDialog::positionChanged(const link::SendPosition& where)
{
    const Messages& m = m_state.messages;
    QStringList lines;
    if (!where.serial.isEmpty()) {
        QString cross = m.SendCross.isEmpty() ? where.serial : m.SendCross.arg(where.serial);
        if (where.crosses > 1)
            cross += QStringLiteral(" (%1/%2)").arg(where.cross).arg(where.crosses);
        lines << cross;
    }
    QString step = stepName(where.step);
    if (where.step == link::SendStep::Items && where.items > 0 && !m.SendItem.isEmpty())
        step = m.SendItem.arg(QString::number(where.item), QString::number(where.items));
    // The attempt is counted once the first one went unanswered.
    if (where.attempt > 1 && !m.SendAttempt.isEmpty())
        step = m.SendAttempt.arg(step, QString::number(where.attempt), QString::number(where.attempts));
    lines << step;
    lblStep->setText(lines.join(u'\n'));
    lblStep->show();
    fitHeight();
}

QTreeWidgetItem* SendProgressDialog::crossRow(const QString& serial)
{
    for (int i = 0; i < tvSteps->topLevelItemCount(); ++i)
        if (QTreeWidgetItem* row = tvSteps->topLevelItem(i); row->data(0, Qt::UserRole).toString() == serial)
            return row;
    const QString name = m_state.messages.SendCross.isEmpty() ? serial : m_state.messages.SendCross.arg(serial);
    auto* row = new QTreeWidgetItem(tvSteps, {name});
    row->setData(0, Qt::UserRole, serial);
    row->setFirstColumnSpanned(true);
    QFont bold = row->font(0);
    bold.setBold(true);
    row->setFont(0, bold);
    row->setForeground(0, reportcolours::kSuccess);
    return row;
}

void SendProgressDialog::stepFinished(const link::StepOutcome& o)
{
    // The history is not sent to a cross; a failure to record it is said on its own.
    if (o.step == link::SendStep::History)
        return;
    m_outcomes.push_back(o);
    addStepRow(o);
}

QColor SendProgressDialog::crossColour(const QString& serial) const
{
    // A cross is red once a step of it failed; stopped, it is no longer green.
    QColor colour = reportcolours::kSuccess;
    for (const link::StepOutcome& o : m_outcomes) {
        if (o.serial != serial || o.ok())
            continue;
        colour = stepColour(o);
        if (colour == reportcolours::kFailure)
            break;
    }
    return colour;
}

void SendProgressDialog::addStepRow(const link::StepOutcome& o)
{
    const QColor colour = stepColour(o);
    QTreeWidgetItem* row = nullptr;
    if (o.serial.isEmpty()) {
        row = new QTreeWidgetItem(tvSteps);
    } else {
        QTreeWidgetItem* cross = crossRow(o.serial);
        cross->setForeground(0, crossColour(o.serial));
        row = new QTreeWidgetItem(cross);
        cross->setExpanded(true);
    }
    row->setText(0, stepName(o.step));
    row->setText(1, outcomeText(o));
    // A row is read alone, without the cross above it or the column beside it.
    QStringList spoken{row->text(0), row->text(1)};
    if (row->parent())
        spoken.prepend(row->parent()->text(0));
    row->setData(0, Qt::AccessibleTextRole, spoken.join(QStringLiteral(", ")));
    for (int c = 0; c < 2; ++c) {
        row->setForeground(c, colour);
        row->setToolTip(c, row->text(0) + QStringLiteral(": ") + row->text(1));
    }
    // As tall as its rows, up to kStepRows; then it scrolls to the newest.
    int rows = 0;
    for (QTreeWidgetItemIterator it(tvSteps); *it; ++it)
        ++rows;
    tvSteps->setFixedHeight(qMin(rows, kStepRows) * tvSteps->sizeHintForRow(0) + 2 * tvSteps->frameWidth());
    tvSteps->show();
    tvSteps->scrollToItem(row);
    fitHeight();
}

void SendProgressDialog::sendFinished()
{
    lblStep->clear();
    lblStep->hide();
    if (tvSteps->topLevelItemCount() > 0)
        tvSteps->scrollToTop();
    fitHeight();
}

} // namespace velcrest
