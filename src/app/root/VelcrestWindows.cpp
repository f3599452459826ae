// The composition root's windows: each made the first time it is needed, with what it
// needs handed in, its signals connected here.
#include "app/root/VelcrestApplication.h"

#include "app/animations/AnimationChooserDialog.h"
#include "app/animations/AnimationNamesDialog.h"
#include "app/compose/ItemEditor.h"
#include "app/compose/ProgramKindQuestion.h"
#include "app/compose/ProgramLists.h"
#include "core/config/IniFile.h"
#include "core/config/Tiaoping.h"
#include "app/crosses/CrossSettingsDialog.h"
#include "app/crosses/EnrolCrossDialog.h"
#include "app/crosses/EnrolFailedDialog.h"
#include "app/crosses/MasterCrossDialog.h"
#include "app/crosses/PortErrorDialog.h"
#include "app/crosses/PortQueryDialog.h"
#include "app/crosses/RemoveEnrolmentDialog.h"
#include "app/crosses/TargetCrossesDialog.h"
#include "app/history/HistoryWindow.h"
#include "core/link/FrameCodec.h"
#include "app/notices/CheckMarkNotice.h"
#include "app/notices/NonStopNotice.h"
#include "core/preview/PreviewClock.h"
#include "app/preview/PreviewController.h"
#include "app/schedule/BrightnessDialog.h"
#include "app/schedule/ItemDatesDialog.h"
#include "app/schedule/OpeningHoursDialog.h"
#include "app/schedule/RotaImportDialog.h"
#include "app/schedule/SpecialPeriodsDialog.h"
#include "app/schedule/WeekViewDialog.h"
#include "app/sending/SendController.h"
#include "app/sending/SendProgressDialog.h"
#include "app/mainwindow/AboutDialog.h"
#include "app/mainwindow/AppearanceDialog.h"
#include "app/mainwindow/LanguageDialog.h"
#include "app/mainwindow/MainWindow.h"
#include "app/crosses/PictureViewer.h"
#include "app/mainwindow/SplashScreen.h"
#include "app/upgrade/UpgradeDialog.h"
#include "app/upgrade/UploadTrafficWindow.h"
#include "app/widgets/CrossView.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <utility>

namespace velcrest {

template <class W, class Make>
W& VelcrestApplication::window(W*& slot, Make make)
{
    if (!slot) {
        slot = make();
        adopt(slot);
    }
    return *slot;
}

// The main window's clock entry, as the user reads it.
QString VelcrestApplication::clockSendName() const
{
    return m_main->clockEntryText();
}

shell::SupportLink VelcrestApplication::supportLink() const
{
    return shell::supportLink(m_state.folder, m_state.messages.GuideLink);
}

HistoryStore& VelcrestApplication::history()
{
    if (!m_historyOpened) {
        m_historyOpened = true;
        // A missing or damaged database is said when the history window opens, and
        // by each send that cannot record itself; sends go on.
        if (const HistoryStore::Result opened = m_history.open(m_state.folder.file(QStringLiteral("history.db")));
            !opened.ok())
            qWarning("history not opened: %s", qPrintable(opened.message()));
    }
    return m_history;
}

SendController& VelcrestApplication::sends()
{
    if (!m_sends) {
        MainWindow& main = *m_main;
        PreviewController& preview = *m_preview;
        m_sendSequence = std::make_unique<link::SendSequence>(m_link, m_state);
        m_sendHistory = std::make_unique<SendHistory>(history());
        m_sendSequence->setRecorder(m_sendHistory.get());
        m_sends = new SendController(
            m_state, m_link, *m_sendSequence, *m_sendHistory, m_platform.prompts,
            {main, progress(), targetCrosses(), brightness(), openingHours(), specialPeriods()}, this);
        m_sends->setClockName(clockSendName());
        connect(m_sends, &SendController::sendStarting, this, [&preview] {
            preview.stopItemPreview();
            preview.stopProgramPreview();
        });
        connect(m_sends, &SendController::sendFinished, this, [this](ProgramSelector selector) {
            m_lists->sendFinished(selector);
            if (m_historyWindow)
                m_historyWindow->entriesChanged();
        });
        connect(m_sends, &SendController::weekWanted, this, [this] {
            WeekViewDialog& w = weekView();
            w.hide(); // shown again, modal over the send's question
            w.showWeekOf(m_platform.time.localNow().date());
            w.exec();
        });
    }
    return *m_sends;
}

AboutDialog& VelcrestApplication::about()
{
    return window(m_about, [this] {
        auto* w = new AboutDialog(supportLink(), m_main.get());
        w->setProductName(m_main->productCaption());
        connect(this, &VelcrestApplication::languageChanged, w, [this, w] { w->setSupportLink(supportLink()); });
        connect(w, &AboutDialog::serviceSignalRequested, this, [this, w] {
            m_link.setPortPath(tiaoping::read(IniFile(m_state.folder.tiaopingIni()), tiaoping::kPortPath));
            // A port that cannot be opened is said by the port-error window.
            const link::LinkStatus status = m_link.sendServiceString().error();
            w->serviceSignalSent(status == link::LinkStatus::Ok);
            recordSingleSend(HistoryStore::TestSignal, {}, status);
        });
        return w;
    });
}

AnimationChooserDialog& VelcrestApplication::animationChooser()
{
    return window(m_animationChooser, [this] {
        auto* w = new AnimationChooserDialog(m_state, m_platform.prompts, m_main.get());
        connect(w, &AnimationChooserDialog::applied, this, [this](int added) {
            m_editor->setOkEnabled(false);
            m_lists->itemsReplaced(concrete(m_state.programs.selector), added);
        });
        return w;
    });
}

AnimationNamesDialog& VelcrestApplication::animationNames()
{
    return window(m_animationNames, [this] {
        auto* w = new AnimationNamesDialog(m_state, m_main.get());
        connect(w, &AnimationNamesDialog::namesSaved, this, &VelcrestApplication::showAnimationNames);
        return w;
    });
}

AppearanceDialog& VelcrestApplication::appearance()
{
    return window(m_appearance, [this] {
        auto* w = new AppearanceDialog(m_state, m_platform.prompts, m_main.get());
        w->setSkin(tiaoping::read(IniFile(m_state.folder.tiaopingIni()), tiaoping::kSkin));
        return w;
    });
}

BrightnessDialog& VelcrestApplication::brightness()
{
    return window(m_brightness, [this] {
        auto* w = new BrightnessDialog(m_state, m_platform.prompts, m_main.get());
        connect(w, &BrightnessDialog::sendRequested, this, [this] { sends().sendNormal(); });
        return w;
    });
}

CheckMarkNotice& VelcrestApplication::checkMarkNotice()
{
    return window(m_checkMarkNotice, [this] { return new CheckMarkNotice(m_main.get()); });
}

CrossSettingsDialog& VelcrestApplication::crossSettings()
{
    return window(m_crossSettings, [this] {
        auto* w = new CrossSettingsDialog(m_state, m_link, *m_progressReporter, m_platform.prompts, m_platform.devices,
                                          pictureViewer(), m_main.get());
        connect(w, &CrossSettingsDialog::settingSent, this, &VelcrestApplication::recordSingleSend);
        return w;
    });
}

EnrolCrossDialog& VelcrestApplication::enrolCross()
{
    return window(m_enrolCross, [this] {
        auto* w = new EnrolCrossDialog(m_state, *m_enrolment, m_platform.prompts, m_main.get());
        connect(w, &EnrolCrossDialog::enrolmentFailed, this, [this] {
            enrolFailed().showLanguage(storedLanguage());
            enrolFailed().exec();
        });
        connect(w, &EnrolCrossDialog::restartRequested, this, [this] {
            m_exit.restart = true;
            QTimer::singleShot(0, m_main.get(), &QWidget::close);
        });
        return w;
    });
}

EnrolFailedDialog& VelcrestApplication::enrolFailed()
{
    return window(m_enrolFailed, [this] {
        auto* w = new EnrolFailedDialog(supportLink(), m_main.get());
        connect(this, &VelcrestApplication::languageChanged, w, [this, w] { w->setSupportLink(supportLink()); });
        return w;
    });
}

HistoryWindow& VelcrestApplication::historyWindow()
{
    return window(m_historyWindow, [this] {
        auto* w = new HistoryWindow(m_state, history(), m_platform.prompts, m_main.get());
        w->setKindNames(historyKindNames());
        connect(this, &VelcrestApplication::languageChanged, w, [this, w] {
            w->setKindNames(historyKindNames());
            w->languageChanged();
        });
        connect(w, &HistoryWindow::restored, this, [this](HistoryStore::Kind kind) {
            if (kind == HistoryStore::NormalProgram)
                m_lists->afterLoad(ProgramSelector::Normal);
            else if (kind == HistoryStore::StandbyProgram)
                m_lists->afterLoad(ProgramSelector::Standby);
        });
        connect(w, &HistoryWindow::scheduleUnreadable, this, &VelcrestApplication::tellScheduleUnreadable);
        connect(w, &HistoryWindow::sendRequested, this, [this, w](HistoryStore::Kind kind) {
            // A re-send offers the crosses the entry went to.
            QStringList serials;
            for (const HistoryStore::Target& t : w->openHistory().targets)
                serials << t.serial;
            sends().resend(kind, serials);
        });
        return w;
    });
}

ItemDatesDialog& VelcrestApplication::itemDates()
{
    return window(m_itemDates, [this] {
        auto* w = new ItemDatesDialog(m_state, m_platform.time, m_main.get());
        // Its OK changed the item's captions in the programs.
        connect(w, &ItemDatesDialog::captionsChanged, m_lists, &ProgramLists::refreshBoth);
        return w;
    });
}

LanguageDialog& VelcrestApplication::languageDialog()
{
    return window(m_languageDialog, [this] {
        auto* w = new LanguageDialog(m_state, m_main.get());
        connect(w, &LanguageDialog::languageChosen, this, &VelcrestApplication::changeLanguage);
        connect(w, &LanguageDialog::exportTemplateRequested, this, &VelcrestApplication::exportTemplate);
        return w;
    });
}

MasterCrossDialog& VelcrestApplication::masterCross()
{
    return window(m_masterCross,
                  [this] { return new MasterCrossDialog(m_state, *m_masterSender, m_platform.prompts, m_main.get()); });
}

NonStopNotice& VelcrestApplication::nonStopNotice()
{
    return window(m_nonStopNotice, [this] { return new NonStopNotice(m_main.get()); });
}

OpeningHoursDialog& VelcrestApplication::openingHours()
{
    return window(m_openingHours, [this] {
        auto* w = new OpeningHoursDialog(m_state, m_platform.prompts, nonStopNotice(), m_main.get());
        connect(w, &OpeningHoursDialog::sendRequested, this, [this] { sends().sendNormal(); });
        return w;
    });
}

PictureViewer& VelcrestApplication::pictureViewer()
{
    return window(m_pictureViewer, [this] { return new PictureViewer(m_main.get()); });
}

PortErrorDialog& VelcrestApplication::portError()
{
    return window(m_portError, [this] {
        auto* w = new PortErrorDialog(m_state.folder, m_state.messages, m_main.get());
        connect(w, &PortErrorDialog::faqRequested, this, &VelcrestApplication::openFaq);
        return w;
    });
}

PortQueryDialog& VelcrestApplication::portQuery()
{
    return window(m_portQuery, [this] {
        auto* w = new PortQueryDialog(m_state, m_platform.devices, m_main.get());
        connect(w, &PortQueryDialog::portDetected, this, [this](int n) { crossSettings().selectPort(n); });
        return w;
    });
}

ProgramKindQuestion& VelcrestApplication::programKindQuestion()
{
    return window(m_programKindQuestion, [this] { return new ProgramKindQuestion(m_main.get()); });
}

RemoveEnrolmentDialog& VelcrestApplication::removeEnrolment()
{
    return window(m_removeEnrolment, [this] {
        auto* w = new RemoveEnrolmentDialog(m_state, m_platform.prompts, m_main.get());
        // Every cross hears the broadcast serial. A hidden service command:
        // it shows no answer, so what the link heard has nowhere to go.
        connect(w, &RemoveEnrolmentDialog::deleteAllRequested, this, [this] {
            (void)m_link.sendFramed(
                link::addressedPayload(QStringLiteral("FFFFFFFFFF"), link::cmd::kDeleteAll, {}, false), true);
        });
        return w;
    });
}

SendProgressDialog& VelcrestApplication::progress()
{
    return window(m_progress, [this] {
        auto* w = new SendProgressDialog(m_state, m_main.get());
        connect(this, &VelcrestApplication::languageChanged, w, &SendProgressDialog::languageChanged);
        return w;
    });
}

SpecialPeriodsDialog& VelcrestApplication::specialPeriods()
{
    return window(m_specialPeriods, [this] {
        return new SpecialPeriodsDialog(m_state, m_platform.prompts, m_platform.time, rotaImport(), m_main.get());
    });
}

WeekViewDialog& VelcrestApplication::weekView()
{
    return window(m_weekView, [this] {
        auto* w = new WeekViewDialog(m_state, m_platform.prompts, m_platform.time, m_main.get());
        // The week's day names and dates follow the language.
        connect(this, &VelcrestApplication::languageChanged, w, [w] {
            if (w->isVisible())
                w->refresh();
        });
        PreviewController& preview = *m_preview;
        ProgramLists& lists = *m_lists;
        connect(w, &WeekViewDialog::momentChosen, this, [&preview, &lists](const QVector<TheAnimationData>& items) {
            lists.endPreview(); // the main window leaves its own preview first
            preview.playItems(items);
        });
        connect(w, &WeekViewDialog::closed, this, [&preview] {
            if (preview.playingItems())
                preview.playItems({});
        });
        // Beside the simulated cross, so that a moment clicked can be watched playing.
        if (const QScreen* screen = m_main->screen()) {
            const QRect area = screen->availableGeometry();
            const int left = m_cross->mapToGlobal(QPoint(m_cross->width(), 0)).x() + 12;
            const int width = std::min(w->width(), area.right() - left);
            if (width >= w->minimumSizeHint().width()) {
                w->resize(width, std::min(w->height(), area.height() - 40));
                w->move(left, area.top() + 20);
            }
        }
        return w;
    });
}

RotaImportDialog& VelcrestApplication::rotaImport()
{
    return window(m_rotaImport,
                  [this] { return new RotaImportDialog(m_state, m_platform.prompts, m_platform.time, m_main.get()); });
}

SplashScreen& VelcrestApplication::splash()
{
    return window(m_splash, [this] {
        auto* w =
            new SplashScreen(tiaoping::read(IniFile(m_state.folder.tiaopingIni()), tiaoping::kCaption), m_main.get());
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            w->move(screen->availableGeometry().center() - w->rect().center());
        return w;
    });
}

TargetCrossesDialog& VelcrestApplication::targetCrosses()
{
    return window(m_targetCrosses, [this] {
        auto* w = new TargetCrossesDialog(m_state, m_platform.prompts, m_main.get());
        connect(w, &TargetCrossesDialog::targetsChosen, this, &VelcrestApplication::reloadAnimations);
        return w;
    });
}

UpgradeDialog& VelcrestApplication::upgrade()
{
    return window(m_upgrade, [this] {
        m_deviceUpgrade = std::make_unique<upgrade::DeviceUpgrade>(m_link, m_platform.clock, m_state, m_state.folder);
        auto* w = new UpgradeDialog(m_state, m_link, *m_deviceUpgrade, m_platform.prompts, uploadTraffic(),
                                    *m_progressReporter, m_main.get());
        // Nothing else may use the line while crosses take a package.
        w->setWindowModality(Qt::ApplicationModal);
        connect(w, &UpgradeDialog::handOverCleared, this, [this] {
            m_exit.upgrade = false;
            m_exit.upgradeParam.clear();
        });
        connect(w, &UpgradeDialog::handOverRequested, this, [this, w](const QString& param) {
            m_exit.upgrade = true;
            m_exit.upgradeParam = param;
            uploadTraffic().close();
            w->close();
            m_main->close();
        });
        return w;
    });
}

UploadTrafficWindow& VelcrestApplication::uploadTraffic()
{
    return window(m_uploadTraffic, [this] { return new UploadTrafficWindow(m_main.get()); });
}

} // namespace velcrest
