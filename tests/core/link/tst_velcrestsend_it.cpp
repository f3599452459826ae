// velcrest-send against velcrest-cross on a pseudo-terminal: what the cross
// reports must be what was composed.
#include "SendFixtures.h"
#include "TempProgramFolder.h"
#include "history/HistoryStore.h"
#include "link/FrameCodec.h"
#include "program/ProgramTable.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QtTest>

using namespace velcrest;

namespace {
const QString kLd = QStringLiteral("LD010-0006");

QString bin(const QString& tool) {
    return qEnvironmentVariable("VELCREST_BIN") + u'/' + tool;
}

class CrossProcess {
public:
    explicit CrossProcess(QStringList args) {
        m_report = m_dir.filePath(QStringLiteral("report.json"));
        bitmaps = m_dir.filePath(QStringLiteral("bitmaps"));
        QDir().mkpath(bitmaps);
        args << QStringLiteral("--report") << m_report << QStringLiteral("--bitmaps") << bitmaps;
        m_process.start(bin(QStringLiteral("velcrest-cross")), args);
        if (m_process.waitForStarted(5000) && m_process.waitForReadyRead(5000))
            device = QString::fromLocal8Bit(m_process.readLine()).trimmed();
    }
    ~CrossProcess() { stop(); }
    QJsonObject stop() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            m_process.waitForFinished(5000);
        }
        QFile f(m_report);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(f.readAll()).object()[u"crosses"_qs].toArray()[0].toObject();
    }
    QImage bitmap(int sequence) const {
        return QImage(
            QStringLiteral("%1/%2-item%3.png").arg(bitmaps, kLd).arg(sequence, 3, 10, QLatin1Char('0')));
    }
    QString device;
    QString bitmaps;

private:
    QTemporaryDir m_dir;
    QString m_report;
    QProcess m_process;
};

struct Run {
    int exitCode = -1;
    QStringList lines;
    QString errors;
};

Run send(const QString& folder, QStringList args, const QString& device = {}) {
    QStringList all{QStringLiteral("--program-folder"), folder};
    if (!device.isEmpty())
        all << QStringLiteral("--port") << device;
    QProcess p;
    p.start(bin(QStringLiteral("velcrest-send")), all + args);
    Run r;
    if (!p.waitForFinished(25000))
        return r;
    r.exitCode = p.exitCode();
    r.lines = QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    r.errors = QString::fromUtf8(p.readAllStandardError());
    return r;
}

bool sameLitPixels(const QImage& sent, const QImage& got) {
    if (sent.size() != got.size())
        return false;
    for (int y = 0; y < sent.height(); ++y)
        for (int x = 0; x < sent.width(); ++x)
            if (isLitAt(sent, x, y) != isLitAt(got, x, y))
                return false;
    return true;
}

QJsonObject reported(const QJsonObject& cross, int sequence) {
    for (const QJsonValue v : cross[u"items"_qs].toArray())
        if (v[u"sequence"_qs].toInt() == sequence)
            return v.toObject();
    return {};
}

// A program folder with one enrolled cross, a language file and an
// animation table in which type code 17 is animation 17.
struct Folder {
    test::TempProgramFolder dir;
    test::TempProgramFolder author; // where the program was composed
    explicit Folder(const QString& language = QStringLiteral("ENGLISH")) {
        dir.write(QStringLiteral("Regedit/") + kLd + QStringLiteral(".ini"), "[system]\ncheck=1\nusing=0\n");
        QByteArray ini = "[Language]\nLanguage=" + language.toLatin1() + "\n[Animination]\ntotal=50\n";
        for (int i = 1; i <= 20; ++i)
            ini += "Animation" + QByteArray::number(i) + "=1\n";
        dir.write(QStringLiteral("tiaoping.ini"), ini);
        dir.write(QStringLiteral("language/") + language + QStringLiteral(".ini"),
                  "[Message]\nSendingOk=Sent OK\nAnswerError=No answer\n");
    }
    // Saves the program into a table of the program folder.
    QString table(int selector, const QList<TheAnimationData>& items, const QString& name) {
        AppState s(author.folder());
        s.programSelector = selector;
        ProgramSlots& p = s.programs[size_t(selector)];
        p.count = int(items.size());
        for (int i = 0; i < items.size(); ++i)
            p.items[size_t(i)] = items[i];
        const QString path = dir.file(name);
        const programtable::Result r = SaveNewDATA(s, path);
        return r.ok() ? path : QString();
    }
};
} // namespace

class TestVelcrestSend : public QObject {
    Q_OBJECT
private slots:
    void normalProgramArrives_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("animation");
        QTest::newRow("ENGLISH") << "ENGLISH" << 88;
        QTest::newRow("FRANCAIS") << "FRANCAIS" << 17;
    }
    void normalProgramArrives() {
        QFETCH(QString, language);
        QFETCH(int, animation);
        Folder f(language);
        const QImage text = test::patternBitmap(96, 16);
        const QImage two = test::patternBitmap(144, 16);
        TheAnimationData t =
            test::textItem(kTypeText, test::writeItemBitmap(f.author.path(), "Texte.0", "LD0", text), 3);
        t.Check_BB = true;
        TheAnimationData t2 =
            test::textItem(kTypeText2, test::writeItemBitmap(f.author.path(), "Text2.1", "LD0", two), 4);
        t2.enabled = false;
        const QString table =
            f.table(0, {t, t2, test::plainItem(17), test::plainItem(kTypeDate)}, QStringLiteral("normal.db"));
        QVERIFY(!table.isEmpty());

        CrossProcess cross({QStringLiteral("--serial"), kLd});
        QVERIFY(!cross.device.isEmpty());
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        const Run r =
            send(f.dir.path(), {QStringLiteral("program"), QStringLiteral("normal"), table}, cross.device);
        const QDateTime after = QDateTime::currentDateTime().addSecs(1);
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.lines,
                 QStringList({"LD010-0006 master: ok", "LD010-0006 clock: ok", "LD010-0006 brightness: ok",
                              "LD010-0006 hours: ok", "LD010-0006 stop-time: ok", "LD010-0006 start-time: ok",
                              "LD010-0006 items: ok", "start-display: ok", "sent: Sent OK"}));
        const QJsonObject c = cross.stop();
        QCOMPARE(c[u"master"_qs].toString(), QStringLiteral("00000-0000"));
        const QDateTime clock =
            QDateTime::fromString(c[u"clock"_qs].toString().left(19), u"yyyy-MM-dd HH:mm:ss"_qs);
        QVERIFY2(clock >= before && clock <= after, qPrintable(c[u"clock"_qs].toString()));
        QVERIFY(c[u"displayStarted"_qs].toBool());
        QCOMPARE(c[u"openingHours"_qs].toString().size(), 112);
        QCOMPARE(c[u"stopTime"_qs].toString().size(), 4);

        const QJsonObject i1 = reported(c, 1);
        QCOMPARE(i1[u"kind"_qs].toInt(), 0xF5);
        QCOMPARE(i1[u"part"_qs].toInt() >> 4, 2);
        QCOMPARE(i1[u"entryEffect"_qs].toInt(), 0xFF);
        QCOMPARE(i1[u"exitEffect"_qs].toInt(), 0xFF);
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
        QCOMPARE(c[u"items"_qs].toArray().size(), 4);
    }

    // The standby program: DD, sequence numbers from 100, no stop or start
    // time; then the same program again from the history, without a table.
    void standbyProgramAndHistory() {
        Folder f;
        const QString table = f.table(1, {test::plainItem(kTypeTime), test::plainItem(kTypeTemperature)},
                                      QStringLiteral("standby.db"));
        QVERIFY(!table.isEmpty());
        for (const bool fromHistory : {false, true}) {
            CrossProcess cross({});
            QStringList args{QStringLiteral("program"), QStringLiteral("standby")};
            if (!fromHistory)
                args << table;
            const Run r = send(f.dir.path(), args, cross.device);
            QCOMPARE(r.exitCode, 0);
            QVERIFY(!r.lines.join(u'\n').contains(QStringLiteral("stop-time")));
            const QJsonObject c = cross.stop();
            QCOMPARE(c[u"specialPeriods"_qs].toString().size(), 72);
            QVERIFY(c[u"openingHours"_qs].toString().isEmpty());
            QVERIFY(c[u"stopTime"_qs].toString().isEmpty());
            QVERIFY(c[u"startTime"_qs].toString().isEmpty());
            QCOMPARE(reported(c, 100)[u"kind"_qs].toInt(), 0xF3);
            QCOMPARE(reported(c, 101)[u"kind"_qs].toInt(), 0xF4);
        }
        HistoryStore h;
        QVERIFY(h.open(f.dir.file(QStringLiteral("history.db"))));
        const auto rows = h.list();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].kind, int(HistoryStore::StandbyProgram));
        QVERIFY(QFileInfo::exists(h.read(rows[0].bianhao).path));
    }

    void wideTextGoesAsHeadAndTail() {
        Folder f;
        const QImage wide = test::patternBitmap(480, 16);
        const QString table = f.table(
            0,
            {test::textItem(kTypeText, test::writeItemBitmap(f.author.path(), "Texte.0", "LD0", wide)),
             test::plainItem(kTypeDate)},
            QStringLiteral("wide.db"));
        CrossProcess cross({});
        const Run r =
            send(f.dir.path(), {QStringLiteral("program"), QStringLiteral("normal"), table}, cross.device);
        QCOMPARE(r.exitCode, 0);
        const QJsonObject c = cross.stop();
        QCOMPARE(reported(c, 1)[u"kind"_qs].toInt(), 0xF6);
        QCOMPARE(reported(c, 1)[u"chunks"_qs].toArray().size(), 8);
        QCOMPARE(reported(c, 2)[u"kind"_qs].toInt(), 0xF7);
        QCOMPARE(reported(c, 2)[u"chunks"_qs].toArray(), QJsonArray({8, 9}));
        QCOMPARE(reported(c, 3)[u"kind"_qs].toInt(), 0xF2);
        QVERIFY(sameLitPixels(wide, cross.bitmap(1)));
    }

    // Four frames lost: the fifth attempt gets through. Five lost: the
    // opening hours fail in red and the stop and start times still go.
    void attemptsPerFrame_data() {
        QTest::addColumn<int>("lost");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("hours");
        QTest::newRow("four lost") << 4 << 0 << "LD010-0006 hours: ok";
        QTest::newRow("five lost")
            << 5 << 1 << "LD010-0006 hours: failed, no answer (no acknowledgement after 5 attempts)";
    }
    void attemptsPerFrame() {
        QFETCH(int, lost);
        QFETCH(int, exitCode);
        QFETCH(QString, hours);
        Folder f;
        CrossProcess cross({QStringLiteral("--fail-frames"), QString::number(lost)});
        const Run r = send(f.dir.path(),
                           {QStringLiteral("--ack-timeout"), QStringLiteral("150"), QStringLiteral("hours")},
                           cross.device);
        QCOMPARE(r.exitCode, exitCode);
        QCOMPARE(r.lines.value(0), hours);
        QCOMPARE(r.lines.value(1), QStringLiteral("LD010-0006 stop-time: ok"));
        QCOMPARE(r.lines.value(2), QStringLiteral("LD010-0006 start-time: ok"));
        QCOMPARE(cross.stop()[u"stopTime"_qs].toString().size(), 4);
    }

    // A cross that never answers: every step is tried, the last one (the
    // start time) ends in red and no success text follows.
    void silentCross() {
        Folder f;
        CrossProcess cross({QStringLiteral("--silent")});
        const Run r = send(f.dir.path(),
                           {QStringLiteral("--ack-timeout"), QStringLiteral("50"), QStringLiteral("hours")},
                           cross.device);
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.lines.size(), 4);
        QVERIFY(r.lines[2].startsWith(QStringLiteral("LD010-0006 start-time: failed")));
        QCOMPARE(r.lines[3], QStringLiteral("failed: No answer"));
    }

    void usageErrors_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::newRow("no kind") << QStringList() << "no KIND";
        QTest::newRow("unknown kind") << QStringList{"colour"} << "unknown KIND";
        QTest::newRow("bad serial") << QStringList{"--to", "LD01-0006", "clock"} << "not a cross serial";
        QTest::newRow("lower case serial")
            << QStringList{"--to", "ld010-0006", "clock"} << "not a cross serial";
        QTest::newRow("program without kind") << QStringList{"program"} << "normal or standby";
        QTest::newRow("nothing sent before")
            << QStringList{"program", "normal"} << "no normal program sent before";
        QTest::newRow("unreadable table")
            << QStringList{"program", "normal", "tiaoping.ini"} << "cannot read the program";
        QTest::newRow("missing table")
            << QStringList{"program", "normal", "nothing.db"} << "cannot read the program";
        QTest::newRow("bad timeout") << QStringList{"--ack-timeout", "soon", "clock"} << "--ack-timeout";
    }
    void usageErrors() {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        Folder f;
        for (QString& a : args)
            if (a.endsWith(QStringLiteral(".db")) || a.endsWith(QStringLiteral(".ini")))
                a = f.dir.file(a);
        const Run r = send(f.dir.path(), args);
        QCOMPARE(r.exitCode, 2);
        QVERIFY2(r.errors.contains(message), qPrintable(r.errors));
        QVERIFY(r.lines.isEmpty());
    }

    void placeholderAloneSendsNothing() {
        Folder f;
        QFile::remove(f.dir.file(QStringLiteral("Regedit/") + kLd + QStringLiteral(".ini")));
        f.dir.write(QStringLiteral("Regedit/88888-8888.ini"), "[system]\ncheck=1\n");
        CrossProcess cross({});
        const Run r = send(f.dir.path(), {QStringLiteral("clock")}, cross.device);
        QCOMPARE(r.exitCode, 1);
        QVERIFY(r.errors.contains(QStringLiteral("nothing was sent")));
        QVERIFY(cross.stop()[u"clock"_qs].isNull());
        HistoryStore h;
        QVERIFY(h.open(f.dir.file(QStringLiteral("history.db"))));
        QCOMPARE(h.list().size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestVelcrestSend)
#include "tst_velcrestsend_it.moc"
