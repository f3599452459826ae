// Answers that come late or twice must never acknowledge the frame after
// theirs: each case sends two frames over the radio line, the cross never
// hears the second, and an answer to the first is misplaced in time.
#include "FakeClock.h"
#include "core/link/FrameCodec.h"
#include "core/link/SerialInfo.h"
#include "core/link/SignLink.h"
#include "sim/RadioPort.h"
#include "core/state/AppState.h"

#include <QtTest>

using namespace velcrest;
using namespace velcrest::link;

namespace {
const QString kSerial = QStringLiteral("LD010-0006");

enum class Pair {
    Exchanges,   // the clock, then the brightness: two exchanges
    Items,       // two date items of one transfer, acknowledged by the same byte
    LongItems,   // the same with items long enough to take the copy's time on the wire
    StatusBlocks // two firmware blocks after the start of an upload
};

QByteArray dateItem(int sequence)
{
    ItemFrameFields f;
    f.serial = kSerial;
    f.sequence = std::uint8_t(sequence);
    f.kind = cmd::kItemDate;
    f.data = QByteArray(1, char(cmd::kItemDate));
    return itemFrame(f);
}

// A one-chunk picture: the longest frame an item has.
QByteArray pictureChunk()
{
    return QByteArray(itemChunkLength(panelTypeCode(kSerial)), 0x41);
}

QByteArray pictureItem(int sequence)
{
    ItemFrameFields f;
    f.serial = kSerial;
    f.sequence = std::uint8_t(sequence);
    f.kind = cmd::kItemBitmap;
    f.part = 0x10;
    f.data = pictureChunk();
    return itemFrame(f);
}

QByteArray firmwareBlock(int index)
{
    QByteArray body;
    body.append(char(0));
    body.append(char(14)); // n + 4
    body.append(QByteArray::fromHex("00000000"));
    body[5] = char(index * 10); // offset: blocks of 10 bytes
    return statusFrame(kSerial, cmd::kFirmwareBlock, body + QByteArray(10, char(0x40 + index)));
}
} // namespace

class TestLateAnswers : public QObject {
    Q_OBJECT
private slots:
    void neverAcknowledgeTheNextFrame_data()
    {
        QTest::addColumn<int>("pair");
        QTest::addColumn<int>("fault");       // InjectedFault::Kind
        QTest::addColumn<int>("reply");       // which answer it hits, from 0
        QTest::addColumn<int>("ms");          // how late, how early, how long after
        QTest::addColumn<QList<int>>("deaf"); // frames the cross never hears, from 1
        QTest::addColumn<int>("first");       // LinkStatus of the first frame
        const int ok = int(LinkStatus::Ok);
        const int late = InjectedFault::LateReply;
        const int twice = InjectedFault::DuplicatedReply;
        QTest::newRow("clock answered late, brightness unheard")
            << int(Pair::Exchanges) << late << 0 << 300 << QList<int>{2} << int(LinkStatus::Timeout);
        QTest::newRow("clock answered twice, brightness unheard")
            << int(Pair::Exchanges) << twice << 0 << 100 << QList<int>{2} << ok;
        // The late answer acknowledges the item's second attempt; the second
        // attempt's own answer must not acknowledge the next item.
        QTest::newRow("item answered late, next item unheard")
            << int(Pair::Items) << late << 0 << 300 << QList<int>{3, 4, 5, 6, 7} << ok;
        QTest::newRow("item answered twice, next item unheard")
            << int(Pair::Items) << twice << 0 << 100 << QList<int>{2, 3, 4, 5, 6} << ok;
        QTest::newRow("long item answered twice, copy during the next item, which is unheard")
            << int(Pair::LongItems) << twice << 0 << 60 << QList<int>{2, 3, 4, 5, 6} << ok;
        QTest::newRow("item answered just in time, next item unheard")
            << int(Pair::Items) << int(InjectedFault::JustInTime) << 0 << 50 << QList<int>{2, 3, 4, 5, 6} << ok;
        QTest::newRow("block answered late, next block unheard")
            << int(Pair::StatusBlocks) << late << 1 << 800 << QList<int>{4, 5, 6} << ok;
        QTest::newRow("block answered twice, next block unheard")
            << int(Pair::StatusBlocks) << twice << 1 << 140 << QList<int>{3, 4, 5} << ok;
    }
    void neverAcknowledgeTheNextFrame()
    {
        QFETCH(int, pair);
        QFETCH(int, fault);
        QFETCH(int, reply);
        QFETCH(int, ms);
        QFETCH(QList<int>, deaf);
        QFETCH(int, first);

        test::FakeClock clock;
        RadioLine::Options o;
        o.crosses.serials = {kSerial};
        o.crosses.ignoredFrames = deaf;
        o.placed = {{InjectedFault::Kind(fault), reply, ms}};
        RadioPort port(clock, o);
        AppState state;
        SignLink link(port, clock, state);
        link.setPortDetector({});
        link.setManualPort(true);

        LinkStatus one = LinkStatus::Ok;
        LinkStatus two = LinkStatus::Ok;
        const qint64 start = clock.now();
        switch (Pair(pair)) {
        case Pair::Exchanges:
            one = link.sendFramed(addressedPayload(kSerial, cmd::kClock, "0702403037090", false), true).error();
            two = link.sendFramedAA(addressedPayload(kSerial, cmd::kBrightness, "0\xFF\x27", false), true).error();
            break;
        case Pair::Items:
        case Pair::LongItems: {
            const bool long_ = Pair(pair) == Pair::LongItems;
            const auto item = [&](int sequence) { return long_ ? pictureItem(sequence) : dateItem(sequence); };
            const auto sum = long_ ? dataChecksum(pictureChunk()) : cmd::kItemDate;
            QVERIFY(link.beginExchange());
            link.writeBytes(wire::kTransferHeader, Pacing::SignFrame);
            one = link.sendAcknowledged(item(1), Acknowledgement::byte(sum), 5).error();
            two = link.sendAcknowledged(item(2), Acknowledgement::byte(sum), 5).error();
            link.endExchange();
            break;
        }
        case Pair::StatusBlocks:
            QVERIFY(link.sendStatus(statusFrame(kSerial, cmd::kUpgradeStart, {}), cmd::kUpgradeStart).ok());
            one = link.sendAcknowledged(firmwareBlock(0), Acknowledgement::statusReply(cmd::kFirmwareBlock), 3).error();
            two = link.sendAcknowledged(firmwareBlock(1), Acknowledgement::statusReply(cmd::kFirmwareBlock), 3).error();
            break;
        }
        QCOMPARE(int(one), first);
        QVERIFY2(two != LinkStatus::Ok, "an answer to the first frame acknowledged the second");
        QCOMPARE(port.line().faults().size(), 1);
        // However the answers fall, every attempt ends within its wait and the late margin.
        QVERIFY(clock.now() - start < 12 * (8000 + 2000 + 200));
    }
};

QTEST_GUILESS_MAIN(TestLateAnswers)
#include "tst_lateanswers.moc"
