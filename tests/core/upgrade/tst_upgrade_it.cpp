// The command-line upgrade against velcrest-cross on a pseudo-terminal.
#include "commands/UpgradeCommand.h"
#include "core/link/Clock.h"

#include "RecordingLauncher.h"
#include "TempProgramFolder.h"
#include "ZipBuilder.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

using namespace velcrest;

namespace {
const QString kSerial = QStringLiteral("LD010-0006");

// Real time for the link's waits; the fixed pauses of several seconds are skipped.
class SkippingClock : public link::Clock {
public:
    // Skipped time is added to the real clock: after wait(5000), which returns at once, now() is
    // 5000 ms further on, so code that measures a pause finds it has passed.
    qint64 now() const override { return m_real.now() + m_skipped; }
    void wait(int ms) override
    {
        // Shorter waits must really pass, because the cross runs in another process and needs that
        // time to answer.
        if (ms >= 1000)
            m_skipped += ms;
        else
            m_real.wait(ms);
    }

private:
    link::SystemClock m_real;
    qint64 m_skipped = 0;
};

QString sha(const QByteArray& b)
{
    return QString::fromLatin1(QCryptographicHash::hash(b, QCryptographicHash::Sha256).toHex());
}
} // namespace

class TestUpgradeIt : public QObject {
    Q_OBJECT
private slots:
    void upgradesAnOlderCross()
    {
        test::TempProgramFolder pf;
        QByteArray firmware(2041, 0);
        for (int i = 0; i < firmware.size(); ++i)
            firmware[i] = char(i * 13); // escaped bytes (7D, 7E) included
        // The explicit length keeps the closing zero. Without it three bytes would replace four,
        // and the image would shrink to 2040 bytes.
        firmware.replace(4, 4, QByteArray("\x20\x04\x15\x00", 4));
        // Each of these 1500 bytes is one that has to be escaped.
        const QByteArray anim5(1500, '\x7E');
        const QByteArray anim8("eight");
        QVERIFY(test::ZipBuilder()
                    .file(QStringLiteral("bin/LD_200415.bin"), firmware)
                    .file(QStringLiteral("Config.ini"), "[System]\r\nMaxBright=7\r\n")
                    .file(QStringLiteral("Change.ini"), "[System]\r\nWillUpdate=1\r\n")
                    .file(QStringLiteral("AnimData/5/LD0/5.txtbin"), anim5)
                    .file(QStringLiteral("AnimData/8/LD0/8.txtbin"), anim8)
                    .write(pf.file(QStringLiteral("spring.cross"))));
        pf.write(QStringLiteral("UpGrade.exe"), "#!/bin/sh\n");
        QFile::setPermissions(pf.file(QStringLiteral("UpGrade.exe")), QFile::ReadOwner | QFile::ExeOwner);

        QTemporaryDir dir;
        const QString reportPath = dir.filePath(QStringLiteral("report.json"));
        QProcess cross;
        // VELCREST_BIN must name the folder that holds velcrest-cross; when it is unset, the
        // program is looked for in the root folder.
        cross.start(qEnvironmentVariable("VELCREST_BIN") + QStringLiteral("/velcrest-cross"),
                    {QStringLiteral("--serial"), kSerial, QStringLiteral("--firmware-version"),
                     QStringLiteral("160101"), QStringLiteral("--report"), reportPath});
        QVERIFY(cross.waitForStarted(5000) && cross.waitForReadyRead(5000));
        // The first line the cross prints is the path of its terminal, which becomes the port of
        // the command. The wait above makes sure there is output to read.
        const QString device = QString::fromLocal8Bit(cross.readLine()).trimmed();

        SkippingClock clock;
        test::RecordingLauncher launcher;
        upgrade::UpgradeCommandContext context;
        context.folder = pf.folder();
        context.port = device;
        context.targets = {kSerial};
        // The context gets a port but no transport, so the command has to open the terminal
        // itself.
        context.clock = &clock;
        context.launcher = &launcher;
        QString outText, errText;
        QTextStream out(&outText), err(&errText);
        QCOMPARE(upgrade::runUpgradeCommand(context, pf.file(QStringLiteral("spring.cross")), out, err), 0);
        QVERIFY2(outText.contains(QStringLiteral("6.0.00 160101\t6.3.00 200415\tYES")), qPrintable(outText));
        QVERIFY(outText.contains(QStringLiteral("TO TURN OFF THE SOFTWARE IN ORDER TO CONTINUE THE UPGRADE.")));
        QCOMPARE(launcher.started.size(), 1);
        QCOMPARE(launcher.started[0].arguments, QStringList{QStringLiteral("spring")});

        // Cleared so that the next comparison sees the second command alone. The cross is still
        // running and answers with the firmware it has just taken in.
        outText.clear();
        QCOMPARE(upgrade::runCheckVersionCommand(context, out, err), 0);
        QCOMPARE(outText, kSerial + QStringLiteral("\t6.3.00 200415\n"));

        // The report is read only after the process has ended, so the cross must be stopped first.
        cross.terminate();
        QVERIFY(cross.waitForFinished(5000));
        QFile f(reportPath);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QJsonObject c = QJsonDocument::fromJson(f.readAll()).object()[u"crosses"_qs].toArray()[0].toObject();
        QCOMPARE(c[u"firmware"_qs][u"sha256"_qs].toString(), sha(firmware));
        // MaxBright=7 is the single setting in the package and fills the second byte. The others,
        // 00, 02 and 06, are what goes out for the missing SummerTime, Mode and Month. Spaces and
        // letter case in the report's hex are evened out first.
        QCOMPARE(c[u"settings"_qs].toString().remove(u' ').toLower(), QStringLiteral("00070206"));
        const QJsonArray animations = c[u"animations"_qs].toArray();
        QCOMPARE(animations.size(), 2);
        QCOMPARE(animations[0][u"number"_qs].toInt(), 5);
        QCOMPARE(animations[0][u"sha256"_qs].toString(), sha(anim5));
        QCOMPARE(animations[1][u"sha256"_qs].toString(), sha(anim8));
    }
};

QTEST_GUILESS_MAIN(TestUpgradeIt)
#include "tst_upgrade_it.moc"
