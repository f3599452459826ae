/*
 * Records history entries and program snapshots in a temporary folder, changes the settings and
 * the open program, and checks what restoreEntry brings back into the AppState and tiaoping.ini.
 * Each test builds its own folder, state and store, so nothing carries over from one test to the
 * next. Order matters inside a test: the store is opened before record, and record hands out the
 * id that names the snapshot file and selects the entry to restore.
 */
#include "GuiTestMain.h"
#include "TempProgramFolder.h"
#include "core/config/IniOptions.h"
#include "core/history/HistoryRestore.h"
#include "core/program/ItemModel.h"
#include "core/program/ProgramTable.h"
#include "core/settings/OpeningHours.h"
#include "core/state/AppState.h"

#include <QtTest>

using namespace velcrest;

namespace {
// Used both for the date item in the snapshot and as the day of the restore, so results don't
// depend on the day the tests run.
const QDate kToday(2026, 12, 13);

// Sets a single field and leaves the others as a new OpeningHours has them. The full send test
// reads that field back as starth1.1, so "07" given here is expected there as the integer 7.
QString hoursWithMondayOpeningAt(const QString& hour)
{
    OpeningHours h;
    h.setField(OpeningHours::fieldNumber(1, 1, 0), hour);
    return h.timeSection();
}

// A program of one date item saved as the history snapshot temp/<name>.db.
bool saveSnapshot(AppState& state, const QString& name)
{
    // The selector stays on Normal after the call, and the new item stays in the state, so a
    // caller also gets an open program with one item.
    state.programs.selector = ProgramSelector::Normal;
    program::NewItem item;
    item.kind = TLedProgram::mbdate;
    item.kindEntryName = "Date";
    item.today = kToday;
    // The chain stops at the first step that fails: the item has to be created and then committed
    // before the snapshot can contain it. False doesn't tell which step failed.
    return program::createItem(state, ProgramSelector::Normal, item).error() == program::CreateStatus::Created &&
           program::commitItem(state, ProgramSelector::Normal) &&
           saveHistorySnapshot(state, state.folder.file("temp"), name).ok();
}
// A brightness send to one cross, level 2 in the second mode.
HistoryStore::Entry brightnessSend()
{
    HistoryStore::Entry e;
    e.kind = HistoryStore::Brightness;
    e.brightLevel = 2;
    e.brightMode = 2;
    e.targets = {{"LD010-0006", true, false}};
    return e;
}

} // namespace

class TestHistoryRestore : public QObject {
    Q_OBJECT
private slots:
    // The selector stands on Standby when the entry is restored, so this shows that the kind of
    // the entry picks the keys, not the selector. Level 2 replaces bright=1 and mode 2 replaces
    // brightauto=1, while the two S keys and the hour keep their values.
    void brightnessOnlyChangesTheNormalBrightness()
    {
        test::TempProgramFolder dir;
        dir.write("tiaoping.ini", "[bright]\r\nbrightauto=1\r\nbright=1\r\nSbrightauto=1\r\nSbright=3\r\n"
                                  "[time]\r\nstarth1.1=8\r\n");
        AppState state(dir.folder());
        HistoryStore store;
        QVERIFY(store.open(dir.file("history.db")).ok());
        const HistoryStore::Entry e = brightnessSend();
        const int id = store.record(e).value();
        state.programs.selector = ProgramSelector::Standby;

        const RestoreResult r = restoreEntry(store, id, state, kToday);
        QVERIFY(r.ok());
        QCOMPARE(r->targets.size(), 1);
        const IniFile ini(dir.file("tiaoping.ini"));
        QCOMPARE(ini.readInteger("bright", "bright", 0), 2);
        QCOMPARE(ini.readInteger("bright", "brightauto", 0), 2);
        QCOMPARE(ini.readInteger("bright", "Sbright", 0), 3);
        QCOMPARE(ini.readInteger("bright", "Sbrightauto", 0), 1);
        QCOMPARE(ini.readInteger("time", "starth1.1", 0), 8);
    }

    void unreadableSettingsAreNotSavedOver()
    {
        test::TempProgramFolder dir;
        // The filler alone is kMaxSize bytes, so with the 20 bytes in front the file goes over the
        // limit. The restore has to flag this and leave the file identical byte for byte.
        const QByteArray old = QByteArray("[bright]\r\nbright=1\r\n").append(IniFile::kMaxSize, ';');
        dir.write("tiaoping.ini", old);
        AppState state(dir.folder());
        HistoryStore store;
        QVERIFY(store.open(dir.file("history.db")).ok());
        const HistoryStore::Entry e = brightnessSend();
        const RestoreResult r = restoreEntry(store, store.record(e).value(), state, kToday);
        QVERIFY(r->settingsUnwritable);
        QCOMPARE(dir.read("tiaoping.ini"), old);
    }

    void fullNormalSendComesBack()
    {
        test::TempProgramFolder dir;
        AppState state(dir.folder());
        HistoryStore store;
        QVERIFY(store.open(dir.file("history.db")).ok());
        HistoryStore::Entry e;
        e.kind = HistoryStore::NormalProgram;
        e.brightLevel = 3;
        e.brightMode = 2;
        e.timePeriod = hoursWithMondayOpeningAt("07");
        e.targets = {{"LD010-0006", true, true}};
        // The entry is recorded before its snapshot exists because the snapshot is named after the
        // id returned here.
        const int id = store.record(e, dir.path()).value();
        // The snapshot is saved with the brightness and hours of the send, then things change.
        dir.write("tiaoping.ini", "[bright]\r\nbrightauto=2\r\nbright=3\r\n");
        {
            IniFile ini(dir.file("tiaoping.ini"));
            OpeningHours hours;
            hours.load(ini);
            QVERIFY(hours.applyTimeSection(e.timePeriod).ok());
            hours.save(ini);
            QVERIFY(ini.save().ok());
        }
        QVERIFY(saveSnapshot(state, QString::number(id)));
        // This text has no time section, so the 7 read for starth1.1 at the end has to come from
        // the restore. In the same way, clearing the program to 0 items makes the later count of 1
        // proof that the snapshot was loaded.
        dir.write("tiaoping.ini", "[bright]\r\nbrightauto=1\r\nbright=1\r\n");
        program::clearProgram(state, ProgramSelector::Normal);
        QCOMPARE(state.programs.all[0].count, 0);

        const RestoreResult r = restoreEntry(store, id, state, kToday);
        QVERIFY(r->missingProgram.isEmpty());
        QVERIFY(!r->periodRejected);
        QCOMPARE(state.programs.selector, ProgramSelector::Normal);
        QCOMPARE(state.programs.all[0].count, 1);
        QCOMPARE(int(state.programs.all[0].items[0].nameint), 238);
        const IniFile ini(dir.file("tiaoping.ini"));
        QCOMPARE(ini.readInteger("time", "starth1.1", 0), 7);
        QCOMPARE(ini.readInteger("bright", "bright", 0), 3);
        QCOMPARE(state.programs.timeSection, e.timePeriod);
    }

    void vanishedSnapshotIsNamedAndTheRestStillRestored()
    {
        test::TempProgramFolder dir;
        AppState state(dir.folder());
        HistoryStore store;
        QVERIFY(store.open(dir.file("history.db")).ok());
        // The snapshot goes under another name than the entry's id, so the entry finds none of its
        // own. The call also leaves one item in the editor, which is the program that must survive
        // the restore.
        QVERIFY(saveSnapshot(state, "keep"));
        HistoryStore::Entry e;
        e.kind = HistoryStore::NormalProgram;
        e.brightLevel = 1;
        e.brightMode = 1;
        // A second fault in the same entry: the period can't be applied either. Both problems are
        // reported in one result, and the brightness is still written.
        e.timePeriod = "garbage";
        const int id = store.record(e, dir.path()).value();

        const RestoreResult r = restoreEntry(store, id, state, kToday);
        QCOMPARE(r->missingProgram, HistoryStore::snapshotPath(dir.path(), id));
        QVERIFY(r->periodRejected);
        QCOMPARE(state.programs.all[0].count, 1); // the program in the editor is kept
        QCOMPARE(IniFile(dir.file("tiaoping.ini")).readInteger("bright", "brightauto", 0), 1);
    }

    void emptyHistoryDoesNothing()
    {
        test::TempProgramFolder dir;
        AppState state(dir.folder());
        HistoryStore store;
        QVERIFY(store.open(dir.file("history.db")).ok());
        // With no entry to find, the restore must fail before it saves settings, so not even a new
        // tiaoping.ini may appear.
        QVERIFY(!restoreEntry(store, 1, state, kToday).ok());
        QVERIFY(!QFile::exists(dir.file("tiaoping.ini")));
    }
};

VELCREST_GUI_TEST_MAIN(TestHistoryRestore)
#include "tst_historyrestore.moc"
