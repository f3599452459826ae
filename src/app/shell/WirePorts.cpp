/*
 * Sets up the link to the sign and the windows that depend on it, then connects them to the main
 * window's menu. The link comes first because the settings dialog and the enrolment both hold on
 * to it. Port queries from the link and from the enrolment go through the same window, and a
 * detected port is passed on to the settings dialog. The dialogs are children of the main window;
 * the link objects made here belong to PortWiring.
 */
#include "shell/WirePorts.h"

#include "config/Tiaoping.h"
#include "i18n/Languages.h"
#include "link/Enrolment.h"
#include "link/SerialTransport.h"
#include "link/SignLink.h"
#include "settings/DateWindow.h"
#include "shell/Forms.h"
#include "state/AppState.h"
#include "crosses/TargetCrossesDialog.h"
#include "crosses/PortQueryDialog.h"
#include "crosses/EnrolCrossDialog.h"
#include "crosses/EnrolFailedDialog.h"
#include "shell/PictureViewer.h"
#include "crosses/PortErrorDialog.h"
#include "crosses/CrossSettingsDialog.h"
#include "shell/MainWindow.h"

#include <QAction>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>

namespace velcrest {

PortWiring::PortWiring(Forms& forms, AppState& state, link::SignLink* sharedLink) : m_state(state) {
    const IniFile ini(state.folder.tiaopingIni());
    // A shared link is only borrowed and m_ownLink stays empty; the rest of the class uses m_link
    // in both cases.
    if (sharedLink) {
        m_link = sharedLink;
    } else {
        m_transport = std::make_unique<link::SerialTransport>();
        m_clock = std::make_unique<link::SystemClock>();
        m_ownLink = std::make_unique<link::SignLink>(*m_transport, *m_clock, state);
        m_link = m_ownLink.get();
    }
    // Enrolment talks before any send has read the port setting.
    m_link->setPortPath(tiaoping::read(ini, tiaoping::kPortPath));

    QWidget* owner = forms.tpform.get();
    // Opens the settings file again on each call, so a language chosen after construction is
    // picked up.
    const auto language = [this] {
        return tiaoping::read(IniFile(m_state.folder.tiaopingIni()), tiaoping::kLanguage);
    };
    RegisterFail = new EnrolFailedDialog(tiaoping::read(ini, tiaoping::kSupportLink), owner);
    frmPortErr = new PortErrorDialog(owner);
    frmPortErr->language = language;
    frmPortErr->onFaq = [&forms] { forms.openFaq(); };
    setform = new CrossSettingsDialog(state, *m_link, owner);
    // The pointer is passed on as it stands now, so forms.frmImageViewer has to be set before
    // PortWiring is constructed.
    setform->setImageViewer(forms.frmImageViewer);
    Form1 = new PortQueryDialog(state, owner);
    Form1->onPortDetected = [this](int n) { setform->selectPort(n); };
    // The port query window is not in the translation walk: its one text is read here.
    Form1->portPrefix = [this] {
        return loadLanguage(m_state.folder, m_state.language)
            .readString(kTranslations,
                        translationKey::caption(Form1->objectName(), Form1->lblPortPrefix->objectName()),
                        Form1->lblPortPrefix->text());
    };

    m_link->setLinkReporter(frmPortErr);
    m_link->setPortDetector([this] { return Form1->query().portName; });

    m_enrolment =
        std::make_unique<link::enrolment::Enrolment>(state, *m_link, systemNow(), [this] { Form1->query(); });
    RER = new EnrolCrossDialog(state, *m_enrolment, owner);
    RER->showFailure = [this, language] {
        RegisterFail->showLanguage(language());
        RegisterFail->exec();
    };
    RER->onRestart = [&forms] {
        forms.exitRequests.restart = true;
        // The close waits until control is back in the event loop, so the enrolment dialog's
        // handler can return before the main window goes. The restart flag is already set by then.
        QTimer::singleShot(0, forms.tpform.get(), &QWidget::close);
    };
    FRegeditShow = new TargetCrossesDialog(state, owner);

    MainWindow* tp = forms.tpform.get();
    QObject::connect(tp->RegAdd1, &QAction::triggered, RER, [this] { RER->exec(); });
    QObject::connect(tp->ReglerHeure1, &QAction::triggered, setform, [this] { setform->exec(); });
    tp->RegAdd1->setEnabled(true);
    tp->ReglerHeure1->setEnabled(true);
}

// Defined here because the header only forward-declares the owned types. Members go in reverse
// order of declaration: the enrolment before the link it uses, and the link before its clock and
// transport.
PortWiring::~PortWiring() = default;

void PortWiring::setProgressReporter(link::ProgressReporter* progress) {
    setform->setProgressReporter(progress);
}

void PortWiring::showEnrolmentAtStart() {
    // Changing a window flag hides a visible window, so this comes before show().
    RER->setWindowFlag(Qt::WindowStaysOnTopHint);
    RER->adjustSize();
    // The size must be final before centring. With an available area of 1920 x 1040 at the origin
    // and a 400 x 300 dialog, the centres are (959, 519) and (199, 149), which puts the corner at
    // (760, 370).
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        RER->move(screen->availableGeometry().center() - RER->rect().center());
    RER->show();
    RER->raise();
    RER->activateWindow();
}

} // namespace velcrest
