#include "TempProgramFolder.h"
#include "history/HistoryStore.h"
#include "i18n/Languages.h"
#include "state/AppState.h"
#include "history/HistoryWindow.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QtTest>

using namespace velcrest;

namespace {
struct Fixture {
    test::TempProgramFolder dir;
    AppState state{dir.folder()};
    HistoryStore store;
    std::unique_ptr<HistoryWindow> window;
    QStringList asked, told;
    bool answer = false;
    QList<int> sent;

    Fixture()
    {
        state.messages.load(loadLanguage(ProgramFolder(qEnvironmentVariable("VELCREST_DATA")), "ENGLISH"));
        store.open(dir.file("history.db"));
        window = std::make_unique<HistoryWindow>(state, store);
        window->ask = [this](const QString& q) {
            asked << q;
            return answer;
        };
        window->tell = [this](const QString& t) { told << t; };
        window->startSend = [this](int kind) { sent << kind; };
    }
    int record(HistoryStore::Kind kind, const QString& name, const QString& serial = "LD010-0006")
    {
        HistoryStore::Entry e;
        e.kind = kind;
        e.name = name;
        e.time = QDateTime(QDate(2026, 12, 13), QTime(8, 0)).addSecs(store.list().size() * 60);
        e.brightLevel = 2;
        e.brightMode = 1;
        e.targets = {{serial, true, false}};
        return store.record(e, dir.path());
    }
};
} // namespace

class TestHistoryWindow : public QObject {
    Q_OBJECT
private slots:
    void listsNewestFirstWithTheOutcome()
    {
        Fixture f;
        const int a = f.record(HistoryStore::Clock, "SET TIME");
        const int b = f.record(HistoryStore::Brightness, "Pharmacie de l'Église", "'); DROP TABLE List;--");
        f.store.recordResult(a, "LD010-0006", true);
        f.store.recordResult(b, "'); DROP TABLE List;--", false);
        f.window->FormShow();
        QTableWidget* grid = f.window->DBGrid1;
        QCOMPARE(grid->rowCount(), 2);
        QCOMPARE(grid->horizontalHeaderItem(0)->text(), QString("Date and time"));
        QCOMPARE(grid->horizontalHeaderItem(2)->text(), QString("Result"));
        QCOMPARE(grid->item(0, 1)->text(), QString::fromUtf8("Pharmacie de l'Église"));
        QCOMPARE(grid->item(0, 2)->text(), QString("'); DROP TABLE List;--"));
        QCOMPARE(grid->item(1, 2)->text(), QString("OK"));
        QVERIFY(f.told.isEmpty());
    }

    void restoreAndSendStartsTheKindsSend()
    {
        Fixture f;
        f.record(HistoryStore::Brightness, "Brightness");
        f.window->FormShow();
        f.window->RestoreAndSend();
        QCOMPARE(f.sent, QList<int>{1});
        QVERIFY(f.state.historyResend);
        QCOMPARE(f.window->openHistory().targets.first().serial, QString("LD010-0006"));
    }

    void deletingEverythingAsksFirst()
    {
        Fixture f;
        f.record(HistoryStore::Clock, "SET TIME");
        f.dir.write("temp/1.db", "x");
        f.window->FormShow();
        f.window->DeleteAll();
        QCOMPARE(f.asked.size(), 1);
        QCOMPARE(f.window->DBGrid1->rowCount(), 1);
        f.answer = true;
        f.window->DeleteAll();
        QCOMPARE(f.window->DBGrid1->rowCount(), 0);
        QVERIFY(!QFile::exists(f.dir.file("temp/1.db")));
    }

    void brokenDatabaseIsSaidPlainly()
    {
        test::TempProgramFolder dir;
        dir.write("history.db", QByteArray(2048, 'x'));
        AppState state(dir.folder());
        state.messages.load(loadLanguage(ProgramFolder(qEnvironmentVariable("VELCREST_DATA")), "FRANCAIS"));
        HistoryStore store;
        QVERIFY(!store.open(dir.file("history.db")));
        HistoryWindow window(state, store);
        QStringList told;
        window.tell = [&](const QString& t) { told << t; };
        window.FormShow();
        QCOMPARE(told.size(), 1);
        QVERIFY(told.first().startsWith(QString::fromUtf8("L'historique ne peut pas être ouvert")));
        window.RestoreAndSend(); // nothing to restore, nothing happens
    }
};

QTEST_MAIN(TestHistoryWindow)
#include "tst_historywindow.moc"
