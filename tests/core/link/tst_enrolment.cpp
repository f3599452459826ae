/*
 * Takes a typed serial through enrolment against a virtual cross, with a fake clock and a
 * temporary program folder. The input helpers filter and check the typed parts. After that,
 * enrol() looks for the port, sends the clock frame and, once the cross answers, records the
 * serial in its own file and in tiaoping.ini. The tests read both files back and compare them with
 * the state in memory. The failure cases check that neither the files nor the enrolled flag
 * changed.
 */
#include "core/config/IniFile.h"
#include "core/link/Enrolment.h"
#include "core/link/FrameCodec.h"
#include "core/state/AppState.h"

#include "CrossTransport.h"
#include "FakeClock.h"
#include "FakeReporters.h"
#include "TempProgramFolder.h"

#include <QFile>
#include <QtTest>

using namespace velcrest;
using namespace velcrest::link;
using namespace velcrest::link::enrolment;

namespace {
// A Sunday, which gives the weekday digit 7 in the clock frame expected below.
const QDateTime kMoment(QDate(2024, 3, 3), QTime(9, 5, 7));

// Members are built in the order declared, and each one uses those above it: state needs the
// folder, link needs port, clock and state, and enrolment needs state and link.
struct Rig {
    test::TempProgramFolder dir;
    test::FakeClock clock;
    test::CrossTransport port;
    AppState state{dir.folder()};
    test::FakeProgress progress;
    SignLink link{port, clock, state};
    int detections = 0;
    // The time comes from a fixed moment and the port search is replaced by a counter, so a test
    // can tell whether a detection was asked for.
    Enrolment enrolment{state, link, [] { return kMoment; }, [this] { ++detections; }};

    explicit Rig(QStringList serials = {QStringLiteral("LD010-0006")}, bool silent = false)
        : port(clock, VirtualCross::Options{serials, {}, silent})
    {
        link.setPortDetector({});
        link.setPortPath(QStringLiteral("/dev/cross"));
        link.setProgressReporter(&progress);
        state.messages.AnswerError = QStringLiteral("error");
        // There is no style key at the start, so a style read back later was written by the
        // enrolment.
        dir.write(QStringLiteral("tiaoping.ini"), "[system]\r\ncommport=1\r\ncheck=0\r\n");
    }
    // Opens the file anew at each call, so the checks see what was stored and not a copy from
    // before the enrolment.
    IniFile settings() const { return IniFile(dir.file(QStringLiteral("tiaoping.ini"))); }
    bool enrolled(const QString& serial) const { return QFile::exists(state.folder.enrolmentFile(serial)); }
};
} // namespace

class TestEnrolment : public QObject {
    Q_OBJECT
private slots:
    void keys_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("model upper-cased") << int(Field::Model) << "ag"
                                           << "AG";
        // The placeholder 88888-8888 is typed as 88, 888 and 8888, so the model must accept digits
        // as well as letters.
        QTest::newRow("model digits for the placeholder") << int(Field::Model) << "88"
                                                          << "88";
        QTest::newRow("model refuses blanks and signs") << int(Field::Model) << " a-/."
                                                        << "A";
        QTest::newRow("model cut to two") << int(Field::Model) << "LDX"
                                          << "LD";
        // The accented letter is a letter to Unicode, so the filter has to go by the plain A to Z.
        QTest::newRow("model refuses accented letters") << int(Field::Model) << "éL"
                                                        << "L";
        QTest::newRow("series digits and S") << int(Field::Series) << "0s1"
                                             << "0S1";
        // T belongs to the number and S to the series. Each field drops the other's letter.
        QTest::newRow("series refuses other letters") << int(Field::Series) << "a0Tb1x2"
                                                      << "012";
        QTest::newRow("number digits and T") << int(Field::Number) << "t006"
                                             << "T006";
        QTest::newRow("number refuses S") << int(Field::Number) << "s0 06-7"
                                          << "0067";
    }
    void keys()
    {
        QFETCH(int, field);
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        QCOMPARE(filterText(Field(field), typed), kept);
    }

    void serialShape_data()
    {
        QTest::addColumn<QString>("serial");
        QTest::addColumn<bool>("valid");
        QTest::newRow("LD") << "LD010-0006" << true;
        QTest::newRow("S and T") << "AGS10-T001" << true;
        QTest::newRow("placeholder") << "88888-8888" << true;
        QTest::newRow("lower case") << "ld010-0006" << false;
        // Ten characters with the dash in the sixth place, just like a real serial, so only the
        // check of the characters refuses it. The serial becomes part of a file name, which is why
        // a path must not pass.
        QTest::newRow("path") << "../10-0006" << false;
        QTest::newRow("short") << "LD010-006" << false;
        QTest::newRow("no dash") << "LD01000006" << false;
    }
    void serialShape()
    {
        QFETCH(QString, serial);
        QFETCH(bool, valid);
        QCOMPARE(isSerial(serial), valid);
    }

    // One character short in a single part is enough to keep the serial from being complete. The
    // dash is put in by serialFrom and isn't typed.
    void okNeedsFullFields()
    {
        QVERIFY(fieldsComplete("LD", "010", "0006"));
        QVERIFY(!fieldsComplete("LD", "01", "0006"));
        QVERIFY(!fieldsComplete("L", "010", "0006"));
        QCOMPARE(serialFrom("LD", "010", "0006"), QStringLiteral("LD010-0006"));
    }

    void answeringCrossIsEnrolled()
    {
        Rig r;
        QList<int> bar;
        QVERIFY(r.enrolment.enrol(QStringLiteral("LD010-0006"), [&](int p) { bar << p; }).ok());
        QCOMPARE(bar, (QList<int>{0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100}));
        QCOMPARE(r.detections, 1);
        QCOMPARE(r.state.crosses.enrolledFlag, 1);
        const IniFile cross(r.state.folder.enrolmentFile(QStringLiteral("LD010-0006")));
        QCOMPARE(cross.readInteger("system", "check", 0), 1);
        // The defaults in these reads differ from the values expected, so a missing key can't pass
        // for a stored one.
        QVERIFY(cross.hasKey("system", "using"));
        QCOMPARE(cross.readBool("system", "using", true), false);
        QCOMPARE(r.settings().readInteger("system", "check", 0), 1);
        QCOMPARE(r.settings().readInteger("system", "style", -1), 0);
        // The clock frame went to the typed serial.
        QCOMPARE(r.port.cross.crosses().first().clock, QByteArray("\x07") + "024030370905");
    }

    // The style follows the model: FP gives 1, while LD and the placeholder give 0. It goes both
    // to the settings and to the state.
    void fpCrossGetsStyleOne()
    {
        Rig r({QStringLiteral("FP010-0001")});
        QVERIFY(r.enrolment.enrol(QStringLiteral("FP010-0001")).ok());
        QCOMPARE(r.settings().readInteger("system", "style", -1), 1);
        QCOMPARE(r.state.crosses.defaultStyle, 1);
    }

    // The virtual cross has number 0006, so a frame to 0007 gets no answer. The check value read
    // back is the 0 from the start, not the default of -1.
    void otherSerialWritesNothing()
    {
        Rig r;
        QCOMPARE(r.enrolment.enrol(QStringLiteral("LD010-0007")).error(), Status::NoAnswer);
        QVERIFY(!r.enrolled(QStringLiteral("LD010-0007")));
        QCOMPARE(r.settings().readInteger("system", "check", -1), 0);
        QCOMPARE(r.state.crosses.enrolledFlag, 0);
        QCOMPARE(r.progress.text, QStringLiteral("error"));
    }

    // A port chosen by hand is used as it is: the search is left out, but the cross must still
    // answer.
    void manualPortSkipsDetection()
    {
        Rig r;
        r.link.setManualPort(true);
        QVERIFY(r.enrolment.enrol(QStringLiteral("LD010-0006")).ok());
        QCOMPARE(r.detections, 0);
    }

    // The placeholder is enrolled like a real serial, with both files written, though the port is
    // never opened.
    void placeholderContactsNothing()
    {
        Rig r;
        QVERIFY(r.enrolment.enrol(QStringLiteral("88888-8888"))->placeholder);
        QCOMPARE(r.port.openCount, 0);
        QCOMPARE(r.detections, 0);
        QVERIFY(r.enrolled(QStringLiteral("88888-8888")));
        QCOMPARE(r.settings().readInteger("system", "check", 0), 1);
        QCOMPARE(r.settings().readInteger("system", "style", -1), 0);
    }

    void badSerialIsNeverSent()
    {
        Rig r;
        QCOMPARE(r.enrolment.enrol(QStringLiteral("../../x-0006")).error(), Status::Invalid);
        // The shape is checked before the port is opened.
        QCOMPARE(r.port.openCount, 0);
    }

    // A settings file that cannot be written leaves no half enrolment behind.
    void unwritableSettingsFail()
    {
        Rig r;
        QFile::remove(r.dir.file(QStringLiteral("tiaoping.ini")));
        // A folder in the place of the file makes writing fail even for a user whom file
        // permissions don't stop. The cross does answer here, so the write is the one step that
        // fails.
        QVERIFY(QDir(r.dir.path()).mkdir(QStringLiteral("tiaoping.ini")));
        QCOMPARE(r.enrolment.enrol(QStringLiteral("LD010-0006")).error(), Status::WriteFailed);
        QCOMPARE(r.state.crosses.enrolledFlag, 0);
        QVERIFY(!r.enrolled(QStringLiteral("LD010-0006")));
    }
};

QTEST_GUILESS_MAIN(TestEnrolment)
#include "tst_enrolment.moc"
