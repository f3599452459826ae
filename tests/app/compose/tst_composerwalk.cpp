// Seeded random sequences of what a user does in the composer, each checked
// after every action against a plain model and ended by a send to the virtual
// cross. A failing sequence is printed with its seed and shortened to the
// actions the fault needs; VELCREST_WALK_SEED=N replays one seed.
#include "AppRig.h"
#include "ComposerControls.h"
#include "LitPixels.h"
#include "ComposerWalk.h"
#include "app/compose/ItemEditor.h"
#include "app/compose/ProgramLists.h"
#include "core/render/LedBitmap.h"
#include "core/render/TextRenderPass.h"

#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

using velcrest::test::litOnly;
namespace {

QImage pictureOf(const QString& text)
{
    velcrest::TextRenderRequest r;
    r.text = text;
    return litOnly(velcrest::renderTextBitmap(r, velcrest::PanelType::LD0));
}

} // namespace

using namespace velcrest::test;

class TestComposerWalk : public QObject {
    Q_OBJECT
private slots:
    // Two texts committed one after the other with the mouse, then an effect
    // chosen for the second: the OK button hands its focus to the list as it
    // greys, and the list's highlight must not take the editor back to the
    // first text, or the effect's click would give the second item its words.
    void twoTextsReachTheCrossAsTyped_data()
    {
        QTest::addColumn<QByteArray>("language");
        QTest::newRow("French") << QByteArray("FRANCAIS");
        QTest::newRow("Dutch") << QByteArray("NEDERLANDS");
    }
    void twoTextsReachTheCrossAsTyped()
    {
        QFETCH(QByteArray, language);
        using namespace velcrest;
        AppRig::Setup setup;
        setup.tiaoping = "[system]\ncheck=1\nPortPath=vcross\n[Language]\nLanguage=" + language + "\n";
        AppRig r(setup);
        r.start();
        {
            r.prompts.answers = {true}; // no stored program yet: a new one
            ModalDriver driver;
            test::control<QPushButton>(r.main(), "btn11")->click();
        }
        QApplication::setActiveWindow(&r.main());
        auto* editor = r.main().findChild<ItemEditor*>();
        auto* lists = r.main().findChild<ProgramLists*>();
        auto* text = editor->findChild<QPushButton*>(QStringLiteral("btn5"));
        auto* ok = editor->findChild<QPushButton*>(QStringLiteral("OK"));
        auto* memo = editor->findChild<QPlainTextEdit*>(QStringLiteral("Memo2"));
        auto* effects = editor->findChild<QListWidget*>(QStringLiteral("lst2"));
        for (const char* words : {"Premier", "Deuxieme"}) {
            QTest::mouseClick(text, Qt::LeftButton);
            QTest::keyClicks(memo, QLatin1String(words));
            QTest::mouseClick(ok, Qt::LeftButton);
            QCOMPARE(memo->toPlainText(), QLatin1String(words));
        }
        QTest::mouseClick(effects->viewport(), Qt::LeftButton, {}, effects->visualItemRect(effects->item(1)).center());
        QCOMPARE(memo->toPlainText(), QStringLiteral("Deuxieme"));
        QVERIFY(
            test::programList(*lists, ProgramSelector::Normal)->item(1)->text().contains(QStringLiteral("Deuxieme")));

        r.prompts.answers = {false, true}; // not saved, sent
        {
            ModalDriver driver;
            test::listButton(*lists, ProgramSelector::Normal, test::ListButton::Send)->click();
        }
        QVERIFY(r.cross().displayStarted);
        QCOMPARE(litOnly(r.port->cross.itemBitmap(r.cross(), 1)), pictureOf(QStringLiteral("Premier")));
        QCOMPARE(litOnly(r.port->cross.itemBitmap(r.cross(), 2)), pictureOf(QStringLiteral("Deuxieme")));
        QCOMPARE(r.cross().items.value(2).entryEffect, 2);
    }

    void randomSequencesAgreeWithTheModel()
    {
        const bool one = qEnvironmentVariableIsSet("VELCREST_WALK_SEED");
        const quint32 first = one ? quint32(qEnvironmentVariableIntValue("VELCREST_WALK_SEED")) : 1;
        const int count = one ? 1
                          : qEnvironmentVariableIntValue("VELCREST_WALK_RUNS") > 0
                              ? qEnvironmentVariableIntValue("VELCREST_WALK_RUNS")
                              : 200;
        QStringList report;
        const int failed = walk::runMany(first, count, 50, report);
        QVERIFY2(failed == 0, qPrintable(QStringLiteral("%1 of %2 sequences failed\n").arg(failed).arg(count) +
                                         report.join(QString())));
    }
};

QTEST_MAIN(TestComposerWalk)
#include "tst_composerwalk.moc"
