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
using velcrest::test::control;

namespace {
const QString kSerial = QStringLiteral("LD010-0006");

// 1500 bytes of filler with a date at offset 4: the bytes 20 04 15 come back as 200415 in the
// version cell once the package is chosen. The length 4 is given explicitly because the last byte
// is zero, where a plain C string would end.
QByteArray firmware()
{
    QByteArray b(1500, 'f');
    b.replace(4, 4, QByteArray("\x20\x04\x15\x00", 4));
    return b;
}

// Gives the virtual cross the version that the check must later show as "6.0.00 160101".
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
    // The window's controls, by their object names.
    QTableWidget* versions() { return control<QTableWidget>(window(), "lv1"); }
    QPushButton* checkButton() { return control<QPushButton>(window(), "btn1"); }
    QPushButton* chooseButton() { return control<QPushButton>(window(), "btn2"); }
    QPushButton* loadButton() { return control<QPushButton>(window(), "btn3"); }
    QString cell(int column)
    {
        auto* item = versions()->item(0, column);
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
        QCOMPARE(f.versions()->rowCount(), 1);
        QCOMPARE(f.cell(0), kSerial);
        // The serial number is shown whole, not cut to the column.
        QTableWidget& list = *f.versions();
        const int textMargin = list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1;
        QVERIFY(list.columnWidth(0) >= list.fontMetrics().horizontalAdvance(kSerial) + 2 * textMargin);
        QVERIFY(!f.chooseButton()->isEnabled());
        QVERIFY(!f.loadButton()->isEnabled());

        f.checkButton()->click();
        QCOMPARE(f.cell(1), QStringLiteral("6.0.00 160101"));
        QVERIFY(f.chooseButton()->isEnabled());
        // Tab leaves the list for the next step instead of walking its cells.
        QApplication::setActiveWindow(&f.window());
        f.versions()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(f.versions(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), f.chooseButton());

        // A refused package says why and cannot be loaded.
        f.dir.write(QStringLiteral("bad.cross"), test::ZipBuilder().file(QStringLiteral("/etc/x"), "x").bytes());
        f.r.prompts.files = {f.dir.file(QStringLiteral("bad.cross"))};
        f.chooseButton()->click();
        QCOMPARE(f.r.prompts.told.size(), 1);
        QVERIFY(f.r.prompts.told[0].contains(QStringLiteral("/etc/x")));
        QVERIFY(control<QLineEdit>(f.window(), "Edit1")->text().isEmpty());
        QVERIFY(!f.loadButton()->isEnabled());

        f.dir.write(QStringLiteral("good.cross"),
                    test::ZipBuilder()
                        .file(QStringLiteral("bin/LD.bin"), firmware())
                        .file(QStringLiteral("Change.ini"), "[System]\r\nWillUpdate=1\r\n")
                        .bytes());
        f.r.prompts.files = {f.dir.file(QStringLiteral("good.cross"))};
        f.chooseButton()->click();
        QCOMPARE(f.cell(2), QStringLiteral("6.3.00 200415"));
        QCOMPARE(f.cell(3), QStringLiteral("YES"));
        QVERIFY(f.loadButton()->isEnabled());

        f.loadButton()->click();
        QCOMPARE(f.r.prompts.told.last(), QStringLiteral("TO TURN OFF THE SOFTWARE IN ORDER TO CONTINUE THE UPGRADE."));
        // The end is heard on the button that closes the window.
        QCOMPARE(f.window().focusWidget(), control<QPushButton>(f.window(), "btnClose"));
        QCOMPARE(f.window().accessibleDescription(), f.r.prompts.told.last());
        // The updater takes over once the program has ended.
        QVERIFY(f.r.app->exitRequests().upgrade);
        QCOMPARE(f.r.app->exitRequests().upgradeParam, QStringLiteral("good"));
        QVERIFY(!f.r.main().isVisible());
        QCOMPARE(control<QProgressBar>(f.window(), "pb1")->value(), 100);
        QCOMPARE(control<QProgressBar>(f.r.app->progress(), "ProgressBar1")->value(), 100);
        QCOMPARE(f.r.cross().firmware.bytes, firmware());

        // The monitor came up under the window and shows two block lines of random values.
        UploadTrafficWindow& monitor = f.r.app->uploadTraffic();
        QCOMPARE(monitor.width(), f.window().width());
        const QStringList lines = control<QPlainTextEdit>(monitor, "RichEdit1")->toPlainText().split(u'\n');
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
        f.checkButton()->click();
        QCOMPARE(driver.shown.value(0), QStringLiteral("frmPortErr"));
        QVERIFY(f.cell(1).isEmpty() || !f.cell(1).contains(u'.'));
        QVERIFY(!f.chooseButton()->isEnabled());
    }

    void showingAgainForgetsTheHandOver()
    {
        Fixture f;
        f.dir.write(QStringLiteral("good.cross"),
                    test::ZipBuilder()
                        .file(QStringLiteral("bin/LD.bin"), firmware())
                        .file(QStringLiteral("Change.ini"), "[System]\r\nWillUpdate=1\r\n")
                        .bytes());
        f.checkButton()->click();
        f.r.prompts.files = {f.dir.file(QStringLiteral("good.cross"))};
        f.chooseButton()->click();
        f.loadButton()->click();
        QVERIFY(f.r.app->exitRequests().upgrade);
        f.window().show();
        QVERIFY(!f.r.app->exitRequests().upgrade);
        QVERIFY(f.r.app->exitRequests().upgradeParam.isEmpty());
    }
};

QTEST_MAIN(TestUpgradeWindow)
#include "tst_upgradewindow.moc"
