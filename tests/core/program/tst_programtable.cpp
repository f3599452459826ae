/*
 * Saves LED programs as Paradox tables, opens them again and checks what comes back, for normal
 * and standby programs. Most tests fill an AppState through addText, write it with
 * saveProgramTable and open the file into a second AppState; some also look at the raw records in
 * between. Tables that a normal save would not produce are built with buildTable, altered if
 * needed and written directly. The settings file in the temporary folder takes part as well:
 * schedule and brightness are taken from it on saving and go back to it on opening.
 */
#include "GuiTestMain.h"
#include "SendFixtures.h"
#include "TempProgramFolder.h"
#include "core/config/IniFile.h"
#include "core/program/ItemModel.h"
#include "core/program/ProgramTable.h"
#include "core/render/LedBitmap.h"
#include "core/render/TextRenderPass.h"
#include "core/settings/OpeningHours.h"
#include "core/settings/SpecialPeriods.h"
#include "core/state/AppState.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

using namespace velcrest;
using programtable::Status;

// Whole items travel as a test data column, which needs the type known to QMetaType; the macro has
// to stand outside any namespace.
Q_DECLARE_METATYPE(velcrest::TheAnimationData)

namespace {

// Makes a picture 16 rows high whose pattern depends on the seed, so a picture restored under the
// wrong panel code can be noticed. Seeds 0 to 6 give seven different patterns, then they repeat.
// At x = 0, y = 0 a seed of 2 gives a red pixel and a seed of 3 a black one.
QByteArray bmpBytes(int width, int seed)
{
    QImage image(width, 16, QImage::Format_Indexed8);
    // The colour table has to come before the pixels: QImage rejects a pixel index that lies
    // outside the table.
    image.setColorTable({qRgb(0, 0, 0), qRgb(255, 0, 0)});
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, ((x * 3 + y * 5 + seed) % 7) < 3 ? 1 : 0);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

// QVERIFY leaves only this helper when the file cannot be opened; the test is marked as failed but
// its caller carries on. The file is flushed and closed when f goes out of scope, so it is
// complete on return.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A file that cannot be opened reads as an empty array, the same as an empty file. Comparisons are
// therefore only telling when the expected bytes are not empty.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A committed text item with its base file named as creation names it.
// Sets a schedule other than the default in the settings and returns it as a table stores it.
QString scheduleInSettings(test::TempProgramFolder& dir, ProgramSelector selector)
{
    IniFile ini(dir.file("tiaoping.ini"));
    // Normal programs take their schedule from the opening hours, standby programs from the
    // special periods. Either way the value is changed, saved to tiaoping.ini and only then
    // returned as text, so the caller knows what a table saved from this folder has to contain. A
    // failed save returns a null string.
    if (!isStandby(selector)) {
        OpeningHours hours;
        hours.load(ini);
        hours.switchOff = true;
        hours.offHour = QStringLiteral("20");
        hours.save(ini);
        if (!ini.save().ok())
            return {};
        return hours.timeSection();
    }
    SpecialPeriods periods;
    (void)periods.load(ini, QDate(2024, 3, 1));
    periods.setDate(1, QDate(2030, 6, 1));
    periods.save(ini);
    if (!ini.save().ok())
        return {};
    return periods.timeSection();
}

// Creates a text item, sets its text while it is still uncommitted, then commits it. The returned
// reference points into the state itself, so a write through it changes the program, as
// threeItemsRoundTrip does with outmodeint.
TheAnimationData& addText(AppState& state, ProgramSelector selector, const QString& text)
{
    program::NewItem request;
    request.kind = TLedProgram::mbtext;
    const auto r = program::createItem(state, selector, request);
    auto& d = program::slotsOf(state, selector).items[size_t(r->slot)];
    d.datastring = text;
    if (r.error() != program::CreateStatus::Created || !program::commitItem(state, selector))
        QTest::qFail("the text item was not added", __FILE__, __LINE__);
    return d;
}

// Compares the item fields that are expected to survive a save and an open. A mismatch ends only
// this helper, so a loop around it goes on to the next item with the test already marked as
// failed.
void compareItems(const TheAnimationData& a, const TheAnimationData& b)
{
    QCOMPARE(a.caption, b.caption);
    QCOMPARE(a.datastring, b.datastring);
    QCOMPARE(a.dirstr, b.dirstr);
    QCOMPARE(int(a.nameint), int(b.nameint));
    QCOMPARE(int(a.inmodeint), int(b.inmodeint));
    QCOMPARE(int(a.outmodeint), int(b.outmodeint));
    QCOMPARE(int(a.inspeed), int(b.inspeed));
    QCOMPARE(int(a.stoptime), int(b.stoptime));
    QCOMPARE(int(a.outspeed), int(b.outspeed));
    QCOMPARE(int(a.showlab), int(b.showlab));
    QCOMPARE(int(a.showlab_1), int(b.showlab_1));
    QCOMPARE(a.Check_BB, b.Check_BB);
    QCOMPARE(a.fontItalic, b.fontItalic);
    QCOMPARE(a.fontbold, b.fontbold);
    QCOMPARE(a.fontunderline, b.fontunderline);
    QCOMPARE(a.fontsize, b.fontsize);
    QCOMPARE(a.Font5x7, b.Font5x7);
    QCOMPARE(a.GBHDarray, b.GBHDarray);
    QCOMPARE(a.enabled, b.enabled);
}

} // namespace

class TestProgramTable : public QObject {
    Q_OBJECT
private slots:
    // Pins the column order, because the other tests address columns by number: 2 is the text, 3
    // the stored path, 10 the item type, 17 to 26 the ten pictures, 27 the schedule, 28 the
    // brightness and 30 the date window. Adding or moving a field means changing those numbers as
    // well.
    void fieldList()
    {
        const auto& f = programtable::fields();
        QCOMPARE(f.size(), 36);
        QCOMPARE(f[0], (paradox::Field{"index", paradox::FieldType::Alpha, 2}));
        QCOMPARE(f[10], (paradox::Field{"name", paradox::FieldType::Alpha, 4}));
        QCOMPARE(f[17], (paradox::Field{"Picture1", paradox::FieldType::Graphic, 10}));
        QCOMPARE(f[26].name, QStringLiteral("Picture10"));
        QCOMPARE(f[30], (paradox::Field{"date_time", paradox::FieldType::Alpha, 200}));
        QCOMPARE(f[34], (paradox::Field{"isyesorno", paradox::FieldType::Logical, 1}));
        QCOMPARE(f[35], (paradox::Field{"GB_HDID", paradox::FieldType::Long, 4}));
        QCOMPARE(programtable::programFolder(ProgramSelector::Normal, 0), QStringLiteral("Data1/FP"));
        QCOMPARE(programtable::programFolder(ProgramSelector::Standby, 1), QStringLiteral("Data2/GB"));
        QCOMPARE(programtable::programFolder(ProgramSelector::Normal, 2), QStringLiteral("Data1/HD"));
    }

    // Each row supplies the middle one of three items. storedText is what the table must hold for
    // it and readText what an open must give back; they differ only where the text is empty or
    // blank.
    void threeItemsRoundTrip_data()
    {
        QTest::addColumn<ProgramSelector>("selector");
        QTest::addColumn<TheAnimationData>("middle");
        QTest::addColumn<QString>("storedText");
        QTest::addColumn<QString>("readText");
        TheAnimationData text;
        text.nameint = 241;
        text.inmodeint = text.outmodeint = 5;
        text.inspeed = 2;
        text.stoptime = 9;
        text.outspeed = 5;
        text.showlab = 1;
        text.fontsize = 12;
        text.fontbold = 0x11; // bold and inverse
        text.fontItalic = 1;
        text.fontunderline = 1;
        text.GBHDarray = 2;
        text.datastring = QStringLiteral("Pharmacie de garde\r\nArrivée");
        text.caption = QStringLiteral("2:Texte.1");
        text.enabled = false;
        QTest::newRow("text") << ProgramSelector::Normal << text << text.datastring << text.datastring;
        TheAnimationData empty = text;
        empty.datastring.clear();
        // Empty text is not kept as it is: the table holds the word NULL, and opening turns that
        // into a single space. Three spaces take the same way in the next row, so blank text comes
        // back as one space whatever its length.
        QTest::newRow("empty text") << ProgramSelector::Normal << empty << "NULL"
                                    << " ";
        TheAnimationData blank = text;
        blank.datastring = QStringLiteral("   ");
        QTest::newRow("blank text") << ProgramSelector::Normal << blank << "NULL"
                                    << " ";
        TheAnimationData two = text;
        two.nameint = 246;
        two.Font5x7 = 1;
        two.fontsize = 17;
        two.datastring = QStringLiteral("L1\r\nL2");
        QTest::newRow("two-line") << ProgramSelector::Normal << two << two.datastring << two.datastring;
        TheAnimationData date;
        date.nameint = 238;
        date.inmodeint = 3;
        date.inspeed = 3;
        date.Check_BB = true;
        date.stoptime = 5;
        date.outspeed = 1;
        date.showlab = 0x31;
        date.fontsize = 12;
        date.datastring = QStringLiteral("05/03/2024");
        date.caption = QStringLiteral("15/3 To 2/4  2:Date");
        date.GBHDarray = 1;
        QTest::newRow("static date") << ProgramSelector::Normal << date << date.datastring << date.datastring;
        TheAnimationData anim;
        anim.nameint = 5;
        anim.inspeed = 3;
        anim.stoptime = 5;
        anim.outspeed = 5;
        anim.datastring = QStringLiteral("Coeur");
        anim.caption = QStringLiteral("2:Coeur");
        QTest::newRow("animation") << ProgramSelector::Normal << anim << anim.datastring << anim.datastring;
        QTest::newRow("standby text") << ProgramSelector::Standby << text << text.datastring << text.datastring;
    }
    // Saves three items with the row's item in the middle, checks the raw records, then opens the
    // table into a fresh state and compares item by item. The expected values are the saved ones,
    // corrected for the fields that opening is meant to change.
    void threeItemsRoundTrip()
    {
        QFETCH(ProgramSelector, selector);
        QFETCH(TheAnimationData, middle);
        QFETCH(QString, storedText);
        QFETCH(QString, readText);
        test::TempProgramFolder dir;
        AppState state(dir.folder());
        state.programs.selector = selector;
        state.crosses.family = 2;
        addText(state, selector, QStringLiteral("first"));
        addText(state, selector, QStringLiteral("placeholder"));
        // An outmode other than the bitmap counter, so the check on column 5 can tell which of the
        // two was stored.
        addText(state, selector, QStringLiteral("third")).outmodeint = 3;
        auto& p = program::slotsOf(state, selector);
        // The row's item replaces the created one, path included. A text item needs the path that
        // creation gave it, so that is kept aside and put back; other items get theirs from the
        // stored text on opening.
        const QString base = p.items[1].dirstr;
        p.items[1] = middle;
        if (item::isTextType(middle.nameint))
            p.items[1].dirstr = base;
        // The schedule stored is the one of the settings as they stand.
        const QString schedule = scheduleInSettings(dir, selector);
        state.send.synchronise = true;
        // Only the middle item has a date window: 15 March 2024 to 2 April 2024, 08:30 to 19:00,
        // each byte showing its decimal digits in hex. The table holds the 14 bytes as 28 hex
        // characters, so 0x24, 0x03, 0x15 begins the text with 240315.
        state.programs.dateWindows.flag[1] = 1;
        state.programs.dateWindows.date_time[1] = {0x24, 0x03, 0x15, 0x24, 0x04, 0x02, 0x08,
                                                   0x30, 0x19, 0x00, 0,    0,    0xAB, 0xFF};
        state.programs.dateWindows.dates[1] = QStringLiteral("15/03/2024");
        state.programs.dateWindows.datee[1] = QStringLiteral("02/04/2024");
        // Tanswer is derived from the window, so it has to be rebuilt after the bytes change and
        // before the copy below is taken, which the opened state is later compared with.
        state.programs.dateWindows.rebuildAllTanswers();
        state.programs.dateWindows.Ctimeflag = 0;
        // A copy made before saving, so a change that saving made to the state could not slip into
        // the expected values.
        const AppState saved = state;
        const QString path = dir.file(programtable::programFolder(selector, 2) + "/prog.db");
        QVERIFY(saveProgramTable(state, path).ok());

        paradox::Table raw;
        QVERIFY(paradox::readTableFile(path, raw).ok());
        QCOMPARE(raw.records.size(), 3);
        // Records run from the last item to the first, with the item's position as index. Record 0
        // is therefore the item "third" and record 1 the middle one.
        QCOMPARE(raw.records[0][0].toString(), QStringLiteral("2"));
        QCOMPARE(raw.records[1][0].toString(), QStringLiteral("1"));
        QCOMPARE(raw.records[2][0].toString(), QStringLiteral("0"));
        const auto& rec = raw.records[1];
        QCOMPARE(rec[2].toString(), storedText);
        // One column carries two fields: the speed, plus 128 when Check_BB is set. The static date
        // has speed 3 and the flag, so it is stored as 131.
        QCOMPARE(rec[6].toLongLong(), qint64(middle.inspeed + (middle.Check_BB ? 128 : 0)));
        // Stored the other way round: "0" means enabled and "1" disabled.
        QCOMPARE(rec[9].toString(), QString(middle.enabled ? "0" : "1"));
        QCOMPARE(rec[10].toString(), QString::number(middle.nameint));
        QCOMPARE(rec[27].toString(), schedule);
        QCOMPARE(rec[28].toLongLong(), qint64(0x11));
        QCOMPARE(rec[30].toString(), QStringLiteral("240315240402083019000000ABFF"));
        QCOMPARE(raw.records[0][31].toString(), QStringLiteral("NO"));
        QCOMPARE(rec[34].toBool(), true);
        // Text items store the bitmap counter in outmode.
        QCOMPARE(raw.records[0][5].toLongLong(), qint64(2));

        AppState loaded(dir.folder());
        loaded.programs.selector = selector;
        // Starts at 1 so that the check for 0 at the end proves that opening resets it.
        loaded.programs.dateWindows.Ctimeflag = 1;
        const auto r = openProgramTable(loaded, path);
        QVERIFY2(r.ok(), qPrintable(r.message()));
        QCOMPARE(r->items, 3);
        QCOMPARE(r->timeSect, schedule);
        QCOMPARE(r->schedule, schedule::StoreStatus::Stored);
        const auto& a = program::slotsOf(saved, selector);
        const auto& b = program::slotsOf(loaded, selector);
        QCOMPARE(b.count, 3);
        QVERIFY(b.isyesorno);
        QCOMPARE(b.timeSect, schedule);
        QCOMPARE(loaded.programs.pictureCounter, 2);
        for (int s = 0; s < 3; ++s) {
            TheAnimationData want = a.items[size_t(s)];
            // Opening gives each text item the stored counter as its outmode, here 2, whatever
            // outmode it had before. Other items get a path in the program folder, made from the
            // name that was stored as their text.
            if (item::isTextType(want.nameint))
                want.outmodeint = 2;
            else
                want.dirstr = QDir(dir.path()).filePath(programtable::safeFileName(storedText));
            if (s == 1)
                want.datastring = readText;
            // The size class after opening follows from the type and font size, not from the value
            // the item had when saved.
            want.showlab_1 = item::sizeClassFromFontSize(want.nameint, want.fontsize, 0);
            // In a standby program each item comes back with the family number of the state that
            // was saved, 2 here, instead of a value of its own.
            if (isStandby(selector))
                want.GBHDarray = 2;
            compareItems(b.items[size_t(s)], want);
            QCOMPARE(loaded.programs.dateWindows.flag[size_t(s)], saved.programs.dateWindows.flag[size_t(s)]);
            QCOMPARE(loaded.programs.dateWindows.date_time[size_t(s)], saved.programs.dateWindows.date_time[size_t(s)]);
            QCOMPARE(loaded.programs.dateWindows.dates[size_t(s)], saved.programs.dateWindows.dates[size_t(s)]);
            QCOMPARE(loaded.programs.dateWindows.Tanswer[size_t(s)], saved.programs.dateWindows.Tanswer[size_t(s)]);
        }
        QCOMPARE(int(loaded.programs.dateWindows.Ctimeflag), 0);
    }

    // Gives one text item its pictures, saves, deletes the pictures and opens again, so what is
    // found afterwards can only have come from the table or been drawn anew. A date item is added
    // second and so becomes record 0. The seed of a picture is the position of its code in the
    // list, which lets each one be recognised.
    void picturesRoundTripThroughTheBlobFile()
    {
        test::TempProgramFolder dir;
        AppState state(dir.folder());
        state.programs.selector = ProgramSelector::Normal;
        auto& d = addText(state, ProgramSelector::Normal, QStringLiteral("Bonjour"));
        program::NewItem date;
        date.kind = TLedProgram::mbdate;
        QCOMPARE(program::createItem(state, ProgramSelector::Normal, date).error(), program::CreateStatus::Created);
        QVERIFY(program::commitItem(state, ProgramSelector::Normal));
        const QStringList codes = item::panelCodes();
        for (int i = 0; i < codes.size(); ++i)
            if (codes[i] != "HD3") // one missing picture falls back to the placeholder
                writeFile(item::bitmapSetFile(d.dirstr, codes[i]), bmpBytes(96, i));
        QVERIFY(writePlaceholderBitmap(dir.file("1.bmp")));
        const QString path = dir.file("pics.db");
        QVERIFY(saveProgramTable(state, path).ok());
        paradox::Table raw;
        QVERIFY(paradox::readTableFile(path, raw).ok());
        const QByteArray placeholder = readFile(dir.file("1.bmp"));
        for (int k = 0; k < 10; ++k)
            QCOMPARE(raw.records[0][17 + k].toByteArray(), placeholder); // the date item
        // Pictures start at column 17, so the seventh one, HD3, is in column 23.
        QCOMPARE(raw.records[1][17 + 6].toByteArray(), placeholder);     // HD3

        for (const QString& c : codes)
            QFile::remove(item::bitmapSetFile(d.dirstr, c));
        AppState loaded(dir.folder());
        loaded.programs.selector = ProgramSelector::Normal;
        QCOMPARE(int(openProgramTable(loaded, path).error()), int(Status::Ok));
        const QString base = loaded.programs.all[0].items[0].dirstr;
        QCOMPARE(base, d.dirstr);
        // The codes the table carries, without HD3, whose own picture never existed.
        for (const char* c : {"LD0", "LD1", "GB0", "GB1", "HD1", "HD2", "HD4", "LD5", "FP0"})
            QCOMPARE(readFile(item::bitmapSetFile(base, c)), bmpBytes(96, int(codes.indexOf(c))));
        // CF0, which the table does not carry, is drawn again as the editor draws it.
        QTemporaryDir editor;
        TextRenderRequest request;
        request.text = QStringLiteral("Bonjour");
        // The expected CF0 is drawn in a folder of its own, so it cannot overwrite the file under
        // test.
        request.basePath = editor.filePath("Texte.0.bmp");
        QCOMPARE(renderBitmapSet(request).error(), RenderStatus::Ok);
        QCOMPARE(readFile(item::bitmapSetFile(base, "CF0")), readFile(bitmapSetPath(request.basePath, PanelType::CF0)));
        // The base file is written as well, as a picture of a single pixel.
        QCOMPARE(QImage(base).size(), QSize(1, 1));

        // Without its blob file the items still load, the pictures are missing.
        QFile::remove(dir.file("pics.mb"));
        AppState partial(dir.folder());
        QCOMPARE(int(openProgramTable(partial, path).error()), int(Status::Partial));
        QCOMPARE(partial.programs.all[0].count, 2);
    }

    // Fills a normal program to its limit of 44 items with all their pictures, saves the table
    // outside the program folder and opens it for another, empty one. This covers large blob data
    // and the move from one folder to another.
    void fullProgramRoundTrip()
    {
        test::TempProgramFolder dir;
        AppState state(dir.folder());
        state.programs.selector = ProgramSelector::Normal;
        const QStringList codes = item::pictureCodesWritten();
        for (int i = 0; i < kMaxNormalItems; ++i) {
            auto& d = addText(state, ProgramSelector::Normal, QStringLiteral("Texte numéro %1").arg(i));
            for (int k = 0; k < codes.size(); ++k)
                writeFile(item::bitmapSetFile(d.dirstr, codes[k]), bmpBytes(720, i * 10 + k));
        }
        test::TempProgramFolder elsewhere;
        const QString path = elsewhere.file("full.db");
        QVERIFY(saveProgramTable(state, path).ok());
        // Another computer: an empty program folder gets the pictures back.
        test::TempProgramFolder target;
        AppState loaded(target.folder());
        loaded.programs.selector = ProgramSelector::Normal;
        const auto r = openProgramTable(loaded, path);
        QCOMPARE(int(r.error()), int(Status::Ok));
        QCOMPARE(r->items, 44);
        const QStringList restored = item::pictureCodesWritten();
        for (int i = 0; i < kMaxNormalItems; ++i) {
            const auto& d = loaded.programs.all[0].items[size_t(i)];
            QCOMPARE(d.datastring, QStringLiteral("Texte numéro %1").arg(i));
            // The caption counts positions from 1 and pictures from 0, so the first item is
            // "1:Texte.0".
            QCOMPARE(d.caption, QStringLiteral("%1:Texte.%2").arg(i + 1).arg(i));
            // The table was saved from another folder, yet the paths must point into the folder of
            // the program that opens it.
            QCOMPARE(QFileInfo(d.dirstr).absolutePath(), QFileInfo(target.path()).absoluteFilePath());
            for (int k = 0; k < restored.size(); ++k)
                QCOMPARE(readFile(item::bitmapSetFile(d.dirstr, restored[k])), bmpBytes(720, i * 10 + k));
        }
    }

    void tablesLargerThanTheProgramAreRefusedWhole_data()
    {
        QTest::addColumn<ProgramSelector>("into");
        QTest::addColumn<int>("items");
        QTest::addColumn<int>("animations");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("limit");
        // A standby program holds 6 items, of which 2 may be animations; a normal one may have 15
        // animations. The last row has only three items, so it is the animation limit that refuses
        // it. The limit is not checked in the row that succeeds.
        QTest::newRow("7 items into standby") << ProgramSelector::Standby << 7 << 0 << int(Status::TooManyItems) << 6;
        QTest::newRow("6 items into standby") << ProgramSelector::Standby << 6 << 0 << int(Status::Ok) << 0;
        QTest::newRow("16 animations") << ProgramSelector::Normal << 16 << 16 << int(Status::TooManyAnimations) << 15;
        QTest::newRow("3 standby animations")
            << ProgramSelector::Standby << 3 << 3 << int(Status::TooManyAnimations) << 2;
    }
    void tablesLargerThanTheProgramAreRefusedWhole()
    {
        QFETCH(ProgramSelector, into);
        QFETCH(int, items);
        QFETCH(int, animations);
        QFETCH(int, status);
        QFETCH(int, limit);
        test::TempProgramFolder dir;
        ProgramSlots big;
        for (int i = 0; i < items; ++i) {
            // The remainder keeps the type between 1 and 15: the sixteenth animation, i = 15, gets
            // type 1 again. Items beyond the animation count become dates, which do not count as
            // animations.
            big.items[size_t(i)] = test::plainItem(i < animations ? 1 + i % 15 : kTypeDate);
            big.items[size_t(i)].caption = QStringLiteral("%1:Item").arg(i + 1);
        }
        big.count = items;
        const QString path = dir.file("big.db");
        QVERIFY(paradox::writeTableFile(path, programtable::buildTable(big, TheDateAndTime{}, {})).ok());

        AppState state(dir.folder());
        state.programs.selector = into;
        addText(state, into, QStringLiteral("kept"));
        const programtable::Result r = openProgramTable(state, path);
        QCOMPARE(int(r.error()), status);
        if (r.ok())
            return;
        QCOMPARE(r->limit, limit);
        // The item added before opening must still be the only one: a table over the limit is
        // refused whole, not loaded up to the limit.
        QCOMPARE(program::slotsOf(state, into).count, 1);
        QCOMPARE(program::slotsOf(state, into).items[0].datastring, QStringLiteral("kept"));
    }

    // A schedule that cannot be read leaves the hours as they were; an empty one says nothing.
    void unreadableScheduleKeepsTheHours_data()
    {
        QTest::addColumn<QString>("timeSect");
        QTest::addColumn<int>("schedule");
        QTest::newRow("damaged") << "0900xx" << int(schedule::StoreStatus::Unreadable);
        QTest::newRow("none") << "" << int(schedule::StoreStatus::Empty);
    }
    void unreadableScheduleKeepsTheHours()
    {
        QFETCH(QString, timeSect);
        QFETCH(int, schedule);
        test::TempProgramFolder dir;
        ProgramSlots one;
        one.items[0] = test::plainItem(kTypeDate);
        one.count = 1;
        one.timeSect = timeSect;
        const QString path = dir.file("one.db");
        QVERIFY(paradox::writeTableFile(path, programtable::buildTable(one, TheDateAndTime{}, {})).ok());
        // The hours are set to something other than the default, so an open that reset them would
        // show up as well as one that stored the damaged text.
        const QString before = scheduleInSettings(dir, ProgramSelector::Normal);

        AppState state(dir.folder());
        state.programs.selector = ProgramSelector::Normal;
        const programtable::Result r = openProgramTable(state, path);
        QVERIFY(r.ok());
        QCOMPARE(int(r->schedule), schedule);
        OpeningHours hours;
        // Read again from disk, since the question is what the open left in the settings file.
        hours.load(IniFile(dir.file("tiaoping.ini")));
        QCOMPARE(hours.timeSection(), before);
    }

    void brightnessGoesThroughTiaoping()
    {
        test::TempProgramFolder dir;
        // Normal and standby brightness have keys of their own, the standby ones starting with S.
        // The two sets differ here, so using the wrong one shows in the stored value.
        dir.write("tiaoping.ini", "[bright]\r\nbrightauto=0\r\nbright=3\r\nSbrightauto=1\r\nSbright=2\r\n");
        AppState state(dir.folder());
        state.programs.selector = ProgramSelector::Standby;
        state.crosses.family = 1;
        addText(state, ProgramSelector::Standby, QStringLiteral("nuit"));
        const QString path = dir.file("standby.db");
        QVERIFY(saveProgramTable(state, path).ok());
        paradox::Table raw;
        QVERIFY(paradox::readTableFile(path, raw).ok());
        // The first hex digit is the automatic flag and the second the level: Sbrightauto=1 and
        // Sbright=2 give 0x12, where the normal keys would have given 0x03.
        QCOMPARE(raw.records[0][28].toLongLong(), qint64(0x12));
        QCOMPARE(raw.records[0][35].toLongLong(), qint64(1));
        // The standby keys are gone from the file now, so the values read below must have been put
        // back by opening the table. The fallback of -1 would show a key that is still missing,
        // and bright must keep its 3.
        dir.write("tiaoping.ini", "[bright]\r\nbrightauto=0\r\nbright=3\r\n");
        AppState loaded(dir.folder());
        loaded.programs.selector = ProgramSelector::Standby;
        QVERIFY(openProgramTable(loaded, path).ok());
        const IniFile ini(dir.file("tiaoping.ini"));
        QCOMPARE(ini.readInteger("bright", "Sbrightauto", -1), 1);
        QCOMPARE(ini.readInteger("bright", "Sbright", -1), 2);
        QCOMPARE(ini.readInteger("bright", "bright", -1), 3);
    }

    void readerEdgeCases()
    {
        test::TempProgramFolder dir;
        AppState state(dir.folder());
        state.programs.selector = ProgramSelector::Normal;
        auto& d = addText(state, ProgramSelector::Normal, QStringLiteral("eleven"));
        d.fontsize = 11;
        const QString path = dir.file("e.db");
        QVERIFY(saveProgramTable(state, path).ok());
        AppState loaded(dir.folder());
        // Put in the slot before opening, to show that a font size without a class leaves the
        // earlier value of the slot alone.
        loaded.programs.all[0].items[0].showlab_1 = 123;
        QVERIFY(openProgramTable(loaded, path).ok());
        QCOMPARE(int(loaded.programs.all[0].items[0].showlab_1), 123); // fontsize 11 keeps the old class
        // Without a date window the answer is 15 null characters, which is not the same as an
        // empty string.
        QCOMPARE(loaded.programs.dateWindows.Tanswer[0], QString(15, QChar(0)));
        QCOMPARE(loaded.programs.dateWindows.dates[0], QString()); // "NO" in the table
    }

    void storedPathsStayInTheProgramFolder_data()
    {
        QTest::addColumn<QString>("dirtext");
        QTest::addColumn<QString>("dirstrName");
        // The first column is written into the table as the stored path, the second is the file
        // name the item may end up with. Backslashes and drive letters have to be cut off on every
        // platform, and a path that ends in dots alone leaves no name at all.
        QTest::newRow("windows path") << "C:\\Program Files\\Cross\\Texte.0_0.bmp"
                                      << "Texte.0_0.bmp";
        QTest::newRow("parent folders") << "..\\..\\evil.bmp"
                                        << "evil.bmp";
        QTest::newRow("absolute unix") << "/etc/cron.d/evil.bmp"
                                       << "evil.bmp";
        QTest::newRow("only dots") << "x/.."
                                   << "";
        QTest::newRow("drive relative") << "C:evil.bmp"
                                        << "evil.bmp";
        QTest::newRow("short name") << "ab"
                                    << "ab";
    }
    void storedPathsStayInTheProgramFolder()
    {
        QFETCH(QString, dirtext);
        QFETCH(QString, dirstrName);
        QTemporaryDir outer;
        // The program folder lies two levels down, so a path that climbed one or two levels would
        // leave its file in prog or in the outer folder, and both are listed at the end.
        const QString folder = outer.filePath("prog/inner");
        QVERIFY(QDir().mkpath(folder));
        // Braces are needed here: with parentheses the line would declare a function named state.
        AppState state{ProgramFolder(folder)};
        auto& d = addText(state, ProgramSelector::Normal, QStringLiteral("x"));
        programtable::WriteContext context;
        paradox::Table table = programtable::buildTable(state.programs.all[0], state.programs.dateWindows, context);
        table.records[0][3] = dirtext;
        const QString path = outer.filePath("t.db");
        QVERIFY(paradox::writeTableFile(path, table).ok());
        QFile::remove(d.dirstr);
        AppState loaded{ProgramFolder(folder)};
        QVERIFY(openProgramTable(loaded, path).ok());
        const QString dirstr = loaded.programs.all[0].items[0].dirstr;
        QCOMPARE(dirstr.isEmpty() ? QString() : QFileInfo(dirstr).fileName(), dirstrName);
        // Nothing was written anywhere but the program folder.
        QCOMPARE(QDir(outer.filePath("prog")).entryList(QDir::Files), QStringList());
        // The table and its blob file are the test's own and are taken off the list; anything else
        // would have been written by the open.
        QStringList outside = QDir(outer.path()).entryList(QDir::Files);
        outside.removeAll("t.db");
        outside.removeAll("t.mb");
        QCOMPARE(outside, QStringList());
    }

    void refusedTablesLeaveTheProgramAlone_data()
    {
        QTest::addColumn<int>("change");
        QTest::addColumn<int>("status");
        // The first column picks the damage done in the switch below; 6 and 7 are applied to the
        // file after it is written. A normal program has positions 0 to 43, so 45 is out of range.
        // An index of 5 is allowed but promises six records where the table has two.
        QTest::newRow("index 45") << 0 << int(Status::BadIndex);
        QTest::newRow("index not a number") << 1 << int(Status::BadIndex);
        QTest::newRow("fewer records than the index") << 2 << int(Status::BadRecord);
        QTest::newRow("name out of range") << 3 << int(Status::BadRecord);
        QTest::newRow("missing field") << 4 << int(Status::WrongFields);
        QTest::newRow("field of the wrong type") << 5 << int(Status::WrongFields);
        QTest::newRow("not a table") << 6 << int(Status::NotATable);
        QTest::newRow("no file") << 7 << int(Status::OpenFailed);
    }
    void refusedTablesLeaveTheProgramAlone()
    {
        QFETCH(int, change);
        QFETCH(int, status);
        test::TempProgramFolder dir;
        AppState state(dir.folder());
        addText(state, ProgramSelector::Normal, QStringLiteral("a"));
        addText(state, ProgramSelector::Normal, QStringLiteral("b"));
        programtable::WriteContext context;
        paradox::Table table = programtable::buildTable(state.programs.all[0], state.programs.dateWindows, context);
        switch (change) {
        case 0:
            table.records[0][0] = QStringLiteral("45");
            break;
        case 1:
            table.records[0][0] = QStringLiteral("x1");
            break;
        case 2:
            table.records[0][0] = QStringLiteral("5");
            break;
        case 3:
            // The fault is in the second record, behind a valid first one. The program must still
            // be untouched, so no record may take effect before all of them have been checked.
            table.records[1][10] = QStringLiteral("999");
            break;
        case 4:
            // The value has to go from each record together with the field, so the file stays a
            // well-formed table and is refused only for its fields.
            table.fields.removeAt(20);
            for (auto& r : table.records)
                r.removeAt(20);
            break;
        case 5:
            // The values become text along with the field type, again to keep the table itself
            // readable.
            table.fields[4] = {"inmode", paradox::FieldType::Alpha, 4};
            for (auto& r : table.records)
                r[4] = "3";
            break;
        default:
            break;
        }
        const QString path = dir.file("bad.db");
        QVERIFY(paradox::writeTableFile(path, table).ok());
        if (change == 6)
            dir.write("bad.db", "not a table");
        if (change == 7)
            QFile::remove(path);
        AppState target(dir.folder());
        addText(target, ProgramSelector::Normal, QStringLiteral("kept"));
        // The counter has to survive a refused table too, not only the items.
        const int counter = target.programs.pictureCounter;
        const auto r = openProgramTable(target, path);
        QVERIFY(!r.ok());
        QCOMPARE(int(r.error()), status);
        QCOMPARE(target.programs.all[0].count, 1);
        QCOMPARE(target.programs.all[0].items[0].datastring, QStringLiteral("kept"));
        QCOMPARE(target.programs.pictureCounter, counter);
    }

    void historySnapshots()
    {
        test::TempProgramFolder dir;
        AppState state(dir.folder());
        state.programs.selector = ProgramSelector::Normal;
        addText(state, ProgramSelector::Normal, QStringLiteral("history"));
        QVERIFY(saveHistorySnapshot(state, dir.file("temp"), "17").ok());
        QVERIFY(QFile::exists(dir.file("temp/17.db")));
        // The snapshot name becomes a file name, so one that would leave the folder is refused.
        // Opening is more lenient: it drops the folders and looks for 17.db among the snapshots.
        QCOMPARE(int(saveHistorySnapshot(state, dir.file("temp"), "..").error()), int(Status::BadName));
        AppState loaded(dir.folder());
        loaded.programs.selector = ProgramSelector::Normal;
        // Only the file name of the stored path counts.
        QVERIFY(openHistorySnapshot(loaded, "C:\\Old\\Place\\temp\\17.db").ok());
        QCOMPARE(loaded.programs.all[0].items[0].datastring, QStringLiteral("history"));
        QCOMPARE(int(openHistorySnapshot(loaded, "../../17.db").error()), int(Status::Ok));
    }

    void fieldsInAnotherOrderAndWriteErrors()
    {
        test::TempProgramFolder dir;
        AppState state(dir.folder());
        addText(state, ProgramSelector::Normal, QStringLiteral("un"));
        addText(state, ProgramSelector::Normal, QStringLiteral("deux"));
        programtable::WriteContext context;
        paradox::Table table = programtable::buildTable(state.programs.all[0], state.programs.dateWindows, context);
        // Fields and values are reversed together, so each value still belongs to its field.
        // Opening must then find the columns by name and not by position.
        std::reverse(table.fields.begin(), table.fields.end());
        for (auto& r : table.records)
            std::reverse(r.begin(), r.end());
        QVERIFY(paradox::writeTableFile(dir.file("rev.db"), table).ok());
        AppState loaded(dir.folder());
        QVERIFY(openProgramTable(loaded, dir.file("rev.db")).ok());
        QCOMPARE(loaded.programs.all[0].count, 2);
        QCOMPARE(loaded.programs.all[0].items[1].datastring, QStringLiteral("deux"));
        // A save that cannot write says so.
        QVERIFY(QDir(dir.path()).mkpath("taken.db"));
        QCOMPARE(int(saveProgramTable(state, dir.file("taken.db")).error()), int(Status::WriteFailed));
        // An opened program whose brightness the settings file cannot take says so.
        QVERIFY(!openProgramTable(loaded, dir.file("rev.db"))->settingsUnsaved);
        dir.write("tiaoping.ini", "[bright]\r\n");
        // With the settings file read-only the program itself still opens, and only
        // settingsUnsaved tells that the brightness was not kept.
        QFile::setPermissions(dir.file("tiaoping.ini"), QFile::ReadOwner);
        const programtable::Result unsaved = openProgramTable(loaded, dir.file("rev.db"));
        QVERIFY(unsaved.ok());
        QVERIFY(unsaved->settingsUnsaved);
    }

    // A table without records is valid. Opening it replaces the program, so the item added
    // beforehand must be gone.
    void emptyProgramSavesAndLoadsEmpty()
    {
        test::TempProgramFolder dir;
        AppState state(dir.folder());
        QVERIFY(saveProgramTable(state, dir.file("empty.db")).ok());
        AppState loaded(dir.folder());
        addText(loaded, ProgramSelector::Normal, QStringLiteral("gone"));
        QVERIFY(openProgramTable(loaded, dir.file("empty.db")).ok());
        QCOMPARE(loaded.programs.all[0].count, 0);
    }
};

VELCREST_GUI_TEST_MAIN(TestProgramTable)
#include "tst_programtable.moc"
