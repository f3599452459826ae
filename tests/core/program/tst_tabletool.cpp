// velcrest-tool table show / make, run as support staff would run it.
#include "GuiTestMain.h"
#include "TempProgramFolder.h"
#include "core/program/ItemModel.h"
#include "core/program/ProgramTable.h"
#include "core/state/AppState.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

using namespace velcrest;

namespace {
// Runs the velcrest-tool binary as a separate process and judges it only by its exit status, its
// output and its error text. The tests show a table saved by the program, turn JSON into a table
// and back, and feed the tool bad input. The error cases expect status 1 when a file or its
// content is at fault and 2 when the command line is.
struct Run {
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// Status stays -1 if the tool does not start, takes over 30 seconds or crashes, so none of these
// can pass for an expected exit code. The arguments go to the process without a shell, so paths
// need no quoting.
Run tool(const QStringList& args)
{
    QProcess p;
    p.start(qEnvironmentVariable("VELCREST_BIN") + "/velcrest-tool", args);
    Run r;
    if (!p.waitForFinished(30000))
        return r;
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}
} // namespace

class TestTableTool : public QObject {
    Q_OBJECT
private slots:
    void showsAProgramTable()
    {
        test::TempProgramFolder dir;
        AppState state(dir.folder());
        state.programs.selector = ProgramSelector::Normal;
        program::NewItem request;
        QCOMPARE(program::createItem(state, ProgramSelector::Normal, request).error(), program::CreateStatus::Created);
        state.programs.all[0].items[0].datastring = QStringLiteral("Arrivée");
        QVERIFY(program::commitItem(state, ProgramSelector::Normal));
        QVERIFY(saveProgramTable(state, dir.file("p.db")).ok());
        const Run r = tool({"table", "show", dir.file("p.db")});
        QCOMPARE(r.status, 0);
        const QJsonObject root = QJsonDocument::fromJson(r.out).object();
        const QJsonArray fields = root["fields"].toArray();
        QCOMPARE(fields.size(), 36);
        QCOMPARE(fields[0].toObject()["name"].toString(), QStringLiteral("index"));
        QCOMPARE(fields[0].toObject()["type"].toString(), QStringLiteral("alpha"));
        QCOMPARE(fields[0].toObject()["size"].toInt(), 2);
        // A JSON object holds one value per key, so 36 entries also prove that the field names are
        // distinct.
        const QJsonObject rec = root["records"].toArray()[0].toObject();
        QCOMPARE(rec.size(), 36);
        QCOMPARE(rec["text"].toString(), QStringLiteral("Arrivée"));
        QCOMPARE(rec["inspeed"].toInt(), 3);
        QVERIFY(rec["isyesorno"].isBool());
        // Pictures are shown as base64; the decoded bytes must begin with the signature of a BMP
        // file.
        QVERIFY(QByteArray::fromBase64(rec["Picture1"].toString().toLatin1()).startsWith("BM"));
    }

    void makeThenShowGivesTheSameJson()
    {
        test::TempProgramFolder dir;
        // The picture decodes to the five bytes "BMabc". The second record leaves the number and
        // the picture null, which must come back as null and not as 0 or an empty string.
        const QByteArray json = R"({"fields": [{"name": "index", "type": "alpha", "size": 2},
            {"name": "n", "type": "long", "size": 4}, {"name": "b", "type": "logical", "size": 1},
            {"name": "Picture1", "type": "graphic", "size": 10}],
            "records": [{"index": "1", "n": -3, "b": true, "Picture1": "Qk1hYmM="},
                        {"index": "0", "n": null, "b": false, "Picture1": null}]})";
        dir.write("in.json", json);
        Run r = tool({"table", "make", dir.file("in.json"), dir.file("out.db")});
        QCOMPARE(r.status, 0);
        r = tool({"table", "show", dir.file("out.db")});
        QCOMPARE(r.status, 0);
        // Comparing parsed documents ignores spacing and key order, while the order of fields and
        // records still counts.
        QCOMPARE(QJsonDocument::fromJson(r.out), QJsonDocument::fromJson(json));
    }

    // In args, "@" stands for the input file and "@name" for another file in the temporary folder,
    // because that folder does not exist until the test itself runs.
    void clearErrors_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("not a table") << QStringList{"table", "show", "@"} << QByteArray("plain text") << 1
                                     << "is not a Paradox table";
        // Nothing writes a file of this name, so opening it must fail.
        QTest::newRow("missing") << QStringList{"table", "show", "@missing"} << QByteArray() << 1 << "cannot be opened";
        QTest::newRow("bad json") << QStringList{"table", "make", "@", "@out.db"} << QByteArray("{") << 1 << "not JSON";
        // The JSON is well formed, but its record uses column b where only a is declared.
        QTest::newRow("unknown column") << QStringList{"table", "make", "@", "@out.db"}
                                        << QByteArray(R"({"fields":[{"name":"a","type":"long"}],"records":[{"b":1}]})")
                                        << 1 << "no field b";
        QTest::newRow("usage") << QStringList{"table", "list"} << QByteArray() << 2 << "usage";
        QTest::newRow("unknown command") << QStringList{"frobnicate"} << QByteArray() << 2 << "unknown command";
    }
    void clearErrors()
    {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, file);
        QFETCH(int, status);
        QFETCH(QString, message);
        test::TempProgramFolder dir;
        dir.write("in", file);
        // "@out.db" becomes the path of out.db in the folder; arguments without the mark, such as
        // "table", pass through unchanged.
        for (QString& a : args)
            if (a.startsWith('@'))
                a = a == "@" ? dir.file("in") : dir.file(a.mid(1));
        const Run r = tool(args);
        QCOMPARE(r.status, status);
        QVERIFY2(QString::fromUtf8(r.err).contains(message), r.err.constData());
        // A failed make must not leave an output file behind.
        QVERIFY(!QFile::exists(dir.file("out.db")));
    }
};

VELCREST_GUI_TEST_MAIN(TestTableTool)
#include "tst_tabletool.moc"
