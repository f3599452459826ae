// velcrest-send against velcrest-cross on a pseudo-terminal: what the cross
// reports must be what was composed.
#include "LocalHttpServer.h"
#include "SendProcesses.h"
#include "core/history/HistoryStore.h"
#include "core/settings/Rota.h"

#include <QtTest>

#include <ctime>

using namespace velcrest;
using namespace velcrest::test;

// Each test composes in a temporary program folder, starts a CrossProcess in place of a real
// cross, runs the sender to its end with send(), then reads the cross's state as JSON. live()
// reads the state while the cross still runs; stop() ends it and gives the final state. Exit code
// and printed lines tell what the sender believes, the JSON what arrived, so most tests check
// both.
class TestVelcrestSend : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The rota's times are Paris time; velcrest-send inherits the zone.
        qputenv("TZ", "Europe/Paris");
        // qputenv only changes the environment. The C library may keep the zone it has already
        // read until tzset, and this process also compares local times of its own with the cross's
        // clock.
        tzset();
    }

    // The same composed animation, number 17, must arrive as 88 from an English folder and as 17
    // from a French one, so the number sent depends on the folder's language.
    void normalProgramArrives_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("animation");
        QTest::newRow("ENGLISH") << "ENGLISH" << 88;
        QTest::newRow("FRANCAIS") << "FRANCAIS" << 17;
    }
    void normalProgramArrives()
    {
        QFETCH(QString, language);
        QFETCH(int, animation);
        Folder f(language);
        const QImage text = test::patternBitmap(96, 16);
        const QImage two = test::patternBitmap(144, 16);
        TheAnimationData t =
            test::textItem(kTypeText, test::writeItemBitmap(f.author.path(), "Texte.0", "LD0", text), 3);
        // Seen at the far end as entry and exit effect 0xFF on item 1. The second text leaves the
        // flag alone and arrives with entry effect 0xFE.
        t.Check_BB = true;
        TheAnimationData t2 =
            test::textItem(kTypeText2, test::writeItemBitmap(f.author.path(), "Text2.1", "LD0", two), 4);
        // A disabled item is not dropped: it keeps its number, its bitmap is still sent and it
        // arrives marked as disabled.
        t2.enabled = false;
        // Must come before f.table(), since the table takes along the hours that are set when it
        // is written.
        const OpeningHours hours = f.authorHours();
        const QString table = f.table(ProgramSelector::Normal, {t, t2, test::plainItem(17), test::plainItem(kTypeDate)},
                                      QStringLiteral("normal.db"));
        // An empty path means that no table was written; stopping here keeps that apart from a
        // failed send.
        QVERIFY(!table.isEmpty());

        CrossProcess cross({QStringLiteral("--serial"), kLd});
        QVERIFY(!cross.device.isEmpty());
        // The margin of a second on both sides is needed because the clock is compared in whole
        // seconds. A send begun at 10:00:00.900 may be reported as 10:00:00, which lies before the
        // start; with the margin the lower bound is 09:59:59.900.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        const Run r = send(f.dir.path(), {QStringLiteral("program"), QStringLiteral("normal"), table}, cross.device);
        const QDateTime after = QDateTime::currentDateTime().addSecs(1);
        QCOMPARE(r.exitCode, 0);
        // The whole list is compared, so order counts as well: the settings go first, then the
        // items, and the display is started only after the items are in. The last two lines carry
        // no serial.
        QCOMPARE(r.lines, QStringList({"LD010-0006 master: ok", "LD010-0006 clock: ok", "LD010-0006 brightness: ok",
                                       "LD010-0006 hours: ok", "LD010-0006 stop-time: ok", "LD010-0006 start-time: ok",
                                       "LD010-0006 items: ok", "start-display: ok", "sent: Sent OK"}));
        const QJsonObject c = cross.stop();
        QCOMPARE(c[u"master"_qs].toString(), QStringLiteral("00000-0000"));
        // The first 19 characters are exactly "yyyy-MM-dd HH:mm:ss". Anything after them would
        // make fromString return an invalid time.
        const QDateTime clock = QDateTime::fromString(c[u"clock"_qs].toString().left(19), u"yyyy-MM-dd HH:mm:ss"_qs);
        QVERIFY2(clock >= before && clock <= after, qPrintable(c[u"clock"_qs].toString()));
        QVERIFY(c[u"displayStarted"_qs].toBool());
        // The table's own hours, not those of the folder it is sent from.
        QCOMPARE(c[u"openingHours"_qs].toString(), hours.timeness());
        QCOMPARE(c[u"stopTime"_qs].toString(), hours.timeStop());
        QCOMPARE(c[u"startTime"_qs].toString(), hours.timeStart());

        const QJsonObject i1 = reported(c, 1);
        // 0xF5 is the kind of a text that fits in one item; a wide one arrives as the pair 0xF6
        // and 0xF7, see wideTextGoesAsHeadAndTail().
        QCOMPARE(i1[u"kind"_qs].toInt(), 0xF5);
        // Only the upper four bits are compared; the lower four are left open.
        QCOMPARE(i1[u"part"_qs].toInt() >> 4, 2);
        QCOMPARE(i1[u"entryEffect"_qs].toInt(), 0xFF);
        QCOMPARE(i1[u"exitEffect"_qs].toInt(), 0xFF);
        // 5 | 0x80 is 0x85, or 133: the speed 5 with the top bit set. The plain animation below
        // reports its speed as a bare 3.
        QCOMPARE(i1[u"speed"_qs].toInt(), 5 | 0x80);
        QCOMPARE(i1[u"pause"_qs].toInt(), 4);
        QCOMPARE(i1[u"showlab"_qs].toInt(), 2);
        QVERIFY(sameLitPixels(text, cross.bitmap(1)));
        const QJsonObject i2 = reported(c, 2);
        QCOMPARE(i2[u"entryEffect"_qs].toInt(), 0xFE);
        QVERIFY(i2[u"disabled"_qs].toBool());
        QVERIFY(sameLitPixels(two, cross.bitmap(2)));
        const QJsonObject i3 = reported(c, 3);
        QCOMPARE(i3[u"kind"_qs].toInt(), animation);
        QCOMPARE(i3[u"part"_qs].toInt(), 1);
        QCOMPARE(i3[u"entryEffect"_qs].toInt(), 1);
        QCOMPARE(i3[u"exitEffect"_qs].toInt(), 2);
        QCOMPARE(i3[u"speed"_qs].toInt(), 3);
        QCOMPARE(i3[u"pause"_qs].toInt(), 6);
        QCOMPARE(reported(c, 4)[u"kind"_qs].toInt(), 0xF2);
        // Two texts, the animation and the date, numbered from 1. The disabled text counts too.
        QCOMPARE(c[u"items"_qs].toArray().size(), 4);
    }

    // The standby program: DD, sequence numbers from 100, no stop or start
    // time; then the same program again from the history, without a table.
    // A cross is enrolled only when it answers the clock frame.
    void enrolmentNeedsAnAnswer()
    {
        // A bare folder instead of Folder, which already holds a Regedit entry for kLd; with that
        // entry the check for the new file would prove nothing.
        test::TempProgramFolder dir;
        dir.write(QStringLiteral("tiaoping.ini"), "[Language]\nLanguage=ENGLISH\n");
        {
            // The inner block ends this cross before the silent one is started on the same program
            // folder.
            CrossProcess cross({QStringLiteral("--serial"), kLd});
            QVERIFY(!cross.device.isEmpty());
            const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
            const Run r = send(dir.path(), {QStringLiteral("enrol"), kLd}, cross.device);
            QCOMPARE(r.exitCode, 0);
            QCOMPARE(r.lines, QStringList({"LD010-0006 enrolment: ok"}));
            QVERIFY(QFile::exists(dir.file(QStringLiteral("Regedit/LD010-0006.ini"))));
            const QJsonObject c = cross.stop();
            const QDateTime clock =
                QDateTime::fromString(c[u"clock"_qs].toString().left(19), u"yyyy-MM-dd HH:mm:ss"_qs);
            // The clock frame is what the enrolment waits on, so a fresh clock in the cross shows
            // that the frame got there.
            QVERIFY2(clock >= before, qPrintable(c[u"clock"_qs].toString()));
        }
        // A second serial, so that a Regedit file for it could only come from this run. The
        // missing file shows that nothing is written ahead of the answer.
        CrossProcess silent({QStringLiteral("--serial"), QStringLiteral("LD010-0007"), QStringLiteral("--silent")});
        const Run r = send(dir.path(), {QStringLiteral("enrol"), QStringLiteral("LD010-0007")}, silent.device);
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.lines, QStringList({"LD010-0007 enrolment: no answer"}));
        QVERIFY(!QFile::exists(dir.file(QStringLiteral("Regedit/LD010-0007.ini"))));
    }

    void standbyProgramAndHistory()
    {
        Folder f;
        // Taken before the table is written, because the table carries these periods and the cross
        // must report the same ones.
        const SpecialPeriods periods = f.authorPeriods();
        const QString table =
            f.table(ProgramSelector::Standby, {test::plainItem(kTypeTime), test::plainItem(kTypeTemperature)},
                    QStringLiteral("standby.db"));
        QVERIFY(!table.isEmpty());
        // The order matters: the first round sends the table and thereby fills the history, the
        // second passes no table and has only that entry to send from.
        for (const bool fromHistory : {false, true}) {
            // A new cross for each round, so that what the second one reports cannot be left over
            // from the first.
            CrossProcess cross({});
            QStringList args{QStringLiteral("program"), QStringLiteral("standby")};
            if (!fromHistory)
                args << table;
            const Run r = send(f.dir.path(), args, cross.device);
            QCOMPARE(r.exitCode, 0);
            QVERIFY(!r.lines.join(u'\n').contains(QStringLiteral("stop-time")));
            // The running cross writes what it holds once the line is quiet.
            QTRY_COMPARE_WITH_TIMEOUT(cross.live()[u"specialPeriods"_qs].toString().size(), 72, 5000);
            const QJsonObject c = cross.stop();
            QCOMPARE(c[u"specialPeriods"_qs].toString(), periods.timeness());
            QVERIFY(c[u"openingHours"_qs].toString().isEmpty());
            QVERIFY(c[u"stopTime"_qs].toString().isEmpty());
            QVERIFY(c[u"startTime"_qs].toString().isEmpty());
            // Standby items are numbered from 100, where those of the normal program start at 1.
            QCOMPARE(reported(c, 100)[u"kind"_qs].toInt(), 0xF3);
            QCOMPARE(reported(c, 101)[u"kind"_qs].toInt(), 0xF4);
        }
        // Two rows, since sending again from the history is recorded as a send of its own. The
        // newest look at a row must also lead to a program file that exists.
        HistoryStore h;
        QVERIFY(h.open(f.dir.file(QStringLiteral("history.db"))).ok());
        const auto rows = h.list();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].kind, int(HistoryStore::StandbyProgram));
        QVERIFY(QFileInfo::exists(h.read(rows[0].entryId)->path));
    }

    // The special periods from the on-duty calendar (every Saturday 19:00 to
    // Monday 09:00, 22 March cancelled, and an "Inventaire" the filter leaves
    // out): the next three duties, and once the first is over the three after.
    void standbyFromRota()
    {
        Folder f;
        {
            // The sender is another process and reads tiaoping.ini from disk, so the filter has to
            // be saved before send() is called.
            IniFile ini(f.dir.file(QStringLiteral("tiaoping.ini")));
            rota::setFilter(ini, QStringLiteral("garde"));
            QVERIFY(ini.save().ok());
        }
        f.dir.write(QStringLiteral("rota.ics"), test::readTestData(QStringLiteral("rota/weekly-paris.ics")));
        (void)f.authorPeriods(); // the table brings periods of its own, which the rota replaces
        const QString table =
            f.table(ProgramSelector::Standby, {test::plainItem(kTypeTime)}, QStringLiteral("standby.db"));
        QVERIFY(!table.isEmpty());

        // With 22 March cancelled, the Saturdays are 15 and 29 March, then 5 and 12 April. On 12
        // March the first three are sent. On 17 March at 10:00 the first duty has been over for an
        // hour, so the three move on by one. The duty of 29 March spans the change to summer time
        // on the 30th, yet must still read 19:00 and 09:00.
        const struct {
            const char* now;
            const char* firstPeriod;
            const char* timeness;
        } runs[] = {
            {"2025-03-12T10:00", "rota period 1: 2025-03-15 19:00 to 2025-03-17 09:00",
             "202503151900202503170900"
             "202503291900202503310900"
             "202504051900202504070900"},
            {"2025-03-17T10:00", "rota period 1: 2025-03-29 19:00 to 2025-03-31 09:00",
             "202503291900202503310900"
             "202504051900202504070900"
             "202504121900202504140900"},
        };
        for (const auto& run : runs) {
            CrossProcess cross({});
            // --now stands in for the present moment; without it the fixed dates of the calendar
            // would soon all lie in the past.
            const Run r =
                send(f.dir.path(),
                     {QStringLiteral("standby"), QStringLiteral("--rota"), f.dir.file(QStringLiteral("rota.ics")),
                      table, QStringLiteral("--now"), QString::fromLatin1(run.now)},
                     cross.device);
            QVERIFY2(r.exitCode == 0, qPrintable(r.errors));
            QVERIFY2(r.lines.contains(QString::fromLatin1(run.firstPeriod)), qPrintable(r.lines.join(u'\n')));
            // 72 characters are three periods of two times, each time being twelve digits: 3 x 2 x
            // 12. Waiting for the full length keeps the test from stopping the cross before it has
            // written its state.
            QTRY_COMPARE_WITH_TIMEOUT(cross.live()[u"specialPeriods"_qs].toString().size(), 72, 5000);
            QCOMPARE(cross.stop()[u"specialPeriods"_qs].toString(), QString::fromLatin1(run.timeness));

            // What was sent is what the special-periods window now shows.
            SpecialPeriods stored;
            // The periods are loaded as of the run's own day, the first ten characters of its
            // moment, for example 2025-03-12, and not as of today.
            QVERIFY(stored
                        .load(IniFile(f.dir.file(QStringLiteral("tiaoping.ini"))),
                              QDate::fromString(QString(run.now).left(10), Qt::ISODate))
                        .ok());
            QCOMPARE(stored.timeness(), QString::fromLatin1(run.timeness));
        }
    }

    // The rota by its address: fetched and sent, its copy kept; the next night,
    // with the address down, the copy is used and said; with no copy, nothing
    // is stored or sent.
    void standbyFromRotaAddress()
    {
        Folder f;
        {
            IniFile ini(f.dir.file(QStringLiteral("tiaoping.ini")));
            rota::setFilter(ini, QStringLiteral("garde"));
            QVERIFY(ini.save().ok());
        }
        const QString table =
            f.table(ProgramSelector::Standby, {test::plainItem(kTypeTime)}, QStringLiteral("standby.db"));
        const QByteArray ics = test::readTestData(QStringLiteral("rota/weekly-paris.ics"));
        // The same moment for the three sends, so that their outcomes differ only by whether the
        // address answers and whether a copy is there.
        const QStringList when{QStringLiteral("--now"), QStringLiteral("2025-03-12T10:00")};
        const QString copy = f.dir.file(QStringLiteral("rota-last.ics"));
        {
            // The server lives only in this block. The copy it leaves behind is what the next
            // block depends on.
            test::LocalHttpServer server(ics);
            CrossProcess cross({});
            const Run r = send(f.dir.path(),
                               QStringList{QStringLiteral("standby"), QStringLiteral("--rota"),
                                           server.address(QStringLiteral("/garde.ics")), table} +
                                   when,
                               cross.device);
            QVERIFY2(r.exitCode == 0, qPrintable(r.errors));
            QVERIFY(r.lines.contains(QStringLiteral("rota period 1: 2025-03-15 19:00 to 2025-03-17 09:00")));
            QTRY_COMPARE_WITH_TIMEOUT(cross.live()[u"specialPeriods"_qs].toString().size(), 72, 5000);
            (void)cross.stop();
            QCOMPARE(f.dir.read(QStringLiteral("rota-last.ics")), ics);
        }
        const QString down = QStringLiteral("http://127.0.0.1:9/garde.ics"); // nothing listens there
        {
            CrossProcess cross({});
            const Run r =
                send(f.dir.path(), QStringList{QStringLiteral("standby"), QStringLiteral("--rota"), down, table} + when,
                     cross.device);
            QVERIFY2(r.exitCode == 0, qPrintable(r.errors));
            // Falling back to the copy still counts as success, with exit code 0, but both facts
            // must be said, and once each: the calendar was not reached and a copy was used.
            QVERIFY2(r.lines.filter(QStringLiteral("calendar not reachable")).size() == 1 &&
                         r.lines.filter(QStringLiteral("last copy of")).size() == 1,
                     qPrintable(r.lines.join(u'\n')));
            QVERIFY(r.lines.contains(QStringLiteral("rota period 1: 2025-03-15 19:00 to 2025-03-17 09:00")));
            (void)cross.stop();
        }
        // The removal is checked as well: were the copy kept under another name, the last send
        // would find it and this part would test nothing.
        QVERIFY(QFile::remove(copy));
        // Read only now, because the two sends before have stored periods in tiaoping.ini. The
        // failed send is measured against that state.
        const QByteArray before = f.dir.read(QStringLiteral("tiaoping.ini"));
        CrossProcess cross({});
        const Run r =
            send(f.dir.path(), QStringList{QStringLiteral("standby"), QStringLiteral("--rota"), down, table} + when,
                 cross.device);
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.errors.contains(QStringLiteral("no copy of it kept")), qPrintable(r.errors));
        QCOMPARE(f.dir.read(QStringLiteral("tiaoping.ini")), before);
        QVERIFY(cross.stop()[u"items"_qs].toArray().isEmpty());
    }

    // A calendar that gives no periods stops everything before tiaoping.ini
    // or a cross is touched.
    void unusableRotaChangesNothing_data()
    {
        // Exit code 1 stands for a calendar that cannot be used, 2 for a command line that cannot
        // be understood, as with the unreadable moment.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        QTest::newRow("not a calendar") << QStringList{"--rota", test::testData("rota/not-a-calendar.ics")} << 1
                                        << "not a calendar";
        QTest::newRow("missing") << QStringList{"--rota", test::testData("rota/missing.ics")} << 1 << "no such file";
        // The calendar is the one that the good sends use; here the moment alone leaves it without
        // a duty to send.
        QTest::newRow("no duty to come") << QStringList{"--rota", test::testData("rota/weekly-paris.ics"), "--now",
                                                        "2023-01-01T10:00"}
                                         << 1 << "no duty to come";
        QTest::newRow("moment unreadable")
            << QStringList{"--rota", test::testData("rota/weekly-paris.ics"), "--now", "12/03/2025 10:00"} << 2
            << "--now wants";
    }
    void unusableRotaChangesNothing()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        Folder f;
        const QString table =
            f.table(ProgramSelector::Standby, {test::plainItem(kTypeTime)}, QStringLiteral("standby.db"));
        const QByteArray before = f.dir.read(QStringLiteral("tiaoping.ini"));
        CrossProcess cross({});
        // A valid table goes along in each case, so the calendar arguments are the only reason
        // left for the failure.
        const Run r = send(f.dir.path(), QStringList{QStringLiteral("standby"), table} + args, cross.device);
        QCOMPARE(r.exitCode, exitCode);
        QVERIFY2(r.errors.contains(message), qPrintable(r.errors));
        QCOMPARE(f.dir.read(QStringLiteral("tiaoping.ini")), before);
        QVERIFY(cross.stop()[u"items"_qs].toArray().isEmpty());
        // No history file at all: a send that stops this early is not recorded either.
        QVERIFY(!QFileInfo::exists(f.dir.file(QStringLiteral("history.db"))));
    }

    // 480 columns arrive as ten chunks: eight in the head, item 1, and two in the tail, item 2.
    // The tail counts on from the head, hence chunks 8 and 9, and the date composed second becomes
    // item 3.
    void wideTextGoesAsHeadAndTail()
    {
        Folder f;
        const QImage wide = test::patternBitmap(480, 16);
        const QString table =
            f.table(ProgramSelector::Normal,
                    {test::textItem(kTypeText, test::writeItemBitmap(f.author.path(), "Texte.0", "LD0", wide)),
                     test::plainItem(kTypeDate)},
                    QStringLiteral("wide.db"));
        CrossProcess cross({});
        const Run r = send(f.dir.path(), {QStringLiteral("program"), QStringLiteral("normal"), table}, cross.device);
        QCOMPARE(r.exitCode, 0);
        const QJsonObject c = cross.stop();
        QCOMPARE(reported(c, 1)[u"kind"_qs].toInt(), 0xF6);
        QCOMPARE(reported(c, 1)[u"chunks"_qs].toArray().size(), 8);
        QCOMPARE(reported(c, 2)[u"kind"_qs].toInt(), 0xF7);
        QCOMPARE(reported(c, 2)[u"chunks"_qs].toArray(), QJsonArray({8, 9}));
        QCOMPARE(reported(c, 3)[u"kind"_qs].toInt(), 0xF2);
        // Asking for item 1 gives the whole picture again, head and tail joined, so it can be
        // compared with the uncut original.
        QVERIFY(sameLitPixels(wide, cross.bitmap(1)));
    }
};

QTEST_GUILESS_MAIN(TestVelcrestSend)
#include "tst_velcrestsend_it.moc"
