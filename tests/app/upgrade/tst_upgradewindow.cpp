// The upgrade window and the traffic monitor against the in-process virtual cross.
#include "link/SignLink.h"
#include "shell/Forms.h"
#include "state/AppState.h"
#include "upgrade/UploadTrafficWindow.h"
#include "upgrade/UpgradeDialog.h"
#include "shell/MainWindow.h"

#include "CrossTransport.h"
#include "FakeClock.h"
#include "FakeReporters.h"
#include "RecordingLauncher.h"
#include "TempProgramFolder.h"
#include "ZipBuilder.h"

#include <QAction>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

using namespace velcrest;

namespace {
const QString kSerial = QStringLiteral("LD010-0006");

QByteArray firmware() {
    QByteArray b(1500, 'f');
    b.replace(4, 4, QByteArray("\x20\x04\x15\x00", 4));
    return b;
}

struct Fixture {
    test::TempProgramFolder dir;
    AppState state{dir.folder()};
    test::FakeClock clock;
    test::CrossTransport port{clock, [] {
                                  link::VirtualCross::Options o;
                                  o.serials = {kSerial};
                                  link::VirtualCross::parseVersion(QStringLiteral("160101"), o.version);
                                  return o;
                              }()};
    link::SignLink link{port, clock, state};
    test::FakeProgress progress;
    UploadTrafficWindow monitor;
    UpgradeDialog window{state};
    QStringList told;
    QString chosen;
    QString handedOver;

    Fixture() {
        dir.write(QStringLiteral("Regedit/") + kSerial + QStringLiteral(".ini"), "[system]\r\ncheck=1\r\n");
        link.setManualPort(true);
        link.setPortPath(QStringLiteral("virtual"));
        window.setLink(&link, &clock);
        window.setMonitor(&monitor);
        window.setProgressReporter(&progress);
        window.chooseFile = [this](const QString&) { return chosen; };
        window.tell = [this](const QString& t) { told << t; };
        window.handOver = [this](const QString& p) { handedOver = p; };
    }
    QString cell(int column) const {
        auto* item = window.lv1->item(0, column);
        return item ? item->text() : QString();
    }
};
} // namespace

class TestUpgradeWindow : public QObject {
    Q_OBJECT
private slots:
    void checkChooseAndLoad() {
        Fixture f;
        f.window.show();
        QCOMPARE(f.window.lv1->rowCount(), 1);
        QCOMPARE(f.cell(0), kSerial);
        QVERIFY(!f.window.btn2->isEnabled());
        QVERIFY(!f.window.btn3->isEnabled());

        f.window.btn1->click();
        QCOMPARE(f.cell(1), QStringLiteral("6.0.00 160101"));
        QVERIFY(f.window.btn2->isEnabled());

        // A refused package says why and cannot be loaded.
        f.dir.write(QStringLiteral("bad.cross"), test::ZipBuilder().file(QStringLiteral("/etc/x"), "x").bytes());
        f.chosen = f.dir.file(QStringLiteral("bad.cross"));
        f.window.btn2->click();
        QCOMPARE(f.told.size(), 1);
        QVERIFY(f.told[0].contains(QStringLiteral("/etc/x")));
        QVERIFY(f.window.Edit1->text().isEmpty());
        QVERIFY(!f.window.btn3->isEnabled());

        f.dir.write(QStringLiteral("good.cross"), test::ZipBuilder()
                                                      .file(QStringLiteral("bin/LD.bin"), firmware())
                                                      .file(QStringLiteral("Change.ini"), "[System]\r\nWillUpdate=1\r\n")
                                                      .bytes());
        f.chosen = f.dir.file(QStringLiteral("good.cross"));
        f.window.btn2->click();
        QCOMPARE(f.cell(2), QStringLiteral("6.3.00 200415"));
        QCOMPARE(f.cell(3), QStringLiteral("YES"));
        QVERIFY(f.window.btn3->isEnabled());

        f.window.btn3->click();
        QCOMPARE(f.told.last(), QStringLiteral("TO TURN OFF THE SOFTWARE IN ORDER TO CONTINUE THE UPGRADE."));
        QCOMPARE(f.handedOver, QStringLiteral("good"));
        QCOMPARE(f.window.pb1->value(), 100);
        QCOMPARE(f.progress.progress, 100);
        QCOMPARE(f.port.cross.crosses()[0].firmware.bytes, firmware());

        // The monitor came up under the window and shows two block lines of random values.
        QVERIFY(f.monitor.isVisible());
        QCOMPARE(f.monitor.width(), f.window.width());
        const QStringList lines = f.monitor.RichEdit1->toPlainText().split(u'\n');
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines[0].startsWith(QStringLiteral("Send===>>  ")));
        QVERIFY(!lines[0].contains(QStringLiteral("66 66 66 66 66 66 66 66"))); // not the 'f' bytes
    }

    void menuOpensTheWindowAndHandsOver() {
        test::TempProgramFolder dir;
        dir.write(QStringLiteral("tiaoping.ini"), "[Language]\nLanguage=ENGLISH\n");
        AppState state(dir.folder());
        test::RecordingLauncher launcher;
        Forms forms(state, launcher);
        forms.create();
        QVERIFY(forms.tpform->UPGRADE1->isEnabled());
        forms.tpform->UPGRADE1->trigger();
        QVERIFY(forms.frmUpgrade->isVisible());
        forms.frmUpgrade->handOver(QStringLiteral("pkg"));
        QVERIFY(forms.exitRequests.upgrade);
        QCOMPARE(forms.exitRequests.upgradeParam, QStringLiteral("pkg"));
        // Opening the window again forgets it.
        forms.frmUpgrade->show();
        QVERIFY(!forms.exitRequests.upgrade);
    }
};

QTEST_MAIN(TestUpgradeWindow)
#include "tst_upgradewindow.moc"
