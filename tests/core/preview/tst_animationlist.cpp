/*
 * Checks how the animations on offer are found, named and previewed, and how the chooser puts them
 * into a program. The first tests feed INI text or a temporary folder to the animation functions,
 * which work out numbers, names, file paths and speeds. The chooser tests start from an AppState
 * filled in memory: open() reads the program's present animations, the setters change entries, and
 * apply() writes the checked ones back to the same state. Numbers, 1-based positions and 0-based
 * entry indexes differ throughout, and many of the expected values exist to keep them apart.
 */
#include "TempProgramFolder.h"
#include "core/config/IniFile.h"
#include "core/preview/AnimationChooser.h"
#include "core/preview/AnimationList.h"
#include "core/program/ItemModel.h"
#include "core/state/AppState.h"

#include <QFile>
#include <QtTest>

using namespace velcrest;
using velcrest::test::TempProgramFolder;

namespace {

// The entries are deliberately uneven, with a space in "3, 14" and a leading zero in "03". The key
// SpecilList has to keep this spelling, as it is the one that readLists() looks up.
const QByteArray kLists = "[AnimationList]\r\n"
                          "SpecilList=1,2\r\n"
                          "LDList=3, 14\r\n"
                          "GBList=5,6,7\r\n"
                          "RandomList=03\r\n"
                          "RandomList_GB=05,06\r\n"
                          "RandomList_FP=07\r\n";

// Widens the bytes to int, so that they can be compared with plain number lists and a failed check
// prints numbers.
QList<int> toList(const std::vector<std::uint8_t>& v)
{
    return QList<int>(v.begin(), v.end());
}

} // namespace

class TestAnimationList : public QObject {
    Q_OBJECT
private slots:
    void listsByFamily_data();
    void listsByFamily();
    void namesByLanguage_data();
    void namesByLanguage();
    void rebuildLibraryFillsState();
    void previewFiles_data();
    void previewFiles();
    void positionPaths();
    void speedTables();
    void packageConfigRoundTrip();
    void limitRefusesAndStandbyHeader_data();
    void limitRefusesAndStandbyHeader();
    void okAppendsOnlyWhatFits_data();
    void okAppendsOnlyWhatFits();
    void reopeningShowsProgramSettings();
    void randomFlagClearedWithoutRandomChecked();
    void namesRoundTrip();
    void readOnlyNamesNotSaved();
};

// Families 2 and 3 take SpecilList and then LDList; 1, 0 and -1 take GBList. For the GB group the
// FP flag does two things: it leaves out SpecilList and it fills the FP random list.
void TestAnimationList::listsByFamily_data()
{
    QTest::addColumn<int>("family");
    QTest::addColumn<bool>("fp");
    QTest::addColumn<QList<int>>("numbers");
    QTest::addColumn<QString>("random");
    QTest::addColumn<QString>("randomFP");
    QTest::newRow("LD family") << 2 << false << QList<int>{1, 2, 3, 14} << "03"
                               << "";
    // The FP flag is set here but must change nothing, as it counts only outside the LD lists.
    QTest::newRow("other family as LD") << 3 << true << QList<int>{1, 2, 3, 14} << "03"
                                        << "";
    QTest::newRow("GB") << 1 << false << QList<int>{1, 2, 5, 6, 7} << "05,06"
                        << "";
    // Differs from the row above only by the FP flag: 1 and 2 disappear and "07" appears.
    QTest::newRow("GB with an FP cross") << 1 << true << QList<int>{5, 6, 7} << "05,06"
                                         << "07";
    QTest::newRow("FP") << 0 << true << QList<int>{5, 6, 7} << "05,06"
                        << "07";
    QTest::newRow("no family yet") << -1 << false << QList<int>{1, 2, 5, 6, 7} << "05,06"
                                   << "";
}

void TestAnimationList::listsByFamily()
{
    QFETCH(int, family);
    QFETCH(bool, fp);
    QFETCH(QList<int>, numbers);
    QFETCH(QString, random);
    QFETCH(QString, randomFP);
    // The random lists stay text as written, "05,06" with its zeros, while the numbers are parsed.
    const animation::Lists l = animation::readLists(IniFile::fromBytes(kLists), family, fp);
    QCOMPARE(toList(l.numbers), numbers);
    QCOMPARE(l.randomList, random);
    QCOMPARE(l.randomListFP, randomFP);
    // Missing lists and junk entries contribute nothing.
    QVERIFY(animation::readLists(IniFile::fromBytes(""), family, fp).numbers.empty());
    // Empty and non-numeric entries are skipped and blanks around 9 are ignored. 300 and -1 do not
    // fit the byte that holds a number; cut down to one they would turn up as 44 and 255.
    QCOMPARE(toList(animation::parseNumbers(QStringLiteral("4,,x, 9 ,300,-1"))), (QList<int>{4, 9}));
}

void TestAnimationList::namesByLanguage_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("names");
    // French keys follow the number minus 1, the others the position.
    QTest::newRow("FRANCAIS") << "FRANCAIS" << QStringList{"Coeur", "Croix", "Pouls", "Ouvert"};
    QTest::newRow("ENGLISH") << "ENGLISH" << QStringList{"Heart", "Cross", "Pulse", "Open"};
    // Three sources in turn: the translation gives "Cuore", the [name] section gives "Mine", and
    // what is left gets a made-up name. That one counts by position, so number 14 in fourth place
    // is "Animation 4".
    QTest::newRow("missing keys fall back to the set names")
        << "ITALIANO" << QStringList{"Cuore", "Animation 2", "Mine", "Animation 4"};
}

void TestAnimationList::namesByLanguage()
{
    QFETCH(QString, language);
    QFETCH(QStringList, names);
    // Number 14 is looked up under key 13 in French. In the English text below the same animation
    // is key 3, because it stands fourth.
    const QByteArray fr = "[Translations]\r\nfiletypeForm.ComboBox2Items.0=Coeur\r\n"
                          "filetypeForm.ComboBox2Items.1=Croix\r\nfiletypeForm.ComboBox2Items.2=Pouls\r\n"
                          "filetypeForm.ComboBox2Items.13=Ouvert\r\n";
    const QByteArray en = "[Translations]\r\nfiletypeForm.ComboBox2Items.0=Heart\r\n"
                          "filetypeForm.ComboBox2Items.1=Cross\r\nfiletypeForm.ComboBox2Items.2=Pulse\r\n"
                          "filetypeForm.ComboBox2Items.3=Open\r\n";
    const QByteArray it = "[Translations]\r\nfiletypeForm.ComboBox2Items.0=Cuore\r\n";
    const QByteArray bytes = language == u"FRANCAIS" ? fr : language == u"ENGLISH" ? en : it;
    const IniFile tiaoping = IniFile::fromBytes("[name]\r\nn3=Mine\r\n");
    QCOMPARE(animation::names(IniFile::fromBytes(bytes), language, {1, 2, 3, 14}, tiaoping), names);
}

// Runs the reading of lists and names together on one state, first with lists in tiaoping.ini and
// then without.
void TestAnimationList::rebuildLibraryFillsState()
{
    TempProgramFolder dir;
    dir.write(QStringLiteral("tiaoping.ini"), kLists + "[Language]\r\nLanguage=ENGLISH\r\n");
    // Keys 0 and 2 belong to the first and third places, numbers 5 and 7. The second has no
    // translation and falls back to "Animation 2".
    dir.write(QStringLiteral("language/ENGLISH.ini"),
              "[Translations]\r\nfiletypeForm.ComboBox2Items.0=Five\r\nfiletypeForm.ComboBox2Items.2=Seven\r\n");
    AppState state(dir.folder());
    animation::rebuildLibrary(state, 0, true);
    QCOMPARE(toList(state.animations.enabled), (QList<int>{5, 6, 7}));
    QCOMPARE(state.animations.randomListFP, QStringLiteral("07"));
    QCOMPARE(state.animations.names, (QStringList{"Five", "Animation 2", "Seven"}));

    // No lists at all: the table of the settings stays what is offered.
    dir.write(QStringLiteral("tiaoping.ini"), "[Animination]\r\ntotal=2\r\nAnimation4=1\r\nAnimation9=1\r\n");
    // The file was replaced as a whole, so its lists are gone. The state still holds 5, 6 and 7
    // from the first call, so 4 and 9 can only come from the [Animination] table.
    animation::rebuildLibrary(state, 2, false);
    QCOMPARE(toList(state.animations.enabled), (QList<int>{4, 9}));
}

// The language's list in previewFiles() is 14, 015, 16 and 120. A number outside it uses the
// common files whatever the language is; a listed one uses the folder of its language.
void TestAnimationList::previewFiles_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("moving");
    QTest::addColumn<QString>("still");
    const QString common = QStringLiteral("video/7.gif");
    const QString commonStatic = QStringLiteral("video/Ani_Static/7.gif");
    for (const char* l : {"FRANCAIS", "ENGLISH", "NEDERLANDS", "ITALIANO", "Chinese"})
        QTest::addRow("not listed, %s", l) << l << 7 << common << commonStatic;
    // French has no folder of its own: even a listed number uses the common files.
    QTest::newRow("listed, FRANCAIS") << "FRANCAIS" << 14 << "video/14.gif"
                                      << "video/Ani_Static/14.gif";
    QTest::newRow("listed, ENGLISH") << "ENGLISH" << 14 << "video/SAnimination/English/14.gif"
                                     << "video/SAnimination/English/S/14.gif";
    QTest::newRow("listed, NEDERLANDS") << "NEDERLANDS" << 15 << "video/SAnimination/Belgium/15.gif"
                                        << "video/SAnimination/Belgium/S/15.gif";
    QTest::newRow("listed, ITALIANO") << "ITALIANO" << 120 << "video/SAnimination/Italian/120.gif"
                                      << "video/SAnimination/Italian/S/120.gif";
    // A listed number in a language without a folder gives no path, instead of falling back to the
    // common file.
    QTest::newRow("listed, other language") << "Chinese" << 14 << ""
                                            << "";
    // Entries written with three digits are the same numbers.
    QTest::newRow("three-digit entry") << "ENGLISH" << 15 << "video/SAnimination/English/15.gif"
                                       << "video/SAnimination/English/S/15.gif";
    // A number is not a member because its digits occur inside another entry.
    QTest::newRow("digits inside an entry") << "ENGLISH" << 1 << "video/1.gif"
                                            << "video/Ani_Static/1.gif";
}

void TestAnimationList::previewFiles()
{
    QFETCH(QString, language);
    QFETCH(int, number);
    QFETCH(QString, moving);
    QFETCH(QString, still);
    // Nothing has to exist under /p: the path is worked out from the arguments, without a look at
    // the disk.
    const ProgramFolder folder(QStringLiteral("/p"));
    const QString languageAni = QStringLiteral("14,015,16,120");
    // No path must stay an empty string; with the folder put in front, the row without a preview
    // would expect "/p/".
    const auto expect = [&](const QString& rel) { return rel.isEmpty() ? QString() : QStringLiteral("/p/") + rel; };
    using animation::PreviewFormat;
    QCOMPARE(animation::previewFile(folder, language, languageAni, number, false, PreviewFormat::Gif), expect(moving));
    QCOMPARE(animation::previewFile(folder, language, languageAni, number, true, PreviewFormat::Gif), expect(still));
    // The SWF file differs from the GIF only in its ending. No folder name in these paths contains
    // "gif", so the replacement touches nothing else, and an empty path stays empty.
    QString swf = expect(still);
    swf.replace(QStringLiteral("gif"), QStringLiteral("swf"));
    QCOMPARE(animation::previewFile(folder, language, languageAni, number, true, PreviewFormat::Swf), swf);
}

void TestAnimationList::positionPaths()
{
    AppState state(ProgramFolder(QStringLiteral("/p")));
    // Positions count from 1 here: position 2 is number 14, which is in the language's list and so
    // leads to the English folder. Positions 0 and 3 lie just outside the two entries and give no
    // path.
    state.animations.enabled = {1, 14};
    state.language = QStringLiteral("ENGLISH");
    state.animations.languageAnimations = QStringLiteral("14,15");
    QCOMPARE(animation::gifPath(state, false, 1), QStringLiteral("/p/video/1.gif"));
    QCOMPARE(animation::swfPath(state, true, 2), QStringLiteral("/p/video/SAnimination/English/S/14.swf"));
    QVERIFY(animation::gifPath(state, false, 0).isEmpty());
    QVERIFY(animation::gifPath(state, false, 3).isEmpty());
}

void TestAnimationList::speedTables()
{
    // Speed codes run against the track bar: code 1 is position 5 and code 7 is position 1.
    const QList<int> speedCodes{1, 2, 3, 5, 7};
    const QList<int> percents{305, 203, 153, 101, 70};
    for (int i = 0; i < speedCodes.size(); ++i) {
        QCOMPARE(animation::trackBarPosition(0, speedCodes[i]), 5 - i);
        QCOMPARE(animation::gifSpeedPercent(speedCodes[i]), percents[i]);
        // With 1 as first argument the bar rises with the code, over odd codes only: 1, 3, 5, 7, 9
        // become positions 1 to 5. These are the codes that the chooser stores as pause.
        QCOMPARE(animation::trackBarPosition(1, 2 * i + 1), i + 1);
    }
    for (int code : {0, 4, 6, 8})
        QCOMPARE(animation::gifSpeedPercent(code), 0);
    // 9 is a valid code for the other bar but not for speed, and 2 the other way round. Each gives
    // 0, which is no position on either bar.
    QCOMPARE(animation::trackBarPosition(0, 9), 0);
    QCOMPARE(animation::trackBarPosition(1, 2), 0);
}

void TestAnimationList::packageConfigRoundTrip()
{
    TempProgramFolder dir;
    // A missing file is reported as such, yet the values keep usable defaults.
    TAnmiConfigIniOptions missing;
    QCOMPARE(missing.loadFromFile(dir.file(QStringLiteral("none.ini"))).error(), IniFile::Status::Missing);
    QCOMPARE(missing.values.MirrorID, 126);
    QCOMPARE(missing.values.francais, QStringLiteral("Animation 126"));

    TAnmiConfigIniOptions o;
    o.values.StaticFrame = 9;
    o.values.MirrorID = 42;
    o.values.english = QStringLiteral("Open");
    o.values.francais = QStringLiteral("Ouvert");
    o.values.italiano = QStringLiteral("Aperto");
    o.values.nederlands = QStringLiteral("Open NL");
    QVERIFY(o.saveToFile(dir.file(QStringLiteral("Config.ini"))).ok());
    // A fresh object, so that the values compared can only have come from the file.
    TAnmiConfigIniOptions back;
    QVERIFY(back.loadFromFile(dir.file(QStringLiteral("Config.ini"))).ok());
    QCOMPARE(back.values.StaticFrame, 9);
    QCOMPARE(back.values.MirrorID, 42);
    QCOMPARE(back.values.nameFor(QStringLiteral("ITALIANO")), QStringLiteral("Aperto"));
    QCOMPARE(back.values.nameFor(QStringLiteral("NEDERLANDS")), QStringLiteral("Open NL"));
}

namespace {

// Numbers run from 1 to count without gaps, so entry i is number i + 1 with the name "Anim i+1".
// They are held as bytes, so count must stay at 255 or below. The folder does not exist; the
// chooser tests work from memory alone.
AppState stateWithAnimations(int count)
{
    AppState state(ProgramFolder(QStringLiteral("/nonexistent")));
    state.crosses.family = 2;
    for (int i = 0; i < count; ++i) {
        state.animations.enabled.push_back(std::uint8_t(i + 1));
        state.animations.names << QStringLiteral("Anim %1").arg(i + 1);
    }
    return state;
}

// Commits `n` items of another kind to the program.
void addTimeItems(AppState& state, ProgramSelector selector, int n)
{
    for (int i = 0; i < n; ++i) {
        // An item is created as pending first and joins the program only when it is committed, so
        // the two calls go in pairs.
        program::NewItem r;
        r.kind = TLedProgram::mbtime;
        QCOMPARE(program::createItem(state, selector, r).error(), program::CreateStatus::Created);
        QVERIFY(program::commitItem(state, selector));
    }
}

} // namespace

void TestAnimationList::limitRefusesAndStandbyHeader_data()
{
    QTest::addColumn<ProgramSelector>("selector");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("header");
    QTest::newRow("normal") << ProgramSelector::Normal << 15 << "Up to 15 animations (15 max)";
    QTest::newRow("standby") << ProgramSelector::Standby << 2 << "Up to 2 animations (2 max)";
}

// Takes the chooser up to its limit, one past it, and back. The limit is on checked animations,
// apart from the room left in the program.
void TestAnimationList::limitRefusesAndStandbyHeader()
{
    QFETCH(ProgramSelector, selector);
    QFETCH(int, limit);
    QFETCH(QString, header);
    // 30 animations are more than the larger limit of 15, so there is still an unchecked entry to
    // try once the limit is reached.
    AppState state = stateWithAnimations(30);
    AnimationChooser c;
    c.open(state, selector);
    QCOMPARE(c.limit(), limit);
    // Both numbers in the text are replaced: for standby "15 ... (15 max)" becomes "2 ... (2
    // max)".
    QCOMPARE(c.withLimit(QStringLiteral("Up to 15 animations (15 max)")), header);
    for (int i = 0; i < limit; ++i) {
        QVERIFY(!c.atLimit());
        QVERIFY(c.setChecked(i, true));
    }
    QVERIFY(c.atLimit());
    // The refusal is told by the return value and must leave no trace: the entry stays unchecked
    // and the count is unchanged.
    QVERIFY(!c.setChecked(limit, true));
    QVERIFY(!c.entry(limit).checked);
    QCOMPARE(c.checkedCount(), limit);
    // Unchecking makes room again.
    QVERIFY(c.setChecked(0, false));
    QVERIFY(c.setChecked(limit, true));
}

// A normal program holds 44 items and a standby one 6, other kinds included. With 40 others and 15
// checked, 4 are added; with 5 others in standby, 1 of 2.
void TestAnimationList::okAppendsOnlyWhatFits_data()
{
    QTest::addColumn<ProgramSelector>("selector");
    QTest::addColumn<int>("others");  // items of other kinds already there
    QTest::addColumn<int>("checked"); // entries checked in the chooser
    QTest::addColumn<int>("added");
    QTest::newRow("normal, room for all") << ProgramSelector::Normal << 10 << 15 << 15;
    QTest::newRow("normal, 40 others leave 4") << ProgramSelector::Normal << 40 << 15 << 4;
    QTest::newRow("normal, full") << ProgramSelector::Normal << 44 << 3 << 0;
    QTest::newRow("standby, 5 others leave 1") << ProgramSelector::Standby << 5 << 2 << 1;
    QTest::newRow("standby, room for both") << ProgramSelector::Standby << 2 << 2 << 2;
}

void TestAnimationList::okAppendsOnlyWhatFits()
{
    QFETCH(ProgramSelector, selector);
    QFETCH(int, others);
    QFETCH(int, checked);
    QFETCH(int, added);
    AppState state = stateWithAnimations(20);
    addTimeItems(state, selector, others);
    AnimationChooser c;
    c.open(state, selector);
    for (int i = 0; i < checked; ++i)
        QVERIFY(c.setChecked(i * 1, true));
    // apply() returns how many it added, which may be fewer than were checked. The surplus is cut
    // from the end: the loop below finds numbers 1, 2, 3 and so on.
    QCOMPARE(c.apply(state), added);
    const ProgramSlots& p = program::slotsOf(state, selector);
    QCOMPARE(p.count, others + added);
    QVERIFY(!p.pending);
    for (int k = 0; k < added; ++k) {
        // The animations come after the items of other kinds. With 40 already there the first is
        // at index 40 and its caption starts with 41.
        const TheAnimationData& d = p.items[size_t(others + k)];
        QCOMPARE(int(d.nameint), k + 1);
        QCOMPARE(d.caption, QStringLiteral("%1:Anim %2").arg(others + k + 1).arg(k + 1));
        QCOMPARE(d.GBHDarray, 2);
    }
    // The last one added becomes the current item, as a 0-based index: 40 + 4 - 1 = 43.
    if (added > 0)
        QCOMPARE(state.programs.currentItem, others + added - 1);
}

// Goes through the chooser twice on one state, to show that settings survive in the program itself
// and that a second apply() replaces what the first one added.
void TestAnimationList::reopeningShowsProgramSettings()
{
    AppState state = stateWithAnimations(6);
    addTimeItems(state, ProgramSelector::Normal, 2);
    AnimationChooser c;
    c.open(state, ProgramSelector::Normal);
    // Entries are 0-based: 1 and 4 are the animations numbered 2 and 5.
    QVERIFY(c.setChecked(1, true));
    QVERIFY(c.setChecked(4, true));
    c.setSpeedPosition(1, 5); // speed 1
    c.setPausePosition(1, 1); // pause 1
    // Static is stored as Check_BB, which is where the second chooser finds it again.
    c.setStatic(4, true);
    c.setPausePosition(4, 5); // pause 9
    QCOMPARE(c.apply(state), 2);

    // A second OK replaces the animations instead of adding to them.
    AnimationChooser again;
    // A new chooser has no memory of the first, so what it shows was read back from the program.
    again.open(state, ProgramSelector::Normal);
    QCOMPARE(again.checkedCount(), 2);
    QVERIFY(again.entry(1).checked && again.entry(4).checked);
    QCOMPARE(animation::trackBarPosition(0, again.entry(1).data.inspeed), 5);
    QCOMPARE(int(again.entry(1).data.stoptime), 1);
    QVERIFY(!again.entry(1).data.Check_BB);
    QVERIFY(again.entry(4).data.Check_BB);
    QCOMPARE(int(again.entry(4).data.stoptime), 9);
    // Unchecked entries come back with the defaults.
    QCOMPARE(int(again.entry(0).data.inspeed), 3);
    QCOMPARE(int(again.entry(0).data.stoptime), 5);
    QVERIFY(again.setChecked(1, false));
    QCOMPARE(again.apply(state), 1);
    // Two time items and one animation. Had the second apply() added to the first, there would be
    // five.
    const ProgramSlots& p = state.programs.all[0];
    QCOMPARE(p.count, 3);
    QCOMPARE(int(p.items[2].nameint), 5);
    // The caption is numbered anew: this animation was fourth in the program until number 2 was
    // taken out, and is third now.
    QCOMPARE(p.items[2].caption, QStringLiteral("3:Anim 5"));
    QVERIFY(p.items[2].Check_BB);
}

void TestAnimationList::randomFlagClearedWithoutRandomChecked()
{
    AppState state = stateWithAnimations(4);
    // "03" is number 3, which is entry 2 here.
    state.animations.randomList = QStringLiteral("03");
    state.animations.randomEnabled = true;
    AnimationChooser c;
    c.open(state, ProgramSelector::Normal);
    QVERIFY(!state.animations.randomEnabled); // nothing checked
    // Opening has just cleared the flag, so it is set again by hand to see which changes leave it
    // alone.
    state.animations.randomEnabled = true;
    QVERIFY(c.setChecked(2, true)); // number 3 is random
    QVERIFY(state.animations.randomEnabled);
    QVERIFY(c.setChecked(0, true));
    QVERIFY(state.animations.randomEnabled);
    // Entry 0 is still checked, but no random animation is any more, and that is what clears the
    // flag.
    QVERIFY(c.setChecked(2, false));
    QVERIFY(!state.animations.randomEnabled);
}

void TestAnimationList::namesRoundTrip()
{
    TempProgramFolder dir;
    // AniTotal says 15, yet 29 names are expected: the length of the list does not follow this
    // value. The key n27 is index 26 in the list.
    dir.write(QStringLiteral("tiaoping.ini"), "[system]\r\nAniTotal=15\r\n[name]\r\nn27=Vingt-sept\r\n");
    QStringList names = animation::readNames(dir.folder());
    QCOMPARE(names.size(), 29);
    QCOMPARE(names[0], QStringLiteral("Animation 1"));
    QCOMPARE(names[26], QStringLiteral("Vingt-sept"));
    QCOMPARE(names[28], QStringLiteral("Animation 29"));
    names[27] = QStringLiteral("Vingt-huit");
    names[28] = QStringLiteral("Croix à 29");
    AppState state(dir.folder());
    // Number 14 is in fourth place, so saving gives it the fourth name and not the fourteenth.
    state.animations.enabled = {1, 2, 3, 14};
    state.animations.names = QStringList{"a", "b", "c", "d"};
    QVERIFY(animation::saveNames(state, names));
    // One name per enabled animation, by position.
    QCOMPARE(state.animations.names, names.mid(0, 4));
    // Read anew from the folder, which also shows that the accented letter gets through the file
    // unharmed.
    const QStringList back = animation::readNames(dir.folder());
    QCOMPARE(back.mid(26), (QStringList{"Vingt-sept", "Vingt-huit", "Croix à 29"}));
    // Saving the names must leave the other sections of tiaoping.ini as they were.
    const IniFile ini(dir.file(QStringLiteral("tiaoping.ini")));
    QCOMPARE(ini.readInteger(QStringLiteral("system"), QStringLiteral("AniTotal"), 0), 15);
}

void TestAnimationList::readOnlyNamesNotSaved()
{
    TempProgramFolder dir;
    // A folder where the file should be cannot be made a writable file.
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("tiaoping.ini")));
    AppState state(dir.folder());
    state.animations.names = QStringList{"kept"};
    QVERIFY(!animation::saveNames(state, QStringList(29, QStringLiteral("x"))));
    // The names in memory change only after a successful save, so the state does not run ahead of
    // the file.
    QCOMPARE(state.animations.names, QStringList{"kept"});
}

QTEST_GUILESS_MAIN(TestAnimationList)
#include "tst_animationlist.moc"
