// The faulty radio line: faults drawn from a seed replay, each is named with
// the frame it hit, and replies keep the times the faults give them.
#include "FakeClock.h"
#include "core/link/FrameCodec.h"
#include "sim/RadioLine.h"
#include "sim/RadioPort.h"

#include <QtTest>

using namespace velcrest::link;

namespace {
const QString kSerial = QStringLiteral("LD010-0006");

QByteArray clockFrame()
{
    return signFrame(addressedPayload(kSerial, cmd::kClock, QByteArray("\x07") + "024030370905", false));
}
QByteArray hoursFrame()
{
    return wire::kTransferHeader + settingFrame(kSerial, cmd::kOpeningHours, QByteArray(112, '9')) +
           wire::kTransferTrailer;
}

RadioLine::Options options(const QList<PlacedFault>& placed = {}, const LineFaults& faults = {}, quint64 seed = 1)
{
    RadioLine::Options o;
    o.crosses.serials = {kSerial};
    o.faults = faults;
    o.seed = seed;
    o.placed = placed;
    return o;
}

// Sends the bytes at the given time; returns everything that arrives by `until`, with its arrival times.
QList<std::pair<qint64, QByteArray>> exchange(RadioLine& line, const QByteArray& bytes, qint64 at, qint64 until)
{
    for (char c : bytes)
        line.send(std::uint8_t(c), at);
    QList<std::pair<qint64, QByteArray>> got;
    for (qint64 t = at; t <= until; ++t) {
        const QByteArray b = line.receive(t);
        if (!b.isEmpty())
            got.append({t, b});
    }
    return got;
}

QStringList described(const RadioLine& line)
{
    QStringList out;
    for (const InjectedFault& f : line.faults())
        out << faultKindName(f.kind) + u'|' + f.frame + u'|' + f.detail;
    return out;
}
} // namespace

class TestRadioLine : public QObject {
    Q_OBJECT
private slots:
    void faultRates_data()
    {
        QTest::addColumn<QString>("rates");
        QTest::addColumn<QString>("written"); // empty: refused
        QTest::newRow("rates and a span") << "lost-bytes=0.5, late-percent=30,duplicated-replies=1"
                                          << "lost-bytes=0.5,duplicated-replies=1,late-percent=30";
        QTest::newRow("nothing") << ""
                                 << "";
        QTest::newRow("unknown fault") << "lost-cross=0.1" << QString();
        QTest::newRow("rate above 1") << "flipped-bytes=2" << QString();
        QTest::newRow("not a number") << "lost-replies=often" << QString();
        QTest::newRow("no value") << "dead-line" << QString();
        QTest::newRow("dead span upside down") << "dead-min-ms=900,dead-max-ms=100" << QString();
    }
    void faultRates()
    {
        QFETCH(QString, rates);
        QFETCH(QString, written);
        const FaultsResult f = LineFaults::parse(rates);
        QCOMPARE(f.ok(), !written.isNull());
        if (f.ok())
            QCOMPARE(f->toString(), written);
        else
            QVERIFY(f.error() != FaultsError::None && !f.message().isEmpty());
    }

    void seedReplays()
    {
        LineFaults f;
        f.lostBytes = 0.02;
        f.flippedBytes = 0.02;
        f.lostReplies = 0.3;
        f.duplicatedReplies = 0.3;
        f.lateReplies = 0.2;
        const auto run = [&](quint64 seed) {
            RadioLine line(options({}, f, seed));
            QByteArray replies;
            for (int i = 0; i < 40; ++i)
                for (const auto& [t, b] :
                     exchange(line, i % 2 ? clockFrame() : hoursFrame(), 1000 + i * 8000, 1000 + i * 8000 + 7999))
                    replies += QByteArray::number(t) + ':' + b.toHex() + ' ';
            return std::pair{described(line), replies};
        };
        const auto first = run(42);
        QVERIFY(first.first.size() > 10);
        QCOMPARE(run(42), first);
        QVERIFY(run(43).first != first.first);
    }

    // A byte fault names the frame it hit; a cross that takes a damaged frame is caught at it.
    void faultsNameTheirFrame_data()
    {
        QTest::addColumn<QByteArray>("frames");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("at"); // byte number
        QTest::addColumn<QString>("frame");
        QTest::addColumn<bool>("answered");
        QTest::addColumn<bool>("damagedTaken");
        const int flip = InjectedFault::FlippedByte;
        // The clock carries no checksum: a changed digit is taken and answered.
        QTest::newRow("clock digit") << clockFrame() << flip << 20 << "LD010-0006 DA clock" << true << true;
        // A broken header costs nothing: the frame after it stands alone.
        QTest::newRow("clock header") << clockFrame() << int(InjectedFault::LostByte) << 1
                                      << "transfer header of LD010-0006 DA clock" << true << false;
        QTest::newRow("hours data") << hoursFrame() << flip << 40 << "LD010-0006 DB opening hours" << false << false;
        // The serial is not under the checksum: another serial, no cross, no answer.
        QTest::newRow("hours serial") << hoursFrame() << flip << 7 << "LD010-0006 DB opening hours" << false << false;
        QTest::newRow("status frame") << statusFrame(kSerial, cmd::kVersionQuery, {}) << flip << 5
                                      << "LD010-0006 E4 version query" << false << false;
    }
    void faultsNameTheirFrame()
    {
        QFETCH(QByteArray, frames);
        QFETCH(int, kind);
        QFETCH(int, at);
        QFETCH(QString, frame);
        QFETCH(bool, answered);
        QFETCH(bool, damagedTaken);
        RadioLine line(options({{InjectedFault::Kind(kind), at, 0x04}}));
        const auto got = exchange(line, frames, 1000, 20000);
        QCOMPARE(line.faults().size(), 1);
        QCOMPARE(line.faults()[0].frame, frame);
        QCOMPARE(!got.isEmpty(), answered);
        QCOMPARE(line.damagedFramesTaken().size(), damagedTaken ? 1 : 0);
        if (damagedTaken)
            QCOMPARE(line.damagedFramesTaken()[0].frame, QStringLiteral("LD010-0006 DA clock"));
    }

    // When the clock's answer arrives, against the sender's 5000 ms wait
    // (the 31-byte frame and its answer take 34 ms on the line).
    void replyTimes_data()
    {
        QTest::addColumn<int>("kind"); // -1: no fault
        QTest::addColumn<int>("value");
        QTest::addColumn<QList<qint64>>("arrivals"); // ms after the frame was sent
        QTest::newRow("on time") << -1 << 0 << QList<qint64>{34};
        QTest::newRow("lost") << int(InjectedFault::LostReply) << 0 << QList<qint64>{};
        QTest::newRow("late") << int(InjectedFault::LateReply) << 300 << QList<qint64>{5300};
        QTest::newRow("just in time") << int(InjectedFault::JustInTime) << 100 << QList<qint64>{4900};
        QTest::newRow("twice") << int(InjectedFault::DuplicatedReply) << 50 << QList<qint64>{34, 85};
    }
    void replyTimes()
    {
        QFETCH(int, kind);
        QFETCH(int, value);
        QFETCH(QList<qint64>, arrivals);
        QList<PlacedFault> placed;
        if (kind >= 0)
            placed = {{InjectedFault::Kind(kind), 0, value}};
        RadioLine line(options(placed));
        QList<qint64> got;
        for (const auto& [t, b] : exchange(line, clockFrame(), 1000, 9000)) {
            QCOMPARE(b, QByteArray(1, char(wire::kAck)));
            got << t - 1000;
        }
        QCOMPARE(got, arrivals);
    }

    // A dead line loses both ways: the frame sent into it, the answer due in it.
    void deadLine()
    {
        RadioLine line(options({{InjectedFault::DeadLine, 31, 3000}}));
        QCOMPARE(exchange(line, clockFrame(), 1000, 1999).size(), 1); // before: answered
        QVERIFY(exchange(line, clockFrame(), 2000, 4999).isEmpty());  // dead from its first byte
        QCOMPARE(line.cross().framesSeen(), 1);
        QCOMPARE(exchange(line, clockFrame(), 5100, 6000).size(), 1); // alive again
        QCOMPARE(described(line), QStringList{"dead line|transfer header of LD010-0006 DA clock|dead for 3000 ms"});
    }

    // What arrives while the port is closed is gone, as on a real port.
    void closedPortLosesAnswers()
    {
        velcrest::test::FakeClock clock;
        RadioPort port(clock, options({{InjectedFault::LateReply, 0, 200}}));
        QVERIFY(port.open(QString()).ok());
        for (char c : clockFrame())
            QVERIFY(port.writeByte(std::uint8_t(c)).ok());
        port.close();
        clock.advance(6000);
        QVERIFY(port.open(QString()).ok());
        QCOMPARE(port.bytesAvailable(), 0);
    }
};

QTEST_GUILESS_MAIN(TestRadioLine)
#include "tst_radioline.moc"
