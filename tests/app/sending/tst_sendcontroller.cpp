// The send buttons' flow and the progress window, against an in-process cross.
#include "CrossTransport.h"
#include "FakeClock.h"
#include "SendFixtures.h"
#include "TempProgramFolder.h"
#include "history/HistoryStore.h"
#include "sending/SendController.h"
#include "state/AppState.h"
#include "sending/SendProgressDialog.h"
#include "schedule/BrightnessDialog.h"
#include "schedule/SpecialPeriodsDialog.h"
#include "schedule/OpeningHoursDialog.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

using namespace velcrest;
using velcrest::test::CrossTransport;
using velcrest::test::FakeClock;

namespace {
const QString kLd = QStringLiteral("LD010-0006");
const QString kLd2 = QStringLiteral("LD010-0007");

struct Rig {
    test::TempProgramFolder dir;
    AppState state{dir.folder()};
    FakeClock clock;
    CrossTransport port;
    QWidget owner;
    SendProgressDialog* progress = new SendProgressDialog(state, &owner);
    SendController controller{state, progress, &port, &clock};
    QStringList questions;
    QStringList messages;
    QStringList shown; // object names of the settings windows shown
    bool answer = true;
    bool confirmWindows = true;
    QString savePath;

    explicit Rig(QStringList crosses = {kLd}, bool silent = false) : port(clock, options(crosses, silent)) {
        for (const QString& s : crosses)
            dir.write(QStringLiteral("Regedit/") + s + QStringLiteral(".ini"), "[system]\ncheck=1\n");
        dir.write(QStringLiteral("tiaoping.ini"),
                  "[Language]\nLanguage=ENGLISH\n[system]\nSupportLink=https://support.example/cross\n");
        state.enrolledFlag = 1;
        test::fillSendBuffer(state, {});
        state.messages.Savehint = QStringLiteral("Save?");
        state.messages.Sendhint = QStringLiteral("Send?");
        state.messages.Registerfirst = QStringLiteral("Enrol first");
        controller.frmNewBright = new BrightnessDialog(state, &owner);
        controller.timeForm = new OpeningHoursDialog(state, &owner);
        controller.newTime = new SpecialPeriodsDialog(state, &owner);
        controller.frmNewBright->startSend = [this] { controller.sendNormal(); };
        controller.timeForm->startSend = [this] { controller.sendNormal(); };
        controller.link().setPortDetector({});
        controller.link().setManualPort(true);
        controller.ask = [this](const QString& q) {
            questions << q;
            return answer;
        };
        controller.showMessage = [this](const QString& m) { messages << m; };
        controller.chooseSavePath = [this](const QString& folder) {
            savePath = folder + QStringLiteral("/saved.db");
            return savePath;
        };
        controller.execDialog = [this](QDialog* d) {
            shown << d->objectName();
            d->show();
            if (!confirmWindows)
                d->reject();
            else if (auto* b = qobject_cast<BrightnessDialog*>(d))
                b->Button1Click();
            else if (auto* t = qobject_cast<OpeningHoursDialog*>(d))
                t->Button9Click();
            else if (auto* n = qobject_cast<SpecialPeriodsDialog*>(d))
                n->Button1Click();
            return d->result();
        };
    }
    static link::VirtualCross::Options options(const QStringList& crosses, bool silent) {
        link::VirtualCross::Options o;
        o.serials = crosses;
        o.silent = silent;
        return o;
    }
    const link::VirtualCross::Cross& cross(int i = 0) const { return port.cross.crosses()[i]; }
    QString statusColour() const { return progress->Label1->styleSheet(); }
};
} // namespace

class TestSendController : public QObject {
    Q_OBJECT
private slots:
    void nothingEnrolled() {
        Rig r;
        r.state.enrolledFlag = 0;
        r.state.sendKind = 1;
        r.controller.sendNormal();
        QCOMPARE(r.messages, QStringList{"Enrol first"});
        QCOMPARE(r.port.openCount, 0);
        QCOMPARE(r.state.sendKind, std::uint8_t(0));
    }

    // "SET TIME" with one cross: no chooser, the clock goes, OK usable after.
    void setTimeWithOneCross() {
        Rig r;
        bool chooserShown = false;
        r.controller.chooseTargets = [&] { return chooserShown = true; };
        r.controller.TimeMenuClick();
        QVERIFY(!chooserShown);
        QCOMPARE(r.cross().clock.size(), 13);
        QVERIFY(r.progress->isVisible());
        QCOMPARE(r.progress->Label1->text(), QStringLiteral("ok"));
        QVERIFY(r.statusColour().contains(QStringLiteral("#008000")));
        QVERIFY(r.progress->Button1->isEnabled());
        QVERIFY(r.state.progressClosePermission);
        QCOMPARE(r.state.sendKind, std::uint8_t(0));
        HistoryStore h;
        QVERIFY(h.open(r.dir.file(QStringLiteral("history.db"))));
        QCOMPARE(h.list().first().kind, int(HistoryStore::Clock));
    }

    // The brightness menu: the window's OK starts a brightness-only send.
    void brightnessMenu() {
        Rig r;
        r.controller.BrightMenuClick();
        QCOMPARE(r.shown, QStringList{"frmNewBright"});
        QCOMPARE(r.cross().brightnessCommand, 0xDC);
        QVERIFY(r.cross().clock.isEmpty());
        QCOMPARE(r.state.sendKind, std::uint8_t(0));
    }

    void hoursMenu() {
        Rig r;
        r.controller.HourMenuClick();
        QCOMPARE(r.shown, QStringList{"timeForm"});
        QCOMPARE(r.cross().openingHours.size(), 112);
        QVERIFY(r.cross().items.isEmpty());
    }

    // Full send: brightness window, hours window, save, send.
    void fullSendFlow_data() {
        QTest::addColumn<int>("selector");
        QTest::addColumn<QString>("hoursWindow");
        QTest::newRow("normal") << 0 << "timeForm";
        QTest::newRow("standby") << 1 << "newTime";
    }
    void fullSendFlow() {
        QFETCH(int, selector);
        QFETCH(QString, hoursWindow);
        Rig r;
        ProgramSlots& p = r.state.programs[size_t(selector)];
        p.count = 1;
        p.items[0] = test::plainItem(kTypeDate);
        selector ? r.controller.sendStandby() : r.controller.sendNormal();
        QCOMPARE(r.shown, QStringList({"frmNewBright", hoursWindow}));
        QCOMPARE(r.questions, QStringList({"Save?", "Send?"}));
        QVERIFY(QFileInfo::exists(r.savePath));
        QCOMPARE(r.cross().items.keys(), QList<int>{selector ? 100 : 1});
        QVERIFY(r.cross().displayStarted);
        QVERIFY(r.progress->Button1->isEnabled());
        QCOMPARE(r.state.sendKind, std::uint8_t(0));
    }

    void cancelledWindowStopsTheSend() {
        Rig r;
        r.confirmWindows = false;
        r.controller.sendNormal();
        QCOMPARE(r.shown, QStringList{"frmNewBright"});
        QVERIFY(r.questions.isEmpty());
        QCOMPARE(r.port.openCount, 0);
        QVERIFY(r.state.progressClosePermission);
        QCOMPARE(r.state.sendKind, std::uint8_t(0));
    }

    void answeringNoSendsNothing() {
        Rig r;
        r.answer = false;
        r.controller.sendNormal();
        QCOMPARE(r.questions, QStringList({"Save?", "Send?"}));
        QVERIFY(r.savePath.isEmpty());
        QCOMPARE(r.port.openCount, 0);
    }

    // Several crosses: the chooser decides; cancelling it stops everything.
    void severalCrossesUseTheChooser() {
        Rig r({kLd, kLd2});
        r.state.sendKind = 1;
        r.controller.chooseTargets = [] { return false; };
        r.controller.sendNormal();
        QCOMPARE(r.port.openCount, 0);
        QVERIFY(r.state.progressClosePermission);

        r.controller.chooseTargets = [&] {
            r.state.sendDatabase.clearTargets();
            r.state.sendDatabase.add(kLd2);
            return true;
        };
        r.state.sendKind = 1;
        r.controller.sendNormal();
        QVERIFY(r.cross(0).clock.isEmpty());
        QCOMPARE(r.cross(1).clock.size(), 13);
    }

    void failureShowsRedWithHelp() {
        Rig r({kLd}, true);
        r.state.sendKind = 3;
        r.controller.sendNormal();
        QCOMPARE(r.progress->Label1->text(), QStringLiteral("error"));
        QVERIFY(r.statusColour().contains(QStringLiteral("#ff0000")));
        QVERIFY(r.progress->Panel1->isVisible());
        QCOMPARE(r.progress->ProgressBar1->value(), 100);
        // Only the English help, followed by the support link.
        QVERIFY(r.progress->languagePanel[1]->isVisible());
        QVERIFY(!r.progress->languagePanel[0]->isVisible());
        QVERIFY(r.progress->lblSupport[1]->text().contains(QStringLiteral("https://support.example/cross")));
    }

    void progressWindowClosesOnlyWithPermission() {
        Rig r;
        r.state.progressClosePermission = false;
        r.progress->show();
        QVERIFY(!r.progress->Button1->isEnabled());
        QVERIFY(r.progress->windowFlags() & Qt::WindowStaysOnTopHint);
        r.progress->close();
        QVERIFY(r.progress->isVisible());
        r.state.progressClosePermission = true;
        r.progress->Button1Click();
        QVERIFY(!r.progress->isVisible());
        QVERIFY(!r.state.progressClosePermission);
    }
};

QTEST_MAIN(TestSendController)
#include "tst_sendcontroller.moc"
