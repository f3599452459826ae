// A rota given by its address: what a server may do, and what comes of it.
#include "LocalHttpServer.h"
#include "core/settings/CalendarAddress.h"

#include <QtTest>

using namespace velcrest;
using velcrest::calendar::FetchError;

// Covers two steps: telling an address from a file path, and fetching from a small local server,
// so no outside network is needed.
class TestCalendarAddress : public QObject {
    Q_OBJECT
private slots:
    void addresses_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("address");
        QTest::newRow("https") << "https://example.org/garde.ics" << true;
        // The scheme must be recognised whatever its case.
        QTest::newRow("webcal") << "WEBCAL://example.org/garde.ics" << true;
        QTest::newRow("http") << "http://127.0.0.1:8080/g" << true;
        QTest::newRow("file") << "garde.ics" << false;
        // A drive letter followed by a colon looks like a URL scheme, yet this has to count as a
        // file.
        QTest::newRow("windows path") << "C:\\Rota\\garde.ics" << false;
        QTest::newRow("ftp") << "ftp://example.org/garde.ics" << false;
    }
    void addresses()
    {
        QFETCH(QString, text);
        QFETCH(bool, address);
        QCOMPARE(calendar::isAddress(text), address);
    }

    // Each way a server can fail gives its own reason and no text; a short
    // wait stands for the server that never answers.
    void fetchOutcomes_data()
    {
        QTest::addColumn<QString>("path");
        // The expected error is held as an int, so FetchError need not be registered as a
        // meta-type for the table.
        QTest::addColumn<int>("error");
        QTest::newRow("calendar") << "/garde.ics" << int(FetchError::None);
        QTest::newRow("404") << "/missing" << int(FetchError::HttpStatus);
        QTest::newRow("page") << "/page" << int(FetchError::None); // the rota's reader refuses it
        QTest::newRow("too large") << "/big" << int(FetchError::TooLarge);
        QTest::newRow("redirect loop") << "/loop" << int(FetchError::TooManyRedirects);
        QTest::newRow("never answers") << "/silent" << int(FetchError::TimedOut);
    }
    void fetchOutcomes()
    {
        QFETCH(QString, path);
        QFETCH(int, error);
        const QByteArray ics = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nEND:VCALENDAR\r\n";
        test::LocalHttpServer server(ics);
        calendar::FetchLimits limits;
        // Keeps the row for the silent server short; the other rows must get their answer within
        // the same 300 ms.
        limits.timeoutMs = 300;
        const calendar::Fetched f = calendar::fetch(server.address(path), limits);
        QCOMPARE(int(f.error()), error);
        QCOMPARE(f.ok(), error == int(FetchError::None));
        if (f.ok()) {
            QVERIFY(!f.value().isEmpty());
            // The exact bytes are compared for the calendar path alone, since /page also succeeds
            // and is checked just for not being empty.
            if (path.endsWith(".ics"))
                QCOMPARE(f.value(), ics);
        } else {
            QVERIFY(f.value().isEmpty());
            // The message has to name the address, so the user can see which one failed.
            QVERIFY2(f.message().contains(server.address(path)), qPrintable(f.message()));
        }
    }
};

// Fetching needs an event loop but no fonts or windows, so the test runs without a GUI
// application.
QTEST_GUILESS_MAIN(TestCalendarAddress)
#include "tst_calendaraddress.moc"
