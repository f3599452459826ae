/*
 * Runs SignLink against a fake port and a fake clock and checks the bytes written, the status
 * returned, what the reporters heard and how much clock time went by. A test builds a Rig, queues
 * the port's replies or faults, starts a send and then reads what the fakes recorded, so replies
 * must be queued before the send that needs them. Time limits are compared in the fake clock's
 * milliseconds. The table at the end checks portDevice on its own, without a link.
 */
#include "FakeClock.h"
#include "FakeReporters.h"
#include "FakeTransport.h"
#include "core/link/FrameCodec.h"
#include "core/link/PortName.h"
#include "core/link/SignLink.h"
#include "core/state/AppState.h"

#include <QtTest>

using namespace velcrest;
using namespace velcrest::link;
using velcrest::test::FakeClock;
using velcrest::test::FakeLinkReporter;
using velcrest::test::FakeProgress;
using velcrest::test::FakeTransport;

namespace {
// QByteArray::fromHex skips characters that are not hex digits, so a typing slip gives shorter
// bytes, not an error.
QByteArray hex(const char* h)
{
    return QByteArray::fromHex(h);
}
// Ten characters. ackFrame spells the same serial out by hand, so a change here must be made there
// too.
const QString kSerial = QStringLiteral("LD010-0006");

// The payload before framing; sendFramed wraps it, which is why the tests compare the written
// bytes with signFrame(payload).
QByteArray clockPayload()
{
    return addressedPayload(kSerial, cmd::kClock, "0702403037090", false);
}

// A frame acknowledged by the byte 34 inside an open exchange.
QByteArray ackFrame()
{
    // Thirteen bytes: FF 00, the ten of the serial, then 01. A port lost after four writes has
    // therefore sent FF 00 4C 44.
    return hex("FF00") + "LD010-0006" + hex("01");
}

// Already a whole frame, unlike clockPayload: it reaches the port as it stands, so the tests
// compare the written bytes with it directly.
QByteArray upgradeStartFrame()
{
    return statusFrame(kSerial, cmd::kUpgradeStart, {});
}

// A status reply whose byte 15 says the outcome (00 for success).
QByteArray statusReply(char outcome)
{
    // Zero-filled, so only the flag and byte 15 differ between replies. The length must be above
    // 15 for the outcome to have a place.
    QByteArray reply(wire::kStatusReplyLength, '\0');
    reply[0] = char(wire::kStatusFlag);
    reply[15] = outcome;
    return reply;
}

// Names the status as text, so that a failed comparison shows "Timeout" and not a number. Leaving
// out a default lets compilers that check enum switches warn when a status is added.
QString statusName(LinkStatus s)
{
    switch (s) {
    case LinkStatus::Ok:
        return QStringLiteral("Ok");
    case LinkStatus::Timeout:
        return QStringLiteral("Timeout");
    case LinkStatus::Protocol:
        return QStringLiteral("Protocol");
    case LinkStatus::NoPort:
        return QStringLiteral("NoPort");
    case LinkStatus::Io:
        return QStringLiteral("Io");
    case LinkStatus::Cancelled:
        return QStringLiteral("Cancelled");
    }
    // Reached only by a value that has no case above; the empty string then matches no expected
    // name.
    return {};
}

// One link with its fakes, as every test needs it.
struct Rig {
    // Members are built in the order they are declared: the port needs the clock, and the link
    // needs the port, clock and state. Moving link up would hand it references to objects not yet
    // built.
    FakeClock clock;
    FakeTransport port{clock};
    AppState state;
    FakeProgress progress;
    FakeLinkReporter portErrors;
    SignLink link{port, clock, state};
    Rig()
    {
        // The two texts differ so that a test can tell from the progress text alone which message
        // the link chose.
        state.messages.SendingOk = QStringLiteral("ok");
        state.messages.AnswerError = QStringLiteral("error");
        link.setProgressReporter(&progress);
        link.setLinkReporter(&portErrors);
        link.setPortDetector({});
    }
};
} // namespace

// Qt Test runs each private slot as a test and feeds it the rows of the slot with the same name
// plus _data. Every test makes its own Rig, so no queued reply or clock time carries over.
class TestSignLink : public QObject {
    Q_OBJECT
private slots:
    void ackRules_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QByteArray>("reply");
        // The status is stored as int and the results are cast to match, so the table does not
        // need the enum as a column type.
        QTest::addColumn<int>("status");
        // The last argument is true here and false in clockPayload. The rows below show the
        // effect: this payload is acknowledged by its checksum, 02, and AA is then a wrong answer.
        const QByteArray style = addressedPayload(kSerial, cmd::kHardwareStyle, hex("02"), true);
        QTest::newRow("clock, AA") << clockPayload() << hex("AA") << int(LinkStatus::Ok);
        QTest::newRow("clock, wrong byte") << clockPayload() << hex("AB") << int(LinkStatus::Protocol);
        // An AA behind another byte does not count: the reply is not searched for the
        // acknowledgement.
        QTest::newRow("clock, noise first") << clockPayload() << hex("00AA") << int(LinkStatus::Protocol);
        QTest::newRow("clock, silence") << clockPayload() << QByteArray() << int(LinkStatus::Timeout);
        QTest::newRow("A3 x x, its checksum") << style << hex("02") << int(LinkStatus::Ok);
        QTest::newRow("A3 x x, AA") << style << hex("AA") << int(LinkStatus::Protocol);
        // Eleven bytes is the longest reply these tests accept; floodFailsAtOnceAndCloses sends
        // twelve and fails.
        QTest::newRow("11 bytes still read") << clockPayload() << QByteArray(11, char(0xAA)) << int(LinkStatus::Ok);
    }
    void ackRules()
    {
        QFETCH(QByteArray, payload);
        QFETCH(QByteArray, reply);
        QFETCH(int, status);
        Rig r;
        r.port.reply(reply);
        const qint64 start = r.clock.now();
        const LinkResult heard = r.link.sendFramed(payload, true);
        QCOMPARE(int(heard.error()), status);
        // Equality also proves that the frame went out once: sendFramed does not repeat it after a
        // wrong byte or silence.
        QCOMPARE(r.port.writtenBytes(), signFrame(payload));
        QVERIFY(!r.port.isOpen());
        QCOMPARE(r.progress.progress, 100);
        const bool ok = status == int(LinkStatus::Ok);
        QCOMPARE(r.progress.text, ok ? QStringLiteral("ok") : QStringLiteral("error"));
        QCOMPARE(r.progress.outcome, ok ? ReportOutcome::Succeeded : ReportOutcome::Unanswered);
        // The result carries its value beside an error, so heard-> is read for the failing rows as
        // well.
        QCOMPARE(heard->acknowledged, ok);
        // Only silence costs the whole time-out; the 200 ms pause comes first.
        const qint64 took = r.clock.now() - start;
        // Silence takes at least 5200 ms. Any reply, right or wrong, must end the send in under
        // 300 ms, which leaves less than 100 after the pause.
        if (reply.isEmpty())
            QVERIFY(took >= 200 + 5000);
        else
            QVERIFY2(took < 300, qPrintable(QString::number(took)));
    }

    void floodFailsAtOnceAndCloses()
    {
        Rig r;
        // Every byte is a correct AA, so only their number, one above the accepted eleven, can
        // make this fail.
        r.port.reply(QByteArray(12, char(0xAA)));
        const qint64 start = r.clock.now();
        QCOMPARE(r.link.sendFramed(clockPayload(), true).error(), LinkStatus::Protocol);
        QVERIFY(r.clock.now() - start < 300);
        QVERIFY(!r.port.isOpen());
        QCOMPARE(r.progress.outcome, ReportOutcome::Unanswered);
    }

    // The reply timer reads the AA while the wait serves events; the wait
    // sees nothing, but after its full time it returns the flag the timer set.
    void replyTimerTakesTheAck()
    {
        Rig r;
        bool sent = false;
        // The byte is held back until the timer is due, so that the timer finds it and not the
        // wait. The sent flag keeps later waits from injecting it again.
        r.clock.onWait = [&](qint64 now) {
            if (!sent && r.link.replyTimerEnabled() && now >= r.link.replyTimerDue()) {
                r.port.inject(hex("AA"));
                sent = true;
            }
        };
        const qint64 start = r.clock.now();
        const LinkResult heard = r.link.sendFramedAA(addressedPayload(kSerial, 0xDC, hex("30FF27"), false), true);
        QCOMPARE(heard.error(), LinkStatus::Ok);
        // The reply byte is reported even though the timer read it and not the wait.
        QCOMPARE(heard->replyByte, std::optional<std::uint8_t>(0xAA));
        QVERIFY(r.clock.now() - start >= 200 + 5000);
        QVERIFY(!r.link.replyTimerEnabled());
        QCOMPARE(r.progress.text, QStringLiteral("ok"));
    }

    void replyTimerWrongByte()
    {
        Rig r;
        // The timer is used outside a send here, so the test has to open the port itself.
        QVERIFY(r.link.openPort());
        r.port.inject(hex("55"));
        r.link.enableReplyTimer();
        // The delay serves the timer while it passes; 60 ms is enough for it to come due and read
        // the waiting byte.
        r.link.delay(60);
        QCOMPARE(r.link.replyTimerByte(), std::optional<std::uint8_t>(0x55));
        // One byte stops the timer, even a wrong one.
        QVERIFY(!r.link.replyTimerEnabled());

        // In a send, the wrong byte the timer took is heard but acknowledges nothing.
        Rig s;
        bool sent = false;
        s.clock.onWait = [&](qint64 now) {
            if (!sent && s.link.replyTimerEnabled() && now >= s.link.replyTimerDue()) {
                s.port.inject(hex("55"));
                sent = true;
            }
        };
        const LinkResult heard = s.link.sendFramedAA(addressedPayload(kSerial, 0xDC, hex("30FF27"), false), true);
        // Timeout and not Protocol, as ackRules gets for a wrong byte: the timer took this one, so
        // the wait itself heard nothing.
        QCOMPARE(heard.error(), LinkStatus::Timeout);
        QVERIFY(!heard->acknowledged);
        QCOMPARE(heard->replyByte, std::optional<std::uint8_t>(0x55));
    }

    // The serial literal is split after \xF0 because a hex escape takes in every hex digit that
    // follows, and the next character is 0.
    void pacing()
    {
        Rig r;
        r.port.reply(hex("AA"));
        // F0 in the serial, the data and the checksum.
        const QByteArray payload = addressedPayload(QStringLiteral("LD0\xF0"
                                                                   "0-0006"),
                                                    0xA0, hex("F000"), true);
        // A precondition of the count below: F0 plus 00 gives F0, so the checksum becomes the
        // third byte that needs a pause.
        QCOMPARE(char(dataChecksum(hex("F000"))), char(0xF0));
        QCOMPARE(r.link.sendFramed(payload, true).error(), LinkStatus::Ok);
        const auto& w = r.port.written;
        int paced = 0;
        // Starts at 1 because a gap needs a byte before it.
        for (int i = 1; i < w.size(); ++i) {
            const qint64 gap = w[i].time - w[i - 1].time;
            if (w[i].value == 0xF0) {
                QVERIFY2(gap >= 5, qPrintable(QString::number(i)));
                // The pause starts once the bytes before the F0 have left the port.
                const auto drained = std::find_if(r.port.drains.begin(), r.port.drains.end(),
                                                  [i](const FakeTransport::Drain& d) { return d.afterBytes == i; });
                QVERIFY2(drained != r.port.drains.end(), qPrintable(QString::number(i)));
                QVERIFY(w[i].time - drained->time >= 5);
                ++paced;
            } else {
                // Bytes other than F0 follow at the same clock time, so the pause belongs to F0
                // alone.
                QCOMPARE(gap, qint64(0));
            }
        }
        // One each for the serial, the data and the checksum. The drain count then shows that no
        // other byte caused a drain.
        QCOMPARE(paced, 3);
        QCOMPARE(r.port.drains.size(), 3);
    }

    void statusFrameNotPaced()
    {
        Rig r;
        // Nineteen bytes, 7E first; the zero at byte 15 reports success.
        QByteArray reply(19, '\0');
        reply[0] = char(0x7E);
        r.port.reply(reply);
        QVERIFY(r.link
                    .sendStatus(statusFrame(QStringLiteral("LD0\xF0"
                                                           "0-0006"),
                                            cmd::kUpgradeStart, {}),
                                cmd::kUpgradeStart)
                    .ok());
        const auto& w = r.port.written;
        // The F0 of the serial leaves as the pair 7D E5, so the frame holds no F0 that would need
        // a pause.
        QVERIFY(r.port.writtenBytes().contains(hex("7DE5")));
        QVERIFY(!r.port.writtenBytes().contains(char(0xF0)));
        QCOMPARE(w.front().time, w.back().time);
    }

    void versionQuery()
    {
        Rig r;
        QByteArray reply(20, '\0');
        reply[0] = char(0x7E);
        // Replaces four bytes with four, so the reply stays 20 long and the version starts at byte
        // 15.
        reply.replace(15, 4, hex("06030000"));
        r.port.reply(reply);
        const LinkResult status = r.link.sendStatus(statusFrame(kSerial, cmd::kVersionQuery, {}), cmd::kVersionQuery);
        QVERIFY(status.ok());
        // The expected number fits 6 × 10000 + 3 × 100, with nothing added by the two zero bytes.
        // Byte 15 is 06 and still means success here, while for kUpgradeStart a 1 there is a
        // refusal, so the command passed must match the frame.
        QCOMPARE(status->deviceVersion, std::optional<double>(60300.0));

        // The version check skips a block that does not start with 7E.
        Rig v;
        // The junk is as long as a whole reply, so the real one begins exactly at the second
        // block.
        v.port.reply(QByteArray(20, '\x11') + reply);
        const LinkResult checked = v.link.checkVersion(statusFrame(kSerial, cmd::kVersionQuery, {}));
        QVERIFY(checked.ok());
        QCOMPARE(checked->deviceVersion, std::optional<double>(60300.0));

        // SendStatus lets the first block decide.
        Rig s;
        s.port.reply(QByteArray(20, '\x11') + reply);
        QVERIFY(!s.link.sendStatus(statusFrame(kSerial, cmd::kVersionQuery, {}), cmd::kVersionQuery).ok());
    }

    void echo()
    {
        Rig r;
        // The first four bytes hold 01 02 03, the start of the echo, and then 01 comes again. The
        // match has to start over at that 01 to find 01 02 03 04.
        r.port.reply(hex("00010203") + hex("01020304"));
        QVERIFY(r.link.sendRawEcho(crossSettingsFrame(kSerial, hex("01020304")), hex("01020304")));
        Rig wrong;
        // Only the last byte differs, so a match of the first three is not enough, and the link
        // keeps listening for at least 8000 ms before it gives up.
        wrong.port.reply(hex("01020305"));
        const qint64 start = wrong.clock.now();
        QVERIFY(!wrong.link.sendRawEcho(settingsQueryFrame(kSerial), hex("01020304")));
        QVERIFY(wrong.clock.now() - start >= 8000);
    }

    void portCannotOpen()
    {
        Rig r;
        r.port.openResult = TransportStatus::NotFound;
        // Number 3 names a device, so the failure comes from opening it and not from a missing
        // name.
        r.state.port.number = 3;
        QCOMPARE(r.link.sendFramed(clockPayload(), true).error(), LinkStatus::NoPort);
        QVERIFY(r.port.written.isEmpty());
        // A send that never got the port reports nothing to the progress reporter; the error goes
        // to the link reporter instead.
        QCOMPARE(r.progress.statusCount, 0);
        QCOMPARE(r.portErrors.failedDevices.size(), 1);
        QVERIFY(!r.link.sendRawQuiet("x"));
        QVERIFY(!r.link.sendStatus(statusFrame(kSerial, cmd::kVersionQuery, {}), cmd::kVersionQuery).ok());
        // One failure for each of the three sends, the quiet one included.
        QCOMPARE(r.portErrors.failedDevices.size(), 3);
    }

    // A port number that names no device is a port error, not a device to try.
    void portNumberNamesNoPort()
    {
        Rig r;
        r.link.setManualPort(true);
        // With the manual setting, 10 yields no device, as the portNames table shows.
        r.state.port.number = 10;
        QCOMPARE(r.link.sendFramed(clockPayload(), true).error(), LinkStatus::NoPort);
        QVERIFY(r.port.openedDevices.isEmpty());
        QVERIFY(r.port.written.isEmpty());
        // The failure is still reported once, with an empty name because there is no device to
        // tell.
        QCOMPARE(r.portErrors.failedDevices, QStringList{QString()});
        QVERIFY(!r.link.canOpen(r.link.portDevice()));
    }

    void settingsRefused()
    {
        Rig r;
        // The port opens but refuses its settings. The link must close it again, and the caller
        // sees the same NoPort as for a port that did not open.
        r.port.configureResult = TransportStatus::Settings;
        QCOMPARE(r.link.sendFramed(clockPayload(), true).error(), LinkStatus::NoPort);
        QVERIFY(!r.port.isOpen());
        QCOMPARE(r.portErrors.failedDevices.size(), 1);
    }

    void deviceVanishes()
    {
        Rig r;
        r.port.vanishAfterWrites = 5;
        const qint64 start = r.clock.now();
        QVERIFY(r.link.sendFramed(clockPayload(), true).error() != LinkStatus::Ok);
        // A lost port ends the send early; waiting out the reply would take over 5000 ms.
        QVERIFY(r.clock.now() - start < 1000);
        QCOMPARE(r.progress.outcome, ReportOutcome::Unanswered);
    }

    void retries()
    {
        Rig r;
        // One entry per attempt: silence, a wrong byte, then the byte asked for.
        r.port.noReply();
        r.port.reply(hex("12"));
        r.port.reply(hex("34"));
        // The exchange keeps the port open between attempts, so it has to begin before the first
        // send and be ended afterwards.
        QVERIFY(r.link.beginExchange());
        const QByteArray frame = hex("FF00") + "LD010-0006" + hex("01");
        QList<int> seen;
        AttemptHooks hooks;
        // Packs attempt and success into one number: 20 is a failed second attempt, 31 a
        // successful third.
        hooks.after = [&](int attempt, LinkStatus st) { seen.append(attempt * 10 + int(st == LinkStatus::Ok)); };
        const LinkStatus s = r.link.sendAcknowledged(frame, Acknowledgement::byte(0x34), 5, hooks).error();
        r.link.endExchange();
        QCOMPARE(s, LinkStatus::Ok);
        QCOMPARE(seen, (QList<int>{10, 20, 31}));
        QCOMPARE(r.port.writtenBytes(), frame + frame + frame);
    }

    // How the retry loop ends for both kinds of acknowledgement: a lost port
    // ends an open exchange at once, while a status exchange opens it again.
    void retryEndings_data()
    {
        QTest::addColumn<bool>("statusReply");
        QTest::addColumn<QList<QByteArray>>("replies"); // one per exchange; empty: no answer
        QTest::addColumn<int>("vanishAfterWrites");
        QTest::addColumn<bool>("openFails");
        QTest::addColumn<int>("attempts");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QStringList>("outcomes"); // of each attempt made
        QTest::addColumn<QByteArray>("written");
        // Counts tries to open, failed ones included: a byte exchange opens once for all its
        // attempts, a status exchange once for each.
        QTest::addColumn<int>("opens");
        const QByteArray frame = ackFrame();
        const QByteArray status = upgradeStartFrame();
        const QByteArray silence;
        QTest::newRow("byte: never answered") << false << QList<QByteArray>(5, silence) << -1 << false << 5 << "Timeout"
                                              << QStringList(5, "Timeout") << frame.repeated(5) << 1;
        // Three replies for three attempts; when they run out, the status of the last attempt is
        // the result.
        QTest::newRow("byte: wrong byte, fewer attempts")
            << false << QList<QByteArray>(3, hex("12")) << -1 << false << 3 << "Protocol" << QStringList(3, "Protocol")
            << frame.repeated(3) << 1;
        // The fifth write never happens, so the queued 34 goes unheard and four of the five
        // attempts are not made.
        QTest::newRow("byte: port lost while writing") << false << QList<QByteArray>{hex("34")} << 4 << false << 5
                                                       << "Io" << QStringList{"Io"} << frame.left(4) << 1;
        // The attempt itself ends as Protocol, but the flood closed the port, so the loop cannot
        // go on and returns Io. The second reply is left unused.
        QTest::newRow("byte: flood closes the port")
            << false << QList<QByteArray>{QByteArray(12, char(0x34)), hex("34")} << -1 << false << 5 << "Io"
            << QStringList{"Protocol"} << frame << 1;
        QTest::newRow("status: answered on the second")
            << true << QList<QByteArray>{silence, statusReply(0)} << -1 << false << 3 << "Ok"
            << QStringList{"Timeout", "Ok"} << status.repeated(2) << 2;
        QTest::newRow("status: refused every time")
            << true << QList<QByteArray>(3, statusReply(1)) << -1 << false << 3 << "Protocol"
            << QStringList(3, "Protocol") << status.repeated(3) << 3;
        // The port takes three bytes in all, not three per attempt: the later attempts open it
        // again but write nothing.
        QTest::newRow("status: lost port opened again")
            << true << QList<QByteArray>{} << 3 << false << 3 << "Io" << QStringList(3, "Io") << status.left(3) << 3;
        // Nothing is written, yet all three attempts are made, each with its own try to open.
        QTest::newRow("status: no port") << true << QList<QByteArray>{} << -1 << true << 3 << "NoPort"
                                         << QStringList(3, "NoPort") << QByteArray() << 3;
    }
    void retryEndings()
    {
        // This local hides the helper function of the same name, so the helper cannot be called in
        // this method.
        QFETCH(bool, statusReply);
        QFETCH(QList<QByteArray>, replies);
        QFETCH(int, vanishAfterWrites);
        QFETCH(bool, openFails);
        QFETCH(int, attempts);
        QFETCH(QString, result);
        QFETCH(QStringList, outcomes);
        QFETCH(QByteArray, written);
        QFETCH(int, opens);
        Rig r;
        for (const QByteArray& reply : replies) {
            if (reply.isEmpty())
                r.port.noReply();
            else
                r.port.reply(reply);
        }
        // Rows with -1 keep the port present throughout.
        r.port.vanishAfterWrites = vanishAfterWrites;
        if (openFails)
            r.port.openResult = TransportStatus::NotFound;
        // Status rows skip this because each of their attempts opens the port for itself.
        if (!statusReply)
            QVERIFY(r.link.beginExchange());
        QStringList seen;
        AttemptHooks hooks;
        // Both hooks write to one list, so their order is checked too: "1>" before an attempt,
        // "1:Timeout" after it.
        hooks.before = [&](int attempt) { seen << QString::number(attempt) + u'>'; };
        hooks.after = [&](int attempt, LinkStatus st) { seen << QString::number(attempt) + u':' + statusName(st); };
        const LinkStatus s =
            statusReply ? r.link
                              .sendAcknowledged(upgradeStartFrame(), Acknowledgement::statusReply(cmd::kUpgradeStart),
                                                attempts, hooks)
                              .error()
                        : r.link.sendAcknowledged(ackFrame(), Acknowledgement::byte(0x34), attempts, hooks).error();
        // Also called for status rows, where no exchange was begun, and after a lost port; the
        // port must be closed in every case.
        r.link.endExchange();
        QCOMPARE(statusName(s), result);
        // Each attempt is announced before it goes and told after it.
        QStringList trace;
        // Outcomes Timeout and Ok give 1>, 1:Timeout, 2>, 2:Ok. An attempt too many or too few
        // makes the lists differ.
        for (int i = 0; i < outcomes.size(); ++i)
            trace << QString::number(i + 1) + u'>' << QString::number(i + 1) + u':' + outcomes[i];
        QCOMPARE(seen, trace);
        QCOMPARE(r.port.writtenBytes(), written);
        QCOMPARE(r.port.openedDevices.size(), opens);
        // Only a failed open is reported here; a port lost while writing shows up in the status
        // alone.
        QCOMPARE(r.portErrors.failedDevices.size(), openFails ? attempts : 0);
        QVERIFY(!r.port.isOpen());
    }

    void rawWrites()
    {
        Rig r;
        QVERIFY(r.link.sendRaw(wire::kStartDisplay).ok());
        QVERIFY(r.link.sendRawQuiet(hex("F0F0")));
        QCOMPARE(r.port.writtenBytes(), wire::kStartDisplay + hex("F0F0"));
        // Quiet writes are never paced.
        QCOMPARE(r.port.written.last().time, r.port.written[r.port.written.size() - 2].time);
        // Each raw send closes the port behind itself, so two sends make two closes.
        QCOMPARE(r.port.closeCount, 2);
    }

    void portNames_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<bool>("manual");
        QTest::addColumn<QString>("detected");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("device");
#ifdef Q_OS_WIN
        // Ports are opened by name; a detected name past COM9 only opens as a device path.
        QTest::newRow("com1") << 1 << false << ""
                              << ""
                              << "com1";
        // The lower-case result shows that the name was built from the number and not copied from
        // the detected COM3.
        QTest::newRow("com3, short detected name") << 3 << false << "COM3"
                                                   << ""
                                                   << "com3";
        QTest::newRow("10 manual: none") << 10 << true << ""
                                         << ""
                                         << "";
        QTest::newRow("detected adapter") << 12 << false << "COM12"
                                          << ""
                                          << "\\\\.\\COM12";
        QTest::newRow("manual ignores detection") << 2 << true << "COM12"
                                                  << ""
                                                  << "com2";
        // A given path wins over number and detection and is passed on unchanged, capitals
        // included.
        QTest::newRow("PortPath first") << 2 << false << "COM12"
                                        << "COM7"
                                        << "COM7";
#else
        // The device index is one below the port number: 1 gives ttyUSB0 and 3 gives ttyUSB2.
        QTest::newRow("com1") << 1 << false << ""
                              << ""
                              << "/dev/ttyUSB0";
        // A detected name of the COM form is not used as a device here; the number decides.
        QTest::newRow("com3, short detected name") << 3 << false << "COM3"
                                                   << ""
                                                   << "/dev/ttyUSB2";
        QTest::newRow("10 manual: none") << 10 << true << ""
                                         << ""
                                         << "";
        // The number 12 plays no part once a usable device was detected.
        QTest::newRow("detected adapter") << 12 << false << "/dev/ttyUSB5"
                                          << ""
                                          << "/dev/ttyUSB5";
        QTest::newRow("manual ignores detection") << 2 << true << "/dev/ttyUSB5"
                                                  << ""
                                                  << "/dev/ttyUSB1";
        QTest::newRow("PortPath first") << 2 << false << "/dev/ttyUSB5"
                                        << "/tmp/cross"
                                        << "/tmp/cross";
#endif
    }
    void portNames()
    {
        QFETCH(int, number);
        QFETCH(bool, manual);
        QFETCH(QString, detected);
        QFETCH(QString, path);
        QFETCH(QString, device); // "" for none
        // The braces fill the fields by position, so the order number, manual, detected, path must
        // match the struct.
        const std::optional<QString> got = portDevice({number, manual, detected, path});
        // Checked apart from the name, because value_or would make a missing device and an empty
        // name look alike.
        QCOMPARE(got.has_value(), !device.isEmpty());
        QCOMPARE(got.value_or(QString()), device);
    }
};

// Gives the tests an event loop without a window system. The moc include after it is needed
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestSignLink)
#include "tst_signlink.moc"
