// Every window of the program on the screen, as the user opens them: within
// the screen's available area, centred on the window they belong to.
#include "AppRig.h"
#include "app/history/HistoryWindow.h"
#include "app/upgrade/UpgradeDialog.h"
#include "app/widgets/Caption.h"

#include <QAction>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

using namespace velcrest;
using velcrest::test::AppRig;

namespace {
QString text(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}
} // namespace

class TestScreenPlacement : public QObject {
    Q_OBJECT
private slots:
    // A window taller than the screen (a long history, a large font) opens
    // within the available area, its title and buttons reachable.
    void tooTallWindowOpensWithinTheScreen()
    {
        AppRig r;
        r.start();
        const QRect area = r.main().screen()->availableGeometry();
        HistoryWindow& w = r.app->historyWindow();
        w.resize(area.width() / 2, area.height() + 300);
        test::control<QAction>(r.main(), "History1")->trigger();
        QVERIFY(w.isVisible());
        QVERIFY2(area.contains(w.frameGeometry()), qPrintable(text(w.frameGeometry()) + " in " + text(area)));
    }

    // Opened again after the main window moved, a window comes up centred on it.
    void opensCentredOnItsParent()
    {
        AppRig r;
        r.start();
        const QRect area = r.main().screen()->availableGeometry();
        HistoryWindow& w = r.app->historyWindow();
        w.resize(area.width() / 3, area.height() / 3);
        r.main().setGeometry(QRect(area.topLeft(), area.size() / 2));
        test::control<QAction>(r.main(), "History1")->trigger();
        QVERIFY(area.contains(w.frameGeometry()));
        const QPoint offset = w.frameGeometry().center() - r.main().frameGeometry().center();
        QVERIFY2(offset.manhattanLength() <= 2, qPrintable(text(w.frameGeometry())));
        w.close();

        r.main().move(area.right() - r.main().frameGeometry().width() + 1,
                      area.bottom() - r.main().frameGeometry().height() + 1);
        test::control<QAction>(r.main(), "History1")->trigger();
        QVERIFY(area.contains(w.frameGeometry()));
        const QPoint moved = w.frameGeometry().center() - r.main().frameGeometry().center();
        QVERIFY2(moved.manhattanLength() <= 2, qPrintable(text(w.frameGeometry())));
    }

    // With no upload running, the upgrade window closes with its own button.
    void upgradeWindowCanBeClosed()
    {
        AppRig r;
        r.start();
        test::control<QAction>(r.main(), "UPGRADE1")->trigger();
        UpgradeDialog& w = r.app->upgrade();
        QVERIFY(w.isVisible());
        auto* close = w.findChild<QPushButton*>(QStringLiteral("btnClose"));
        QVERIFY(close);
        QVERIFY(close->isVisible() && close->isEnabled());
        QCOMPARE(mnemonics::plainCaption(close->text()), QString("Close"));
        close->click();
        QVERIFY(!w.isVisible());
    }
};

QTEST_MAIN(TestScreenPlacement)
#include "tst_screenplacement.moc"
