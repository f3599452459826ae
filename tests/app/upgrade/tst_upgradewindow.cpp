// The upgrade window and the traffic monitor, opened from the menu of the
// program as it is built for the user, against the in-process virtual cross.
#include "AppRig.h"
#include "ZipBuilder.h"
#include "app/sending/SendProgressDialog.h"
#include "app/upgrade/UpgradeDialog.h"
#include "app/upgrade/UploadTrafficWindow.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QtTest>

using namespace velcrest;
using velcrest::test::AppRig;

namespace {
const QString kSerial = QStringLiteral("LD010-0006");

QByteArray firmware()
{
    QByteArray b(1500, 'f');
    b.replace(4, 4, QByteArray("\x20\x04\x15\x00", 4));
    return b;
}

AppRig::Setup setup()
{
    AppRig::Setup s;
    link::VirtualCross::parseVersion(QStringLiteral("160101"), s.cross.version);
    return s;
}

struct Fixture {
    AppRig r{setup()};
    test::TempProgramFolder& dir = r.dir;
    UpgradeDialog* windowP = nullptr;
    Fixture()
    {
        r.start();
        QVERIFY(test::control<QAction>(r.main(), "UPGRADE1")->isEnabled());
        test::control<QAction>(r.main(), "UPGRADE1")->trigger();
        windowP = &r.app->upgrade();
    }
    UpgradeDialog& window() { return *windowP; }
    QString cell(int column)
    {
        auto* item = window().versionTable->item(0, column);
        return item ? item->text() : QString();
    }
};
} // namespace

class TestUpgradeWindow : public QObject {
    Q_OBJECT
private slots:
    void checkChooseAndLoad()
    {
        Fixture f;
        QVERIFY(f.window().isVisible());
        QCOMPARE(f.window().versionTable->rowCount(), 1);
        QCOMPARE(f.cell(0), kSerial);
        // The serial number is shown whole, not cut to the column.
        QTableWidget& list = *f.window().versionTable;
        const int textMargin = list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1;
        QVERIFY(list.columnWidth(0) >= list.fontMetrics().horizontalAdvance(kSerial) + 2 * textMargin);
        QVERIFY(!f.window().choosePackageButton->isEnabled());
        QVERIFY(!f.window().uploadButton->isEnabled());

        f.window().checkVersionButton->click();
        QCOMPARE(f.cell(1), QStringLiteral("6.0.00 160101"));
        QVERIFY(f.window().choosePackageButton->isEnabled());

        // A refused package says why and cannot be loaded.
        f.dir.write(QStringLiteral("bad.cross"), test::ZipBuilder().file(QStringLiteral("/etc/x"), "x").bytes());
        f.r.prompts.files = {f.dir.file(QStringLiteral("bad.cross"))};
        f.window().choosePackageButton->click();
        QCOMPARE(f.r.prompts.told.size(), 1);
        QVERIFY(f.r.prompts.told[0].contains(QStringLiteral("/etc/x")));
        QVERIFY(f.window().packageEdit->text().isEmpty());
        QVERIFY(!f.window().uploadButton->isEnabled());

        f.dir.write(QStringLiteral("good.cross"),
                    test::ZipBuilder()
                        .file(QStringLiteral("bin/LD.bin"), firmware())
                        .file(QStringLiteral("Change.ini"), "[System]\r\nWillUpdate=1\r\n")
                        .bytes());
        f.r.prompts.files = {f.dir.file(QStringLiteral("good.cross"))};
        f.window().choosePackageButton->click();
        QCOMPARE(f.cell(2), QStringLiteral("6.3.00 200415"));
        QCOMPARE(f.cell(3), QStringLiteral("YES"));
        QVERIFY(f.window().uploadButton->isEnabled());

        f.window().uploadButton->click();
        QCOMPARE(f.r.prompts.told.last(), QStringLiteral("TO TURN OFF THE SOFTWARE IN ORDER TO CONTINUE THE UPGRADE."));
        // The updater takes over once the program has ended.
        QVERIFY(f.r.app->exitRequests().upgrade);
        QCOMPARE(f.r.app->exitRequests().upgradeParam, QStringLiteral("good"));
        QVERIFY(!f.r.main().isVisible());
        QCOMPARE(f.window().uploadProgress->value(), 100);
        QCOMPARE(f.r.app->progress().progressBar->value(), 100);
        QCOMPARE(f.r.cross().firmware.bytes, firmware());

        // The monitor came up under the window and shows two block lines of random values.
        UploadTrafficWindow& monitor = f.r.app->uploadTraffic();
        QCOMPARE(monitor.width(), f.window().width());
        const QStringList lines = monitor.trafficLog->toPlainText().split(u'\n');
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines[0].startsWith(QStringLiteral("Send===>>  ")));
        QVERIFY(!lines[0].contains(QStringLiteral("66 66 66 66 66 66 66 66"))); // not the 'f' bytes
    }

    // The window keeps the rest of the program still, and uses its link: a
    // port that cannot be opened brings the port-error window.
    void modalOnTheProgramsLink()
    {
        Fixture f;
        QCOMPARE(QApplication::activeModalWidget(), &f.window());
        f.r.port->openResult = link::TransportStatus::NotFound;
        test::ModalDriver driver;
        f.window().checkVersionButton->click();
        QCOMPARE(driver.shown.value(0), QStringLiteral("frmPortErr"));
        QVERIFY(f.cell(1).isEmpty() || !f.cell(1).contains(u'.'));
        QVERIFY(!f.window().choosePackageButton->isEnabled());
    }

    void showingAgainForgetsTheHandOver()
    {
        Fixture f;
        f.dir.write(QStringLiteral("good.cross"),
                    test::ZipBuilder()
                        .file(QStringLiteral("bin/LD.bin"), firmware())
                        .file(QStringLiteral("Change.ini"), "[System]\r\nWillUpdate=1\r\n")
                        .bytes());
        f.window().checkVersionButton->click();
        f.r.prompts.files = {f.dir.file(QStringLiteral("good.cross"))};
        f.window().choosePackageButton->click();
        f.window().uploadButton->click();
        QVERIFY(f.r.app->exitRequests().upgrade);
        f.window().show();
        QVERIFY(!f.r.app->exitRequests().upgrade);
        QVERIFY(f.r.app->exitRequests().upgradeParam.isEmpty());
    }
};

QTEST_MAIN(TestUpgradeWindow)
#include "tst_upgradewindow.moc"
