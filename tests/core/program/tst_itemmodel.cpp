/*
 * Checks the item model and the program operations built on it. Conversions of codes, scales and
 * captions are called as plain functions, while creating, committing, deleting, moving and copying
 * run against an AppState. A program grows in two steps: createItem fills the slot just past the
 * count and marks it pending, then commitItem raises the count. Items belong to one program, but
 * date windows are indexed by slot alone, so work on one program can change the window the other
 * sees. Tests that create text items use a temporary program folder, since creating one writes a
 * bitmap file.
 */
#include "TempProgramFolder.h"
#include "core/program/ItemEditing.h"
#include "core/program/ItemModel.h"
#include "core/state/AppState.h"

#include <QFileInfo>
#include <QImage>
#include <QtTest>

using namespace velcrest;

class TestItemModel : public QObject {
    Q_OBJECT

    // A program of `n` committed text items with recognisable fields.
    static void fillProgram(AppState& state, ProgramSelector selector, int n)
    {
        for (int i = 0; i < n; ++i) {
            program::NewItem request;
            request.kind = TLedProgram::mbtext;
            QVERIFY(program::createItem(state, selector, request).error() == program::CreateStatus::Created);
            // Slot i is the one just created only while the program was empty at the start, so the
            // helper must be called on an empty program.
            auto& d = program::slotsOf(state, selector).items[size_t(i)];
            d.datastring = QStringLiteral("item %1").arg(i);
            // Replaces the family createItem set with a different number per slot (100, 101, ...),
            // so later tests can see whether it travels with the item or stays with the slot.
            d.GBHDarray = 100 + i;
            // Starts at 1 rather than 0, so a filled window can be told from a cleared one.
            // Filling the second program writes these same slots again with the same values.
            state.programs.dateWindows.flag[size_t(i)] = std::uint8_t(i + 1);
            state.programs.dateWindows.dates[size_t(i)] = QStringLiteral("d%1").arg(i);
            // Tanswer is derived from the flag; after a direct write to the flag it stays out of
            // date until it is rebuilt for that slot.
            state.programs.dateWindows.rebuildTanswer(i);
            QVERIFY(program::commitItem(state, selector));
        }
    }

private slots:
    void kindOfTypeCode_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("animationCount");
        QTest::addColumn<bool>("staticAnimationWay");
        QTest::newRow("animation 1") << 1 << int(TLedProgram::mbAnimation) << true << true;
        QTest::newRow("animation 136") << 136 << int(TLedProgram::mbAnimation) << true << true;
        // The boundary for the animation way of being static lies between 136 and 137; codes up to
        // 200 still count toward the animation limit.
        QTest::newRow("animation 137") << 137 << int(TLedProgram::mbAnimation) << true << false;
        QTest::newRow("animation 200") << 200 << int(TLedProgram::mbAnimation) << true << false;
        QTest::newRow("201 is no animation for the limit") << 201 << int(TLedProgram::mbAnimation) << false << false;
        QTest::newRow("date") << 238 << int(TLedProgram::mbdate) << false << false;
        QTest::newRow("time") << 239 << int(TLedProgram::mbtime) << false << false;
        QTest::newRow("temperature") << 240 << int(TLedProgram::mbtemp) << false << false;
        QTest::newRow("text") << 241 << int(TLedProgram::mbtext) << false << false;
        QTest::newRow("two-line") << 246 << int(TLedProgram::mbtext2) << false << false;
        // A code with no kind of its own falls back to the animation kind, yet it doesn't count as
        // an animation. The kind alone therefore can't decide the limit.
        QTest::newRow("unknown 242") << 242 << int(TLedProgram::mbAnimation) << false << false;
    }
    void kindOfTypeCode()
    {
        QFETCH(int, code);
        QFETCH(int, kind);
        QFETCH(bool, animationCount);
        QFETCH(bool, staticAnimationWay);
        QCOMPARE(int(item::kindOf(code)), kind);
        QCOMPARE(item::countsAsAnimation(code), animationCount);
        QCOMPARE(item::staticTheAnimationWay(code), staticAnimationWay);
    }

    void effectCodes()
    {
        for (int i = 0; i < 16; ++i) {
            // Indexes 0 to 15 map to codes 1 to 16 and back, so this part can be reversed without
            // loss.
            QCOMPARE(item::effectCodeOfIndex(i), i + 1);
            QCOMPARE(item::effectIndexOfCode(i + 1), i);
        }
        QCOMPARE(item::effectCodeOfIndex(16), 18);
        QCOMPARE(item::effectCodeOfIndex(17), 18);
        // Indexes 16 and 17 both give code 18, so the way back has to settle on one of them: 16.
        QCOMPARE(item::effectIndexOfCode(18), 16);
        // Runs well past index 17, so that larger indexes are held to the same rule: code 17 is
        // never produced.
        for (int i = 0; i < 40; ++i)
            QVERIFY(item::effectCodeOfIndex(i) != 17);
    }

    void speedAndPauseScales()
    {
        // Position 1 is the first array entry. Speed values fall as the position rises while
        // pauses grow: position 2 stands for speed 5 and pause 3.
        const int speeds[] = {7, 5, 3, 2, 1};
        const int pauses[] = {1, 3, 5, 7, 9};
        for (int pos = 1; pos <= 5; ++pos) {
            QCOMPARE(item::speedOfPosition(pos), speeds[pos - 1]);
            QCOMPARE(item::positionOfSpeed(speeds[pos - 1]), pos);
            QCOMPARE(item::pauseOfPosition(pos), pauses[pos - 1]);
            QCOMPARE(item::positionOfPause(pauses[pos - 1]), pos);
        }
        // Position 0 lies below the scale, and speed 4 and pause 2 fall between its steps; each
        // gives -1 instead of the nearest match.
        QCOMPARE(item::speedOfPosition(0), -1);
        QCOMPARE(item::positionOfSpeed(4), -1);
        QCOMPARE(item::positionOfPause(2), -1);
    }

    void sizeClassRebuild_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("fontsize");
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("after");
        // Font size 0 resets the class to 0; it doesn't count as an unknown size that would keep
        // the 77.
        QTest::newRow("date 0") << 238 << 0 << 77 << 0;
        QTest::newRow("date 9") << 238 << 9 << 0 << 32;
        QTest::newRow("time 12") << 239 << 12 << 0 << 48;
        QTest::newRow("temp 16") << 240 << 16 << 0 << 64;
        // Size 8 belongs to the text sizes, not to the clock sizes, so for a date the previous
        // class 55 stays.
        QTest::newRow("date 8 kept") << 238 << 8 << 55 << 55;
        // Text classes continue above the clock ones in steps of 16, from 80 for size 8 to 160 for
        // size 17. The same font size therefore gives a different class per type: 12 is 48 for a
        // time but 128 for a text.
        QTest::newRow("text 8") << 241 << 8 << 0 << 80;
        QTest::newRow("text 9") << 241 << 9 << 0 << 96;
        QTest::newRow("text 10") << 241 << 10 << 0 << 112;
        QTest::newRow("text 12") << 241 << 12 << 0 << 128;
        QTest::newRow("text 14") << 241 << 14 << 0 << 144;
        QTest::newRow("two-line 16") << 246 << 16 << 0 << 144;
        QTest::newRow("text 17") << 241 << 17 << 0 << 160;
        QTest::newRow("text 11 kept") << 241 << 11 << 96 << 96;
        QTest::newRow("text 0") << 241 << 0 << 96 << 0;
        // An animation's class isn't derived from its font size: 17 would give 160 for a text, but
        // here the 3 stays.
        QTest::newRow("animation 17 kept") << 5 << 17 << 3 << 3;
    }
    void sizeClassRebuild()
    {
        QFETCH(int, code);
        QFETCH(int, fontsize);
        QFETCH(int, before);
        QFETCH(int, after);
        QCOMPARE(int(item::sizeClassFromFontSize(code, fontsize, std::uint8_t(before))), after);
    }

    void sizeChoicesRoundTrip()
    {
        // Entry -1 is included because it has a size of its own and must survive the round trip
        // like entries 0 to 3.
        for (int entry = -1; entry <= 3; ++entry) {
            const auto c = item::textSize(entry);
            // The previous class is passed as 0, so a font size that the rebuild doesn't recognise
            // would come back as 0 and not as the class it should match.
            QCOMPARE(int(item::sizeClassFromFontSize(241, c.fontsize, 0)), int(c.sizeClass));
            QCOMPARE(item::textSizeEntry(c.sizeClass), entry);
        }
        QCOMPARE(int(item::clockSize(0).sizeClass), 32);
        QCOMPARE(item::clockSize(2).fontsize, 16);
        // The byte is the size class with the cross option in its lowest bit: medium is 48, or
        // 0x30, and becomes 0x31 with the option; small without it stays 0x20.
        QCOMPARE(int(item::clockShowlab(1, true)), 0x31);
        QCOMPARE(int(item::clockShowlab(0, false)), 0x20);
    }

    // The option bits share their fields with other values: showlab with the
    // size class, fontbold's bold nibble with the inverse nibble.
    void itemFieldBits_data()
    {
        QTest::addColumn<int>("showlab");
        QTest::addColumn<int>("sizeClass"); // showlab_1
        QTest::addColumn<int>("fontbold");
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("showlabAfter");
        QTest::addColumn<int>("fontboldAfter");
        QTest::addColumn<bool>("crossOption");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("inverted");
        QTest::addColumn<bool>("largeClock");
        QTest::newRow("plain") << 0 << 0 << 0 << "" << 0 << 0 << false << false << false << false;
        QTest::newRow("cross option on keeps the size")
            << 0x30 << 48 << 0 << "cross on" << 0x31 << 0 << true << false << false << false;
        QTest::newRow("cross option off keeps the size")
            << 0x41 << 64 << 0 << "cross off" << 0x40 << 0 << false << false << false << true;
        // The low digit is 3 here. Its lowest bit is set, but the option counts as on only when
        // the whole digit is 1.
        QTest::newRow("cross option is 1 only")
            << 0x23 << 32 << 0 << "" << 0x23 << 0 << false << false << false << false;
        QTest::newRow("bold on keeps the inverse")
            << 0 << 96 << 0x10 << "bold on" << 0 << 0x11 << false << true << true << false;
        QTest::newRow("bold off keeps the inverse")
            << 0 << 96 << 0x11 << "bold off" << 0 << 0x10 << false << false << true << false;
        QTest::newRow("bold is 1 only") << 0 << 96 << 0x02 << "" << 0 << 0x02 << false << false << false << false;
        QTest::newRow("inverse on keeps bold")
            << 1 << 96 << 0x01 << "inverse on" << 1 << 0x11 << true << true << true << false;
        // Switching inverse off clears the entire high digit: 0x31 becomes 0x01, not 0x21.
        QTest::newRow("inverse off keeps bold")
            << 1 << 96 << 0x31 << "inverse off" << 1 << 0x01 << true << true << false << false;
        QTest::newRow("any high bit inverts") << 0 << 96 << 0x80 << "" << 0 << 0x80 << false << false << true << false;
        // In two's complement the low byte of -15 is 0xF1, so the low digit 1 reads as bold and
        // the high digit F as inverted. Testing the sign or the plain value would miss both.
        QTest::newRow("negative fontbold read by its bits")
            << 0 << 96 << -15 << "" << 0 << -15 << false << true << true << false;
        QTest::newRow("medium clock is not large")
            << 0x31 << 48 << 0 << "" << 0x31 << 0 << true << false << false << false;
    }
    void itemFieldBits()
    {
        QFETCH(int, showlab);
        QFETCH(int, sizeClass);
        QFETCH(int, fontbold);
        QFETCH(QString, change);
        TheAnimationData d;
        d.showlab = std::uint8_t(showlab);
        d.showlab_1 = std::uint8_t(sizeClass);
        d.fontbold = fontbold;
        // An empty change matches none of the branches below, so such a row only tests how the
        // stored bits are read.
        const bool on = change.endsWith(QStringLiteral(" on"));
        if (change.startsWith(QStringLiteral("cross")))
            editing::setCrossOption(d, on);
        else if (change.startsWith(QStringLiteral("bold")))
            editing::setBold(d, on);
        else if (change.startsWith(QStringLiteral("inverse")))
            editing::setInverser(d, on);
        QTEST(int(d.showlab), "showlabAfter");
        QTEST(d.fontbold, "fontboldAfter");
        // None of these edits may touch the size class, although the cross option shares its byte
        // with a copy of the size.
        QCOMPARE(int(d.showlab_1), sizeClass);
        QTEST(editing::hasCrossOption(d), "crossOption");
        QTEST(editing::isBold(d), "bold");
        QTEST(editing::isInverted(d), "inverted");
        QTEST(editing::isLargeClock(d), "largeClock");
    }

    void captions_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("renumbered7");
        QTest::newRow("plain") << "1:Texte.0"
                               << ""
                               << "1"
                               << "Texte.0"
                               << "7:Texte.0";
        // The prefix keeps its two trailing spaces, so prefix, number, colon and label put
        // together give the caption back unchanged.
        QTest::newRow("prefix") << "15/3 To 2/4  12:Texte.3"
                                << "15/3 To 2/4  "
                                << "12"
                                << "Texte.3"
                                << "15/3 To 2/4  7:Texte.3";
        // Only the first colon separates; later ones belong to the label, so a time such as 12:30
        // stays whole.
        QTest::newRow("colon in label") << "3:12:30"
                                        << ""
                                        << "3"
                                        << "12:30"
                                        << "7:12:30";
        // Without a colon the whole text is taken as the number. Renumbering then replaces all of
        // it and adds the colon, leaving "7:" with an empty label.
        QTest::newRow("no colon") << "odd"
                                  << ""
                                  << "odd"
                                  << ""
                                  << "7:";
    }
    void captions()
    {
        QFETCH(QString, caption);
        QFETCH(QString, prefix);
        QFETCH(QString, number);
        QFETCH(QString, label);
        QFETCH(QString, renumbered7);
        const auto p = item::splitCaption(caption);
        QCOMPARE(p.prefix, prefix);
        QCOMPARE(p.number, number);
        QCOMPARE(p.label, label);
        QCOMPARE(item::renumberCaption(caption, 7), renumbered7);
    }

    void datePrefixAndLabels()
    {
        // Day comes before month, with no leading zeros and no year; the two closing spaces
        // separate the prefix from the item number.
        QCOMPARE(item::datePrefix(QDate(2024, 3, 15), QDate(2024, 4, 2)), QStringLiteral("15/3 To 2/4  "));
        // The old prefix is replaced, not put in front of: only the new range remains, and number
        // and label are kept.
        QCOMPARE(item::withDatePrefix("9/1 To 9/2  12:Texte.3", item::datePrefix(QDate(2024, 5, 1), QDate(2024, 5, 3))),
                 QStringLiteral("1/5 To 3/5  12:Texte.3"));
        // The flag selects Texte or Text2, and the program selects the separator: a dot for the
        // normal program, an underscore for standby.
        QCOMPARE(item::textLabel(ProgramSelector::Normal, false, 0), QStringLiteral("Texte.0"));
        QCOMPARE(item::textLabel(ProgramSelector::Standby, true, 4), QStringLiteral("Text2_4"));
        QCOMPARE(item::baseBitmapName("Texte.0", 0), QStringLiteral("Texte.0_0.bmp"));
        // The last four characters are cut off as the extension before the panel code and a new
        // .bmp are added.
        QCOMPARE(item::bitmapSetFile("/p/Text2.3_17.bmp", "HD1"), QStringLiteral("/p/Text2.3_17_HD1.bmp"));
        // A short name is cut inside its own folder, never into the folder's name.
        QCOMPARE(item::bitmapSetFile("/prog/ab", "LD0"), QStringLiteral("/prog/_LD0.bmp"));
        QCOMPARE(item::panelCodes().size(), 11);
        QCOMPARE(item::pictureCodesWritten().at(8), QStringLiteral("LD5"));
    }

    void createDefaultsPerKind_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("nameint");
        QTest::addColumn<int>("inmode");
        QTest::addColumn<int>("outmode");
        QTest::addColumn<int>("outspeed");
        QTest::addColumn<int>("fontsize");
        QTest::addColumn<int>("sizeClass");
        QTest::addColumn<int>("font5x7");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("showlab");
        QTest::addColumn<QString>("caption");
        // Fields a kind keeps hold 99 / 77 / 55 from the slot's previous contents.
        QTest::newRow("text") << int(TLedProgram::mbtext) << 241 << 3 << 3 << 5 << 9 << 96 << 0 << "" << 1
                              << "1:Texte.0";
        QTest::newRow("two-line") << int(TLedProgram::mbtext2) << 246 << 1 << 1 << 5 << 99 << 77 << 1 << " " << 1
                                  << "1:Text2.0";
        // Animation index 4 is stored as code 5, as codes start at 1, and the name from the
        // request becomes both the text and the label.
        QTest::newRow("animation") << int(TLedProgram::mbAnimation) << 5 << 0 << 0 << 5 << 99 << 77 << 55 << "Heart"
                                   << 0 << "1:Heart";
        // The text is the requested day, 5 March 2024, written day first. The date is also the one
        // kind here whose in and out modes differ, 3 and 0.
        QTest::newRow("date") << int(TLedProgram::mbdate) << 238 << 3 << 0 << 1 << 12 << 48 << 55 << "05/03/2024"
                              << 0x31 << "1:Date";
        QTest::newRow("time") << int(TLedProgram::mbtime) << 239 << 1 << 1 << 5 << 12 << 48 << 55 << "12:30" << 0x31
                              << "1:Date";
        QTest::newRow("temperature") << int(TLedProgram::mbtemp) << 240 << 1 << 1 << 5 << 12 << 48 << 55 << "25°C "
                                     << 0x31 << "1:Date";
    }
    void createDefaultsPerKind()
    {
        QFETCH(int, kind);
        test::TempProgramFolder dir;
        AppState state(dir.folder());
        // A new item takes over the current cross family, so this 2 is expected in GBHDarray
        // further down.
        state.crosses.family = 2;
        // The slot is filled with odd values before creation. A field that still holds 99, 77 or
        // 55 afterwards was left alone for that kind, and the two flags show what is always put
        // back to its default.
        auto& slot = state.programs.all[0].items[0];
        slot.fontsize = 99;
        slot.showlab_1 = 77;
        slot.Font5x7 = 55;
        slot.Check_BB = true;
        slot.enabled = false;
        program::NewItem request;
        request.kind = TLedProgram(kind);
        // Every row sends the same full request, so fields that belong to another kind, such as an
        // animation name on a text item, must have no effect.
        request.animationIndex = 4;
        request.animationName = QStringLiteral("Heart");
        request.kindEntryName = QStringLiteral("Date");
        request.today = QDate(2024, 3, 5);
        const auto r = program::createItem(state, ProgramSelector::Normal, request);
        // The status is read through error() even on success, where it holds Created; the slot is
        // then reached through the result itself.
        QCOMPARE(int(r.error()), int(program::CreateStatus::Created));
        QCOMPARE(r->slot, 0);
        QFETCH(int, nameint);
        QFETCH(int, inmode);
        QFETCH(int, outmode);
        QFETCH(int, outspeed);
        QFETCH(int, fontsize);
        QFETCH(int, sizeClass);
        QFETCH(int, font5x7);
        QFETCH(QString, text);
        QFETCH(int, showlab);
        QFETCH(QString, caption);
        QCOMPARE(int(slot.nameint), nameint);
        QCOMPARE(int(slot.inmodeint), inmode);
        QCOMPARE(int(slot.outmodeint), outmode);
        QCOMPARE(int(slot.inspeed), 3);
        QCOMPARE(int(slot.stoptime), 5);
        QCOMPARE(int(slot.outspeed), outspeed);
        QCOMPARE(slot.fontsize, fontsize);
        QCOMPARE(int(slot.showlab_1), sizeClass);
        QCOMPARE(slot.Font5x7, font5x7);
        QCOMPARE(slot.datastring, text);
        QCOMPARE(int(slot.showlab), showlab);
        QCOMPARE(slot.caption, caption);
        QCOMPARE(slot.GBHDarray, 2);
        QVERIFY(!slot.Check_BB);
        QVERIFY(slot.enabled);
        QVERIFY(state.programs.all[0].pending);
        // Creating doesn't yet make the item part of the program: the count stays 0 until
        // commitItem is called.
        QCOMPARE(state.programs.all[0].count, 0);
        // Only text types draw a base bitmap, so only they move the picture counter from -1 to 0,
        // and that number ends the file name.
        if (item::isTextType(nameint)) {
            QCOMPARE(state.programs.pictureCounter, 0);
            // Cutting two characters removes "1:", which works because the number has a single
            // digit here: "1:Texte.0" gives Texte.0_0.bmp.
            QCOMPARE(QFileInfo(slot.dirstr).fileName(), caption.mid(2) + "_0.bmp");
            const QImage base(slot.dirstr);
            QCOMPARE(base.size(), QSize(48, 16));
            QCOMPARE(base.pixelColor(10, 10), QColor(Qt::black));
        } else {
            QCOMPARE(state.programs.pictureCounter, -1);
        }
    }

    void limitsAndCommit()
    {
        test::TempProgramFolder dir;
        AppState state(dir.folder());
        // The normal program holds 44 items, and the next one is already refused when it is
        // created.
        fillProgram(state, ProgramSelector::Normal, 44);
        QCOMPARE(int(program::createItem(state, ProgramSelector::Normal, {}).error()),
                 int(program::CreateStatus::ProgramFull));
        // The standby program commits six; a seventh stays pending.
        fillProgram(state, ProgramSelector::Standby, 6);
        // Standby has no such refusal at creation: the seventh item can be made and edited, and
        // only the commit fails, leaving the count at 6.
        QVERIFY(program::createItem(state, ProgramSelector::Standby, {}).error() == program::CreateStatus::Created);
        QVERIFY(!program::commitItem(state, ProgramSelector::Standby));
        QVERIFY(state.programs.all[1].pending);
        QCOMPARE(state.programs.all[1].count, 6);
        // The number starts at 1 and the label index at 0, so slot 6 carries both a 7 and a 6.
        QCOMPARE(state.programs.all[1].items[6].caption, QStringLiteral("7:Texte_6"));
        program::NewItem animation;
        animation.kind = TLedProgram::mbAnimation;
        // Index 200 would need code 201, which doesn't count as an animation; 199 is the last
        // index accepted and gives code 200.
        animation.animationIndex = 200;
        QCOMPARE(int(program::createItem(state, ProgramSelector::Standby, animation).error()),
                 int(program::CreateStatus::BadAnimation));
        animation.animationIndex = 199;
        // The count is still 6, so this creation uses slot 6 again and replaces the pending text
        // item.
        QVERIFY(program::createItem(state, ProgramSelector::Standby, animation).error() ==
                program::CreateStatus::Created);
        QCOMPARE(int(state.programs.all[1].items[6].nameint), 200);
    }

    void animationLimit()
    {
        AppState state;
        // The normal program may hold two animations. Codes 200, 201 and 241 count as one, so
        // another is allowed; once slot 1 becomes 17 there are two, and it isn't.
        state.animations.total = 2;
        auto& p = state.programs.all[0];
        p.count = 3;
        p.items[0].nameint = 200;
        p.items[1].nameint = 201;
        p.items[2].nameint = 241;
        QCOMPARE(program::animationCount(p), 1);
        QVERIFY(program::animationAllowed(state, ProgramSelector::Normal));
        p.items[1].nameint = 17;
        QVERIFY(!program::animationAllowed(state, ProgramSelector::Normal));
        // Standby has a limit of its own. With 0 the check fails even though no item was added to
        // that program.
        state.animations.specialTotal = 0;
        QVERIFY(!program::animationAllowed(state, ProgramSelector::Standby));
    }

    void deleteRenumbersAndMovesSlots()
    {
        test::TempProgramFolder dir;
        AppState state(dir.folder());
        fillProgram(state, ProgramSelector::Normal, 5);
        // A date prefix on a later item shows that renumbering changes only the number behind it.
        state.programs.all[0].items[3].caption = QStringLiteral("1/5 To 3/5  4:Texte.3");
        QVERIFY(program::deleteItem(state, ProgramSelector::Normal, 2));
        const auto& p = state.programs.all[0];
        QCOMPARE(p.count, 4);
        QCOMPARE(p.items[2].datastring, QStringLiteral("item 3"));
        QCOMPARE(p.items[3].datastring, QStringLiteral("item 4"));
        QCOMPARE(p.items[4].datastring, QStringLiteral("item 4")); // the old last slot keeps its contents
        QCOMPARE(p.items[2].caption, QStringLiteral("1/5 To 3/5  3:Texte.3"));
        QCOMPARE(p.items[3].caption, QStringLiteral("4:Texte.4"));
        // The item that came from slot 3 was filled with family 103 but now shows 102, because the
        // delete doesn't carry this field along.
        QCOMPARE(p.items[2].GBHDarray, 102); // the family stays with its slot
        // The window moves with its item: slot 2 now has the flag 4 that slot 3 was filled with,
        // and Tanswer has to be rebuilt to match.
        QCOMPARE(int(state.programs.dateWindows.flag[2]), 4);
        QCOMPARE(state.programs.dateWindows.dates[3], QStringLiteral("d4"));
        QCOMPARE(state.programs.dateWindows.Tanswer[2].at(0).unicode(), ushort(4));
        // Index 4 equals the new count, so it is out of range even though the old contents still
        // lie in that slot.
        QVERIFY(!program::deleteItem(state, ProgramSelector::Normal, 4));
    }

    void moveExchangesLabelsKeepsNumbers()
    {
        test::TempProgramFolder dir;
        AppState state(dir.folder());
        fillProgram(state, ProgramSelector::Normal, 12);
        // Gives the moved item a state of its own, so the checks can show that it travels with the
        // item.
        state.programs.all[0].items[11].enabled = false;
        QVERIFY(program::moveItem(state, ProgramSelector::Normal, 11, -1));
        const auto& p = state.programs.all[0];
        // The number belongs to the position and the label to the item: 12:Texte.11 moves up to
        // become 11:Texte.11, and its neighbour becomes 12:Texte.10.
        QCOMPARE(p.items[10].caption, QStringLiteral("11:Texte.11"));
        QCOMPARE(p.items[11].caption, QStringLiteral("12:Texte.10"));
        QCOMPARE(p.items[10].datastring, QStringLiteral("item 11"));
        QVERIFY(!p.items[10].enabled);
        QVERIFY(p.items[11].enabled);
        // As with a delete, the family stays with the slot, while the window flag 12 moves along
        // with the item.
        QCOMPARE(p.items[10].GBHDarray, 110);
        QCOMPARE(int(state.programs.dateWindows.flag[10]), 12);
        // A move past either end is refused; it neither wraps around nor stops at the edge with
        // success.
        QVERIFY(!program::moveItem(state, ProgramSelector::Normal, 0, -1));
        QVERIFY(!program::moveItem(state, ProgramSelector::Normal, 11, 1));
        QVERIFY(program::moveItem(state, ProgramSelector::Normal, 0, 1));
        QCOMPARE(p.items[0].datastring, QStringLiteral("item 1"));
    }

    void windowsSharedBySlotAndCopied()
    {
        test::TempProgramFolder dir;
        AppState state(dir.folder());
        // More items than standby can hold, so slots 6 to 12 have windows that only this fill has
        // written.
        fillProgram(state, ProgramSelector::Normal, 13);
        fillProgram(state, ProgramSelector::Standby, 6);
        state.programs.dateWindows.flag[5] = 9;
        state.programs.dateWindows.rebuildTanswer(5);
        QCOMPARE(state.programs.dateWindows.Tanswer[5].at(0).unicode(),
                 ushort(9)); // one window for both programs' slot 5
        state.programs.all[0].items[12].caption = QStringLiteral("1/5 To 3/5  13:Texte.12");
        state.programs.all[0].items[6].caption = QStringLiteral("2/2 To 3/3  7:Texte.6");
        // Copies flag, dates and caption prefix from slot 12 to slot 6, whose own prefix is
        // replaced while its number 7 and its label stay.
        QVERIFY(program::copyTimeWindow(state, ProgramSelector::Normal, 12, 6));
        QCOMPARE(state.programs.all[0].items[6].caption, QStringLiteral("1/5 To 3/5  7:Texte.6"));
        QCOMPARE(state.programs.dateWindows.dates[6], QStringLiteral("d12"));
        QCOMPARE(int(state.programs.dateWindows.flag[6]), 13);
        program::clearProgram(state, ProgramSelector::Standby, 6);
        QCOMPARE(state.programs.all[1].count, 0);
        // Clearing standby also wipes the window of the normal program's slot 6, as the windows
        // are shared. With 6 as the argument, slot 6 is still cleared and slot 7 keeps its flag 8.
        QCOMPARE(int(state.programs.dateWindows.flag[6]), 0);
        QCOMPARE(int(state.programs.dateWindows.flag[7]), 8);
        QCOMPARE(state.programs.dateWindows.dates[6], QStringLiteral("d12")); // dates are kept
        QCOMPARE(state.programs.dateWindows.Tanswer[6].at(0).unicode(), ushort(0));
    }
};

QTEST_GUILESS_MAIN(TestItemModel)
#include "tst_itemmodel.moc"
