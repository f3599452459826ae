// The send sequences against an in-process virtual cross, on a clock that jumps.
#include "GuiTestMain.h"
#include "LitPixels.h"
#include "CrossTransport.h"
#include "FakeClock.h"
#include "FakeReporters.h"
#include "SendFixtures.h"
#include "TempProgramFolder.h"
#include "core/history/HistoryRestore.h"
#include "core/history/SendHistory.h"
#include "core/settings/OpeningHours.h"
#include "core/link/FrameCodec.h"
#include "core/link/ItemBitmap.h"
#include "core/link/SendSequence.h"
#include "core/link/SerialInfo.h"
#include "core/settings/DateWindow.h"

#include <QtTest>
#include <algorithm>

using velcrest::test::litOnly;
using namespace velcrest;
using namespace velcrest::link;
using velcrest::test::CrossTransport;
using velcrest::test::FakeClock;
using velcrest::test::FakeProgress;

namespace {
const QString kLd = QStringLiteral("LD010-0006");
const QString kLd2 = QStringLiteral("LD010-0007");
const QString kHd = QStringLiteral("HD110-0001");
// A fixed Sunday morning, so the clock payload that the cross receives can be written out byte by
// byte.
const QDateTime kMoment(QDate(2024, 3, 3), QTime(9, 5, 7));

// Every progress value, text, position and outcome shown, in order.
class ProgressLog : public FakeProgress {
public:
    // The complete history of what was shown. The base class is still called for progress and
    // reports, so tests can also read the latest text and outcome from it.
    QList<int> values;
    QStringList texts;
    QList<SendPosition> positions;
    QList<StepOutcome> outcomes;
    int finished = 0;
    void setProgress(int p) override
    {
        FakeProgress::setProgress(p);
        values.append(p);
    }
    void report(ReportOutcome o, const QString& t) override
    {
        FakeProgress::report(o, t);
        texts.append(t);
    }
    // The text a send starts with is said too, unless the language has none.
    void started(const QString& t, bool) override
    {
        if (!t.isEmpty())
            texts.append(t);
    }
    void positionChanged(const SendPosition& where) override { positions.append(where); }
    void stepFinished(const StepOutcome& o) override { outcomes.append(o); }
    // Counted rather than flagged, so a test can tell one closing call from two.
    void sendFinished() override { ++finished; }
    // "hours 2/5" for each position, or "items 1/2 1/5" for the items step.
    QStringList where() const
    {
        QStringList out;
        for (const SendPosition& p : positions) {
            QString s = sendStepName(p.step);
            // Only the items step has a nonzero item count, so other steps print just the step
            // name and the attempt.
            if (p.items > 0)
                s += QStringLiteral(" %1/%2").arg(p.item).arg(p.items);
            out << s + QStringLiteral(" %1/%2").arg(p.attempt).arg(p.attempts);
        }
        return out;
    }
};

// A port whose cross stops answering once a frame with the given command
// byte has started.
class MutingTransport : public CrossTransport {
public:
    using CrossTransport::CrossTransport;
    // The byte sequence to look for, as it goes over the wire. Left empty, the port behaves like a
    // plain CrossTransport.
    QByteArray muteAfter; // serial + command
    // Never cleared again: once the sequence has been seen, the frames of all later steps go
    // unanswered too.
    bool muted = false;
    // Goes up each time the sequence passes, so it counts the attempts made with that frame.
    int muteHits = 0;
    TransportResult writeByte(std::uint8_t b) override
    {
        // The cross gets the byte first, so it still hears every frame. Only the way back is cut.
        TransportResult s = CrossTransport::writeByte(b);
        m_tail.append(char(b));
        // Keeps a sliding window of the last bytes written, exactly as long as the pattern. A
        // match is therefore found even though the port sees one byte at a time and knows nothing
        // of frame limits.
        if (m_tail.size() > muteAfter.size())
            m_tail.remove(0, m_tail.size() - muteAfter.size());
        // The test for an empty pattern is needed: the window is then trimmed to nothing and would
        // equal the pattern at the first byte, muting every rig that never asked for it.
        if (!muteAfter.isEmpty() && m_tail == muteAfter) {
            muted = true;
            ++muteHits;
        }
        // Repeated after every byte while muted, because an answer can come up at any later byte
        // and not only at the one that completed the pattern.
        if (muted)
            loseAnswers();
        return s;
    }

private:
    QByteArray m_tail;
};

// The order of the members is part of the design. The folder exists before the state that is built
// on it, the clock before the port, and the link before the sequence. Destruction runs the other
// way, so the link goes before the reporters it points to.
struct Rig {
    test::TempProgramFolder dir;
    FakeClock clock;
    MutingTransport port;
    AppState state;
    ProgressLog progress;
    test::FakeLinkReporter portErrors;
    SignLink link{port, clock, state};
    SendSequence sequence{link, state};

    explicit Rig(VirtualCross::Options o = {}) : port(clock, std::move(o)), state(dir.folder())
    {
        link.setProgressReporter(&progress);
        link.setLinkReporter(&portErrors);
        link.setPortDetector({});
        link.setManualPort(true);
        // The date and time that are sent come from here. The fake clock only serves the port and
        // the link, so letting it jump does not change the clock payload.
        sequence.setNow([] { return kMoment; });
        // Entry n holds n, so an animation's type code comes out of the table as the same number
        // and only the language can change it.
        state.animations.enabled = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17};
        // In French animation 17 keeps its number. A test that wants a language variant sets
        // another language itself.
        state.language = QStringLiteral("FRANCAIS");
    }
    const VirtualCross::Cross& cross(int i = 0) const { return port.cross.crosses()[i]; }
    // Selects the program and overwrites its slots from the first one on. Slots past the new count
    // keep their old content, so a shorter second program relies on the count alone to hide the
    // leftovers. The items must fit into the slot array.
    void program(ProgramSelector selector, const QList<TheAnimationData>& items)
    {
        state.programs.selector = selector;
        ProgramSlots& p = state.programs.all[size_t(programIndex(selector))];
        p.count = int(items.size());
        for (int i = 0; i < items.size(); ++i)
            p.items[size_t(i)] = items[i];
    }
    // Counts the attempts at one command to one cross, including those that got no answer, since
    // it looks at what was written and not at what the cross accepted. It finds prefix, serial and
    // command as adjacent bytes anywhere in the whole traffic.
    int framesWithCommand(const QString& serial, std::uint8_t command) const
    {
        QByteArray all;
        for (const auto& b : port.written)
            all.append(char(b.value));
        return int(all.count(QByteArray(wire::kAddressPrefix + serialBytes(serial) + char(command))));
    }
};

} // namespace

// The first tests call the encoding and lookup functions directly. From fullNormalSend on, a rig
// sends to the virtual cross, and the checks compare what the cross holds, what the progress log
// saw and what the summary says.
class TestSendSequence : public QObject {
    Q_OBJECT
private slots:
    void encodesColumnGroupsBitSevenLeftmost()
    {
        // 48 columns make 6 groups of 8, each holding 16 rows, so the picture takes 96 bytes.
        QImage img = makeLedImage(48, 16);
        img.setPixel(0, 0, kLitIndex);  // group 0, row 0, bit 7
        img.setPixel(7, 1, kLitIndex);  // group 0, row 1, bit 0
        img.setPixel(8, 15, kLitIndex); // group 1, row 15, bit 7
        const EncodedBitmap e = encodePixels(img);
        QCOMPARE(e.chunkCount, 1);
        QCOMPARE(e.pixels.size(), 6 * 16);
        QCOMPARE(quint8(e.pixels[0]), quint8(0x80));
        QCOMPARE(quint8(e.pixels[1]), quint8(0x01));
        // Bytes run down one column group before the next begins: group 1, row 15 is byte 1 * 16 +
        // 15 = 31.
        QCOMPARE(quint8(e.pixels[16 + 15]), quint8(0x80));
        // Each of the three pixels lands in a byte of its own, which leaves 93 bytes at zero.
        QCOMPARE(e.pixels.count(char(0)), 6 * 16 - 3);
    }

    void litRuleIsRedAtLeast160()
    {
        QImage img(8, 1, QImage::Format_RGB32);
        img.fill(Qt::black);
        img.setPixel(0, 0, qRgb(160, 0, 0));
        // Just below the limit in red but full in green and blue: it must stay dark, so brightness
        // as a whole does not count. Only bit 7 of the byte is set.
        img.setPixel(1, 0, qRgb(159, 255, 255));
        QCOMPARE(quint8(encodePixels(img).pixels[0]), quint8(0x80));
    }

    // The chunk length implies the panel: 96 bytes are 48 x 16 pixels, 216 are 72 x 24 and 384 are
    // 96 x 32.
    void refusesPicturesThatDoNotFit_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("chunkLength");
        QTest::addColumn<int>("error");
        QTest::addColumn<int>("chunks");
        QTest::newRow("one LD panel") << 48 << 16 << 96 << int(BitmapError::None) << 1;
        // 100 columns hold two panels of 48. The last 4 columns are left out without an error.
        QTest::newRow("partial panel dropped") << 100 << 16 << 96 << int(BitmapError::None) << 2;
        QTest::newRow("HD") << 144 << 24 << 216 << int(BitmapError::None) << 2;
        QTest::newRow("LD5") << 96 << 32 << 384 << int(BitmapError::None) << 1;
        QTest::newRow("other height") << 96 << 24 << 96 << int(BitmapError::WrongHeight) << 0;
        QTest::newRow("narrower than a panel") << 40 << 16 << 96 << int(BitmapError::TooNarrow) << 0;
        // 768 / 48 = 16 chunks. The sends below carry the count in part >> 4, where four bits end
        // at 15.
        QTest::newRow("16 panels") << 768 << 16 << 96 << int(BitmapError::TooWide) << 0;
    }
    void refusesPicturesThatDoNotFit()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, chunkLength);
        QFETCH(int, error);
        QFETCH(int, chunks);
        const BitmapResult r = encodeItemBitmap(test::patternBitmap(width, height), chunkLength);
        QCOMPARE(int(r.error()), error);
        // The value is read after a refusal as well, so a failed result must still carry an empty
        // chunk list.
        QCOMPARE(int(r->chunks.size()), chunks);
        for (const QByteArray& c : r->chunks)
            QCOMPARE(int(c.size()), chunkLength);
    }

    // The panel type goes between the item's base name and its extension. Some types have no
    // pictures of their own and borrow those of an LD type.
    void pictureOfPanelType_data()
    {
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QString>("file");
        QTest::newRow("LD0") << "LD010-0006"
                             << "/p/Texte.0_LD0.bmp";
        QTest::newRow("GB2 takes LD0") << "AG210-0001"
                                       << "/p/Texte.0_LD0.bmp";
        QTest::newRow("GB3 takes LD1") << "AG310-0001"
                                       << "/p/Texte.0_LD1.bmp";
        QTest::newRow("HD3") << "HD310-0001"
                             << "/p/Texte.0_HD3.bmp";
    }
    void pictureOfPanelType()
    {
        QFETCH(QString, serial);
        QFETCH(QString, file);
        QCOMPARE(itemPicturePath(QStringLiteral("/p/Texte.0.bmp"), panelTypeCode(serial)), file);
    }

    // The number from the table is swapped for a language variant where one exists. Numbers
    // without a variant, such as 16 and 143, pass through in English as they are.
    void animationNumbers_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("sent");
        QTest::newRow("17 FRANCAIS") << 17 << "FRANCAIS" << 17;
        QTest::newRow("17 ENGLISH") << 17 << "ENGLISH" << 88;
        QTest::newRow("17 ITALIANO") << 17 << "ITALIANO" << 87;
        QTest::newRow("29 NEDERLANDS") << 29 << "NEDERLANDS" << 125;
        QTest::newRow("6 Chinese") << 6 << "Chinese" << 81;
        QTest::newRow("11 ENGLISH") << 11 << "ENGLISH" << 85;
        QTest::newRow("127 NEDERLANDS") << 127 << "NEDERLANDS" << 130;
        QTest::newRow("142 ENGLISH") << 142 << "ENGLISH" << 144;
        QTest::newRow("16 unchanged") << 16 << "ENGLISH" << 16;
        QTest::newRow("143 unchanged") << 143 << "ENGLISH" << 143;
    }
    void animationNumbers()
    {
        QFETCH(int, x);
        QFETCH(QString, language);
        QFETCH(int, sent);
        // Type code 2 is entry 2 of the table.
        const std::vector<std::uint8_t> table{1, std::uint8_t(x)};
        // Type codes count from 1, so code 2 reads the second element, which is x. The false
        // stands for a cross that is not FP.
        QCOMPARE(animationNumber(2, false, table, animationLanguageCode(language)), std::optional<int>(sent));
    }

    void animationOutsideTheTable()
    {
        const std::vector<std::uint8_t> table{5};
        // One past the end of a one-entry table gives no number instead of a read beyond it.
        QCOMPARE(animationNumber(2, false, table, 0), std::optional<int>());
        // Code 0 lies before the first entry. Taking 1 off it without a check would lead outside
        // the table.
        QCOMPARE(animationNumber(0, false, table, 0), std::optional<int>());
        // FP crosses play the type code itself.
        QCOMPARE(animationNumber(2, true, table, 2), std::optional<int>(2));
    }

    // A normal program of a text, a two-line text, an animation and a date
    // arrives with every field, after the settings in their order.
    void fullNormalSend()
    {
        Rig r;
        // Two panels wide, so this item must arrive with a chunk count of 2.
        const QImage text = test::patternBitmap(96, 16);
        const QImage two = test::patternBitmap(48, 16);
        // The file is written with the panel type in its name, while the item keeps the returned
        // base path. The send has to find the way from one to the other.
        const QString textBase = test::writeItemBitmap(r.dir.path(), QStringLiteral("Texte.0"), "LD0", text);
        const QString twoBase = test::writeItemBitmap(r.dir.path(), QStringLiteral("Text2.1"), "LD0", two);
        TheAnimationData t = test::textItem(kTypeText, textBase, 3);
        t.fontbold = 0x10; // inverse display
        t.Check_BB = true;
        TheAnimationData t2 = test::textItem(kTypeText2, twoBase, 4);
        // A disabled item is not skipped: it is sent with its picture and marked as disabled.
        t2.enabled = false;
        r.program(ProgramSelector::Normal, {t, t2, test::plainItem(17), test::plainItem(kTypeDate)});
        r.state.language = QStringLiteral("ENGLISH");
        // Date windows are indexed from 0 like the program slots, so index 1 belongs to the second
        // item.
        r.state.programs.dateWindows.flag[1] = 1;
        r.state.programs.dateWindows.date_time[1] = {0x24, 0x03, 0x01, 0x24, 0x03, 0x09, 0x08, 0, 0x18, 0};
        // The send uses the text form in Tanswer, which has to be rebuilt after date_time changes.
        // Without this call the window set above would not be in it.
        r.state.programs.dateWindows.rebuildTanswer(1);
        test::fillSendBuffer(r.state, {kLd});

        const SendSummary s = r.sequence.sendToTargets();
        QVERIFY(s.allOk());
        QCOMPARE(r.state.send.kind, SendKind::FullProgram);
        const auto& c = r.cross();
        QCOMPARE(c.master, QByteArray("00000-0000"));
        // 09:05:07 on Sunday 3 March 2024.
        QCOMPARE(c.clock, QByteArray("\x07"
                                     "024"
                                     "03"
                                     "03"
                                     "7"
                                     "09"
                                     "05"));
        QCOMPARE(c.brightnessCommand, int(cmd::kBrightness));
        QCOMPARE(c.openingHours, latin1Bytes(r.state.send.database.Timeness));
        QCOMPARE(c.stopTime, latin1Bytes(r.state.send.database.TimeStop));
        QCOMPARE(c.startTime, latin1Bytes(r.state.send.database.TimeStart));
        QVERIFY(c.displayStarted);
        // A normal program numbers its items from 1, and each of these four takes a single number.
        QCOMPARE(c.items.keys(), QList<int>({1, 2, 3, 4}));

        const auto& i1 = c.items[1];
        QCOMPARE(i1.kind, int(cmd::kItemBitmap));
        QCOMPARE(i1.part >> 4, 2);
        QCOMPARE(i1.entryEffect, 0xFF);
        QCOMPARE(i1.exitEffect, 0xFF);
        // The low bits carry the speed and the two high bits are flags: 5 + 64 + 128 = 197.
        QCOMPARE(i1.speed, 5 | 0x40 | 0x80);
        QCOMPARE(i1.pause, 4);
        QCOMPARE(i1.showlab, 2);
        QVERIFY(!i1.disabled);
        // The encoding keeps only lit or dark per pixel, so the source is reduced to its lit
        // pixels before the comparison.
        QCOMPARE(r.port.cross.itemBitmap(c, 1), litOnly(text));

        const auto& i2 = c.items[2];
        // A two-line text is told from a one-line text by its entry effect, FE instead of FF. Both
        // travel as the same kind of bitmap item.
        QCOMPARE(i2.entryEffect, 0xFE);
        QVERIFY(i2.disabled);
        QCOMPARE(i2.dateWindow, latin1Bytes(r.state.programs.dateWindows.Tanswer[1]));
        QCOMPARE(i2.dateWindow.size(), 15);
        QCOMPARE(i2.ctimeflag, int(r.state.programs.dateWindows.Ctimeflag));
        QCOMPARE(r.port.cross.itemBitmap(c, 2), litOnly(two));

        const auto& i3 = c.items[3];
        QCOMPARE(i3.kind, 88); // 17 in the table, the English variant
        QCOMPARE(i3.data, QByteArray(1, char(88)));
        QCOMPARE(i3.part, 1);
        QCOMPARE(i3.entryEffect, 1);
        QCOMPARE(i3.exitEffect, 2);
        QCOMPARE(i3.speed, 3);
        QCOMPARE(c.items[4].kind, int(cmd::kItemDate));

        QCOMPARE(r.progress.text, QStringLiteral("ok"));
        QCOMPARE(r.progress.outcome, ReportOutcome::Succeeded);
        // Master, clock, brightness, four transfers, start display: eight port openings.
        QCOMPARE(r.port.openCount, 8);
    }

    void standbyUsesDdAndSequence100()
    {
        Rig r;
        r.program(ProgramSelector::Standby, {test::plainItem(kTypeTime), test::plainItem(kTypeTemperature)});
        test::fillSendBuffer(r.state, {kLd});
        // Set after the fixture has filled the buffer, so that this recognisable value is the one
        // that goes out.
        r.state.send.database.Timeness = QString(72, u'0');
        QVERIFY(r.sequence.sendToTargets().allOk());
        const auto& c = r.cross();
        QCOMPARE(c.specialPeriods, QByteArray(72, '0'));
        QVERIFY(c.openingHours.isEmpty());
        QVERIFY(c.stopTime.isEmpty());
        QVERIFY(c.startTime.isEmpty());
        // Checked on the wire as well: empty fields in the cross could also mean that the frames
        // were sent and not understood.
        QCOMPARE(r.framesWithCommand(kLd, cmd::kStopTime) + r.framesWithCommand(kLd, cmd::kStartTime), 0);
        QCOMPARE(c.items.keys(), QList<int>({100, 101}));
        QCOMPARE(c.items[100].kind, int(cmd::kItemTime));
        QCOMPARE(c.items[101].kind, int(cmd::kItemTemperature));
    }

    // n = 10: chunks 0..7 as F6 with s, 8 and 9 as F7 with s + 1, next item s + 2.
    void wideTextSplitsIntoHeadAndTail()
    {
        Rig r;
        // 480 / 48 = 10 panels, more than the 8 chunks that the head item takes.
        const QImage wide = test::patternBitmap(480, 16);
        const QString base = test::writeItemBitmap(r.dir.path(), QStringLiteral("Texte.0"), "LD0", wide);
        // The date in front makes the text start at s = 2, and the time behind it shows that the
        // numbering goes on after the tail: 1 date, 2 head, 3 tail, 4 time.
        r.program(ProgramSelector::Normal,
                  {test::plainItem(kTypeDate), test::textItem(kTypeText, base), test::plainItem(kTypeTime)});
        test::fillSendBuffer(r.state, {kLd});
        QVERIFY(r.sequence.sendToTargets().allOk());
        const auto& c = r.cross();
        QCOMPARE(c.items.keys(), QList<int>({1, 2, 3, 4}));
        QCOMPARE(c.items[2].kind, int(cmd::kItemBitmapHead));
        QCOMPARE(c.items[2].chunks.keys(), QList<int>({0, 1, 2, 3, 4, 5, 6, 7}));
        // The head states the chunk count of the whole picture, 10, and not the 8 chunks it
        // carries itself.
        QCOMPARE(c.items[2].part >> 4, 10);
        QCOMPARE(c.items[3].kind, int(cmd::kItemBitmapTail));
        // Chunk numbers run on from the head instead of starting at 0 again.
        QCOMPARE(c.items[3].chunks.keys(), QList<int>({8, 9}));
        QCOMPARE(c.items[4].kind, int(cmd::kItemTime));
        QCOMPARE(r.port.cross.itemBitmap(c, 2), litOnly(wide));
    }

    void progressArithmetic()
    {
        VirtualCross::Options o;
        o.failFrames = 2;
        Rig r(o);
        r.program(ProgramSelector::Normal,
                  {test::plainItem(kTypeDate), test::plainItem(kTypeTime), test::plainItem(kTypeTemperature)});
        test::fillSendBuffer(r.state, {kLd});
        // The transfer is run without the sequence around it, so the values are those of the items
        // alone and not scaled to a whole send.
        ProgramTransfer transfer(r.link, r.state);
        QVERIFY(transfer.run(ProgramTransfer::Items, {}, kLd).ok());
        // 100 div 3 = 33 per item, 6 per failed attempt.
        QCOMPARE(r.progress.values, QList<int>({6, 12, 33, 66, 99, 100}));
    }

    // Five attempts, the failure in red, and the sequence goes on.
    void silentCrossFailsEveryStepButTheSequenceGoesOn()
    {
        VirtualCross::Options o;
        o.silent = true;
        Rig r(o);
        r.program(ProgramSelector::Normal, {test::plainItem(kTypeDate)});
        test::fillSendBuffer(r.state, {kLd, kLd2});
        const SendSummary s = r.sequence.sendToTargets();
        QVERIFY(!s.allOk());
        QList<SendStep> steps;
        for (const StepOutcome& o : s.steps)
            steps << o.step;
        const QList<SendStep> perCross{SendStep::Clock,    SendStep::Brightness, SendStep::OpeningHours,
                                       SendStep::StopTime, SendStep::StartTime,  SendStep::Items};
        // All crosses are told their master before any of them gets its settings. Then each cross
        // is served completely before the next, and a single start of the display ends the send: 2
        // + 6 + 6 + 1 steps.
        QCOMPARE(steps, QList<SendStep>({SendStep::Master, SendStep::Master}) + perCross + perCross +
                            QList<SendStep>({SendStep::StartDisplay}));
        for (const QString& serial : {kLd, kLd2}) {
            // Transfer frames get five attempts, unlike the settings commands below.
            QCOMPARE(r.framesWithCommand(serial, cmd::kOpeningHours), 5);
            QCOMPARE(r.framesWithCommand(serial, cmd::kStartTime), 5);
            QCOMPARE(r.framesWithCommand(serial, cmd::kClock), 1); // settings commands are tried once
            QVERIFY(!s.crossOk(serial));
        }
        QCOMPARE(r.progress.text, QStringLiteral("error"));
        QCOMPARE(r.progress.outcome, ReportOutcome::Unanswered);
        QCOMPARE(r.state.send.kind, SendKind::FullProgram);
    }

    // Mode 11 failing five times ends red; no success text follows it.
    void startTimeFailureEndsRed()
    {
        Rig r;
        // The cross answers up to the first start-time frame, so opening hours and stop time get
        // through before it falls silent.
        r.port.muteAfter = serialBytes(kLd) + char(cmd::kStartTime);
        test::fillSendBuffer(r.state, {kLd});
        // The kind is chosen after the buffer is filled. Opening hours alone make three transfers:
        // hours, stop time and start time.
        r.state.send.kind = SendKind::OpeningHours;
        // The stop and start times belong to the normal program. With the standby program they
        // would not be sent.
        r.state.programs.selector = ProgramSelector::Normal;
        const SendSummary s = r.sequence.sendToTargets();
        QCOMPARE(s.steps.size(), 3);
        QVERIFY(s.steps[0].ok());
        QVERIFY(s.steps[1].ok());
        QCOMPARE(s.steps[2].step, SendStep::StartTime);
        QVERIFY(!s.steps[2].ok());
        // The pattern matches once per attempt, so five hits mean that all five attempts were
        // made.
        QCOMPARE(r.port.muteHits, 5);
        QCOMPARE(r.progress.texts.last(), QStringLiteral("error"));
        QCOMPARE(r.progress.outcome, ReportOutcome::Unanswered);
        QCOMPARE(r.cross().stopTime, latin1Bytes(r.state.send.database.TimeStop));
    }

    // The window ends on the whole send: an early failure is not painted over
    // by later successes, and a port that never opened is said as such.
    void failureStaysVisibleAtTheEnd()
    {
        Rig r;
        r.port.muteAfter = serialBytes(kLd) + char(cmd::kMaster);
        r.program(ProgramSelector::Normal, {test::plainItem(kTypeDate)});
        test::fillSendBuffer(r.state, {kLd});
        const SendSummary s = r.sequence.sendToTargets();
        QVERIFY(!s.steps.first().ok());
        // The mute set off by the master frame is still on here, so the start of the display
        // counts as done without an answer.
        QVERIFY(s.steps.last().ok());
        QCOMPARE(r.progress.text, QStringLiteral("error"));
        QCOMPARE(r.progress.outcome, ReportOutcome::Unanswered);

        Rig closed;
        // A second rig whose port cannot be opened at all. It must end with the port's own message
        // and the outcome Failed, not with the text and outcome of an unanswered send.
        closed.port.openResult = TransportStatus::NotFound;
        closed.state.messages.portopenError = QStringLiteral("no port");
        test::fillSendBuffer(closed.state, {kLd});
        closed.state.send.kind = SendKind::Clock;
        QVERIFY(!closed.sequence.sendToTargets().allOk());
        QCOMPARE(closed.progress.text, QStringLiteral("no port"));
        QCOMPARE(closed.progress.outcome, ReportOutcome::Failed);
    }

    // While the send runs the window keeps its waiting text and learns each
    // step, item and attempt; the bar covers the whole send; the outcome
    // comes once, at the end.
    void positionsAndOutcomesAsTheSendGoes()
    {
        Rig r;
        // From the first stop-time frame on nothing is answered, so the start time fails as well,
        // although its command is not in the pattern.
        r.port.muteAfter = serialBytes(kLd) + char(cmd::kStopTime);
        test::fillSendBuffer(r.state, {kLd});
        r.state.messages.Sending = QStringLiteral("wait");
        r.state.send.kind = SendKind::OpeningHours;
        r.state.programs.selector = ProgramSelector::Normal;
        const SendSummary s = r.sequence.sendToTargets();
        // Two texts for the whole send: the failure of the stop time is not announced while the
        // start time is still to come.
        QCOMPARE(r.progress.texts, QStringList({"wait", "error"}));
        // Each step first gives a position of 1/1, before its transfer counts attempts out of
        // five. The hours pass at once and need 2 entries. The other two steps use up their
        // attempts and need 6 each.
        QCOMPARE(r.progress.where(),
                 QStringList({"hours 1/1", "hours 1/5", "stop-time 1/1", "stop-time 1/5", "stop-time 2/5",
                              "stop-time 3/5", "stop-time 4/5", "stop-time 5/5", "start-time 1/1", "start-time 1/5",
                              "start-time 2/5", "start-time 3/5", "start-time 4/5", "start-time 5/5"}));
        for (const SendPosition& p : r.progress.positions)
            QVERIFY(p.serial == kLd && p.cross == 1 && p.crosses == 1);
        QCOMPARE(r.progress.outcomes.size(), 3);
        // The outcomes reported along the way must agree with the summary returned at the end,
        // step by step.
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(r.progress.outcomes[i].step, s.steps[i].step);
            QCOMPARE(r.progress.outcomes[i].status, s.steps[i].status);
        }
        QCOMPARE(s.steps[1].status, LinkStatus::Timeout);
        QCOMPARE(r.progress.finished, 1);
        // A third of the bar per step, never going back.
        QVERIFY(std::is_sorted(r.progress.values.cbegin(), r.progress.values.cend()));
        QCOMPARE(r.progress.values.mid(0, 2), QList<int>({0, 0}));
        // The first of three steps ends at 100 div 3 = 33.
        QVERIFY(r.progress.values.contains(33));
        // The bar is full at the end although two of the three steps failed. Success is told by
        // the outcome, not by the bar.
        QCOMPARE(r.progress.values.last(), 100);

        // The items step names its item.
        Rig items;
        items.program(ProgramSelector::Normal, {test::plainItem(kTypeDate), test::plainItem(kTypeTime)});
        test::fillSendBuffer(items.state, {kLd});
        QVERIFY(items.sequence.sendToTargets().allOk());
        QVERIFY(items.progress.where().contains(QStringLiteral("items 2/2 1/5")));
        QCOMPARE(items.progress.texts.last(), QStringLiteral("ok"));
    }

    // Every step of a send to a missing port tries it, but it is told once.
    void missingPortIsToldOnce()
    {
        Rig r;
        r.port.openResult = TransportStatus::NotFound;
        r.state.messages.portopenError = QStringLiteral("no port");
        r.program(ProgramSelector::Normal, {test::plainItem(kTypeDate)});
        test::fillSendBuffer(r.state, {kLd, kLd2});
        const SendSummary s = r.sequence.sendToTargets();
        // Two master commands, six steps for each of the two crosses and one start of the display
        // make 15. No step is dropped because an earlier one found no port.
        QCOMPARE(s.steps.size(), 2 + 2 * 6 + 1);
        for (const StepOutcome& o : s.steps)
            QCOMPARE(o.status, LinkStatus::NoPort);
        QCOMPARE(r.portErrors.failedDevices.size(), 1);
        QCOMPARE(r.progress.text, QStringLiteral("no port"));
        // The link reports to the program's own reporters again afterwards.
        QCOMPARE(r.link.progressReporter(), &r.progress);
        QCOMPARE(r.link.linkReporter(), &r.portErrors);
    }

    void missingPictureFailsTheItemsOnly()
    {
        VirtualCross::Options o;
        o.serials = {kHd};
        Rig r(o);
        // No picture is written for this item, so the file is missing when the items step looks
        // for it.
        r.program(ProgramSelector::Normal, {test::textItem(kTypeText, r.dir.file(QStringLiteral("Nothing.0.bmp")))});
        test::fillSendBuffer(r.state, {kHd});
        const SendSummary s = r.sequence.sendToTargets();
        QCOMPARE(s.steps.size(), 8);
        // Index 6 follows from the order of a send to one cross: master, clock, brightness, hours,
        // stop time and start time come first.
        QCOMPARE(s.steps[6].step, SendStep::Items);
        QVERIFY(!s.steps[6].ok());
        // The detail names the file that was looked for, with the panel type of the HD cross in
        // it, and not the base path stored in the item.
        QVERIFY(s.steps[6].detail.contains(QStringLiteral("Nothing.0_HD1.bmp")));
        QVERIFY(s.steps[5].ok());
        QVERIFY(r.cross().displayStarted);
        QCOMPARE(r.progress.text, QStringLiteral("error"));
    }

    // Openings are per cross and per transfer: clock and brightness need one for each of the two
    // crosses, while the hours need three each, 3 * 2 = 6.
    void singleSettingKinds_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("openings");
        QTest::newRow("clock") << 1 << 2;
        QTest::newRow("brightness") << 2 << 2;
        QTest::newRow("hours") << 3 << 6;
    }
    void singleSettingKinds()
    {
        QFETCH(int, kind);
        QFETCH(int, openings);
        VirtualCross::Options o;
        o.serials = {kLd, kLd2};
        Rig r(o);
        test::fillSendBuffer(r.state, {kLd, kLd2});
        r.state.programs.selector = ProgramSelector::Normal;
        // The number in the table is the value of the enum itself, so the rows depend on the order
        // of SendKind.
        r.state.send.kind = SendKind(kind);
        QVERIFY(r.sequence.sendToTargets().allOk());
        QCOMPARE(r.port.openCount, openings);
        for (int i = 0; i < 2; ++i) {
            // Comparing with the kind checks both directions: the chosen setting has arrived, and
            // the other two have not been touched.
            QCOMPARE(!r.cross(i).clock.isEmpty(), kind == 1);
            // The cross holds -1 until it has heard a brightness command.
            QCOMPARE(r.cross(i).brightnessCommand != -1, kind == 2);
            QCOMPARE(!r.cross(i).openingHours.isEmpty(), kind == 3);
            QVERIFY(r.cross(i).items.isEmpty());
            QVERIFY(r.cross(i).master.isEmpty());
        }
        // A single setting is a one-time choice. After the send the kind is back at the full
        // program, so a test that sends another setting has to choose it again.
        QCOMPARE(r.state.send.kind, SendKind::FullProgram);
    }

    void synchronisedTargetsHearTheirMaster()
    {
        VirtualCross::Options o;
        o.serials = {kLd, kLd2};
        Rig r(o);
        // A program without items is enough here, and the send still succeeds as a whole.
        r.program(ProgramSelector::Normal, {});
        test::fillSendBuffer(r.state, {kLd, kLd2});
        r.sequence.setMaster(kLd);
        QVERIFY(r.sequence.sendToTargets().allOk());
        // The master is told its own serial too. Without setMaster the crosses get 00000-0000, as
        // in the full send above.
        QCOMPARE(r.cross(0).master, serialBytes(kLd));
        QCOMPARE(r.cross(1).master, serialBytes(kLd));
    }

    // The history is the way back: what went out, restored, goes out again.
    void restoredEntrySendsTheFirstProgramAgain()
    {
        VirtualCross::Options o;
        o.serials = {kLd};
        Rig r(o);
        // The store is declared before the history that refers to it and so outlives it.
        HistoryStore store;
        QVERIFY(store.open(r.dir.file(QStringLiteral("history.db"))).ok());
        SendHistory history(store);
        r.sequence.setRecorder(&history);
        test::fillSendBuffer(r.state, {kLd});
        r.state.send.history.lastOpeningHours = OpeningHours().timeSection();

        r.program(ProgramSelector::Normal, {test::plainItem(kTypeDate), test::plainItem(kTypeTime)});
        QVERIFY(r.sequence.sendToTargets().allOk());
        // Remembered now, because lastEntry moves on with the next send.
        const int first = history.lastEntry();
        QCOMPARE(r.cross().items.keys(), QList<int>({1, 2}));

        r.program(ProgramSelector::Normal, {test::plainItem(kTypeTemperature)});
        r.state.send.kind = SendKind::FullProgram;
        QVERIFY(r.sequence.sendToTargets().allOk());
        // The second program replaces the first: item 2 of the longer program is gone from the
        // cross.
        QCOMPARE(r.cross().items.keys(), QList<int>({1}));
        QCOMPARE(r.cross().items[1].kind, int(cmd::kItemTemperature));

        // Restoring only brings the program back into the state. Nothing reaches the cross until
        // the send below.
        const RestoreResult restored = restoreEntry(store, first, r.state, QDate(2026, 12, 13));
        QVERIFY(restored.ok());
        QVERIFY(restored->missingProgram.isEmpty());
        QCOMPARE(restored->targets.first().serial, kLd);
        r.state.send.kind = SendKind::FullProgram;
        QVERIFY(r.sequence.sendToTargets().allOk());
        QCOMPARE(r.cross().items.keys(), QList<int>({1, 2}));
        QCOMPARE(r.cross().items[1].kind, int(cmd::kItemDate));
        QCOMPARE(r.cross().items[2].kind, int(cmd::kItemTime));
        // One entry for each of the three sends. Restoring adds none, and the repeated send is
        // recorded like any other.
        QCOMPARE(store.list().size(), 3);
    }

    // The history entry comes first, the outcome per cross last; refused
    // sends are recorded and send nothing; a broken history stops nothing.
    void recordsTheHistory()
    {
        VirtualCross::Options o;
        o.serials = {kLd};
        Rig r(o);
        HistoryStore store;
        QVERIFY(store.open(r.dir.file(QStringLiteral("history.db"))).ok());
        SendHistory history(store);
        history.setNow([] { return kMoment; });
        r.sequence.setRecorder(&history);
        r.sequence.setMaster(kLd);
        r.program(ProgramSelector::Normal, {test::plainItem(kTypeDate)});
        // Two targets but one cross on the line, so the entry has to hold a success and a failure
        // side by side.
        test::fillSendBuffer(r.state, {kLd, kLd2});
        r.state.send.history.lastOpeningHours = QStringLiteral("hours");
        r.state.send.history.brightLevel = 2;
        r.state.send.history.brightMode = 2;
        const SendSummary sent = r.sequence.sendToTargets();
        QVERIFY(sent.crossOk(kLd) && !sent.crossOk(kLd2)); // only kLd is on the line
        const int id = history.lastEntry();
        QVERIFY(id > 0);
        const HistoryStore::Stored st = store.read(id).value();
        QCOMPARE(st.kind, int(HistoryStore::NormalProgram));
        QCOMPARE(st.normalPeriod, QStringLiteral("hours"));
        // Level and mode are stored as one text, separated by a comma.
        QCOMPARE(st.brightness, QStringLiteral("2,2"));
        QCOMPARE(st.targets.size(), 2);
        QVERIFY(st.targets[0].master);
        QVERIFY(!st.targets[1].master);
        // The entry points to a copy of the program on disk, in a place derived from the program
        // folder and the entry's number.
        QVERIFY(QFileInfo::exists(st.path));
        QCOMPARE(st.path, HistoryStore::snapshotPath(r.dir.path(), id));
        const auto rows = store.list();
        QCOMPARE(rows.first().name, QStringLiteral("Normal program"));
        // The result can only be known after the last step, so a filled field shows that the entry
        // was completed when the send was over.
        QVERIFY(!rows.first().result.isEmpty());

        r.state.send.refused = true;
        // The count is taken before the refused send, so any opening of the port during it would
        // show as a difference.
        const int opened = r.port.openCount;
        r.state.send.kind = SendKind::Clock;
        r.state.messages.NothingSent = QStringLiteral("nothing");
        const SendSummary refused = r.sequence.sendToTargets();
        QVERIFY(refused.refused);
        QCOMPARE(r.port.openCount, opened);
        // Nothing went out: not the success text.
        QCOMPARE(r.progress.text, QStringLiteral("nothing"));
        QCOMPARE(r.progress.outcome, ReportOutcome::Failed);
        // The refused send has an entry of its own with the kind that was asked for.
        QCOMPARE(store.read(history.lastEntry())->kind, int(HistoryStore::Clock));
        // The kind goes back to the full program after a refusal as well.
        QCOMPARE(r.state.send.kind, SendKind::FullProgram);

        // This store is never opened, so whatever the history tries to write into it fails.
        HistoryStore closed;
        SendHistory broken(closed);
        r.sequence.setRecorder(&broken);
        r.state.send.refused = false;
        r.state.send.kind = SendKind::Clock;
        const SendSummary s = r.sequence.sendToTargets();
        // The failed recording is a step of its own, ahead of the clock, and makes itself known in
        // the summary.
        QCOMPARE(s.steps.first().step, SendStep::History);
        QVERIFY(!s.steps.first().ok());
        // The clock has reached the cross all the same, so a failed recording does not hold up the
        // send.
        QCOMPARE(r.cross().clock, clockPayload(kMoment));
    }
};

VELCREST_GUI_TEST_MAIN(TestSendSequence)
#include "tst_sendsequence.moc"
