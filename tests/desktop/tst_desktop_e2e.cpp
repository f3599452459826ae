// The whole program as a pharmacist meets it, in a real X display: a fresh
// program folder, the virtual cross on a pseudo-terminal, and every step done
// with the mouse and keyboard from outside. The cross's own report says what
// arrived. Screenshots of each step go to VELCREST_SHOTS.
#include "Desktop.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

using namespace velcrest::test;

namespace {

QString bin(const QString& tool)
{
    return qEnvironmentVariable("VELCREST_BIN") + u'/' + tool;
}

bool copyTree(const QString& from, const QString& to)
{
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = to + file.mid(from.size());
        QDir().mkpath(QFileInfo(target).path());
        if (!QFile::copy(file, target))
            return false;
    }
    return true;
}

// The lit LEDs of a picture: red 160 or more.
QList<QPoint> lit(const QImage& picture)
{
    QList<QPoint> on;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (qRed(picture.pixel(x, y)) >= 160)
                on << QPoint(x, y);
    return on;
}

QRegularExpression exactTitle(const QString& title)
{
    // Qt adds the application's name to a window's own title.
    return QRegularExpression(u'^' + QRegularExpression::escape(title) + QStringLiteral("( — Velcrest)?$"));
}

// Places on the main window, which has a fixed size.
namespace mainWindow {
const QPoint normalProgram{105, 75};
const QPoint newProgram{105, 167};
const QPoint animationKind{296, 75};
const QPoint dateKind{590, 75};
const QPoint textKind{443, 107};
const QPoint textField{440, 220};
const QPoint scrollRightEffect{300, 451};
const QPoint textOk{443, 563};
const QPoint dateOk{443, 482};
const QPoint sendNormal{903, 395};
const QPoint fileMenu{20, 8};
} // namespace mainWindow

// Buttons at the bottom right of their window.
const QPoint kYes{-126, -22};
const QPoint kNo{-61, -22};
const QPoint kDialogOk{-52, -23};

} // namespace

class TestDesktop : public QObject {
    Q_OBJECT

    Desktop m_desktop;
    QTemporaryDir m_dir;
    QString m_folder;
    QString m_language;
    QProcess m_cross;
    QString m_shots;
    int m_shot = 0;

    // A text of the language file, read as plain lines (titles may hold commas).
    QString text(const QString& section, const QString& key)
    {
        QFile f(m_folder + "/language/" + m_language + ".ini");
        if (!f.open(QIODevice::ReadOnly))
            return {};
        bool inSection = false;
        for (const QString& raw : QString::fromUtf8(f.readAll()).split(u'\n')) {
            const QString line = raw.trimmed();
            if (line.startsWith(u'['))
                inSection = line.compare(u'[' + section + u']', Qt::CaseInsensitive) == 0;
            else if (inSection && line.section(u'=', 0, 0).compare(key, Qt::CaseInsensitive) == 0)
                return line.section(u'=', 1);
        }
        return {};
    }
    QString caption(const QString& key) { return text("Translations", key + ".Caption"); }

    // The whole screen, and beside it the window (or menu) the step is about.
    void save(const QImage& screen, const QRect& focus, const QString& name)
    {
        ++m_shot;
        if (m_shots.isEmpty())
            return;
        const QString base = QStringLiteral("%1/%2-%3").arg(m_shots).arg(m_shot, 2, 10, QChar('0')).arg(name);
        screen.save(base + ".png");
        if (!focus.isEmpty())
            screen.copy(focus).save(base + ".window.png");
    }
    void shot(const QString& name) { save(m_desktop.screen(), m_desktop.focus(), name); }

    std::optional<ScreenWindow> waitFor(const QRegularExpression& title, const QString& step, int timeoutMs = 15000)
    {
        auto w = m_desktop.waitFor(title, timeoutMs);
        if (!w)
            shot("missing-" + step);
        return w;
    }

    // The shipped data as a program folder of its own, its cross on a pseudo-terminal there.
    bool freshFolder(const QString& folder)
    {
        if (!copyTree(qEnvironmentVariable("VELCREST_DATA"), folder))
            return false;
        const QString ini = folder + "/tiaoping.ini";
        return QProcess::execute(bin("velcrest-tool"),
                                 {"ini", "set", ini, "system", "PortPath", folder + "/cross.tty"}) == 0 &&
               QProcess::execute(bin("velcrest-tool"), {"ini", "set", ini, "Language", "Language", m_language}) == 0;
    }

    bool startCross(const QString& run, const QString& folder = {})
    {
        m_cross.start(bin("velcrest-cross"),
                      {"--serial", "LD010-0006", "--link", (folder.isEmpty() ? m_folder : folder) + "/cross.tty",
                       "--report", m_dir.filePath("report-" + run + ".json"), "--bitmaps",
                       m_dir.filePath("bitmaps-" + run)});
        return m_cross.waitForStarted(5000) && m_cross.waitForReadyRead(5000);
    }

    QJsonObject stopCross(const QString& run)
    {
        m_cross.terminate();
        m_cross.waitForFinished(10000);
        QFile f(m_dir.filePath("report-" + run + ".json"));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(f.readAll()).object()["crosses"].toArray().at(0).toObject();
    }

    // Answers a question of the program's message box.
    bool answer(const QString& step, const QPoint& button)
    {
        const auto box = waitFor(exactTitle(text("Message", "SystemMSG")), step);
        if (!box)
            return false;
        shot(step);
        m_desktop.click(*box, button);
        // The next question has the same title: this one must be gone first.
        return m_desktop.waitGone(*box);
    }

    // Chooses the Tools menu's entry at `position` (1 the first) with the keyboard;
    // `menuShot` names a picture of the open menu.
    bool chooseToolsEntry(const ScreenWindow& main, int position, const QString& menuShot = {})
    {
        // The File menu comes first; Right moves on to Tools whatever the captions' widths.
        m_desktop.click(main, mainWindow::fileMenu);
        if (!Desktop::waitUntil([&] { return m_desktop.popupShown(); }, 3000))
            return false;
        m_desktop.key("Right"); // opens Tools with its first entry chosen
        if (!menuShot.isEmpty())
            shot(menuShot);
        for (int i = 1; i < position; ++i)
            m_desktop.key("Down");
        m_desktop.key("Return");
        return true;
    }

    // Waits for the end of a send and closes its progress window.
    bool finishSending(const QString& step)
    {
        const auto progress = waitFor(exactTitle(caption("formerror")), step);
        if (!progress)
            return false;
        shot("sending");
        // The window grows as the steps are listed: it is taken where it is now.
        ScreenWindow shown = *progress;
        const auto current = [&]() -> const ScreenWindow& {
            for (const ScreenWindow& w : m_desktop.windows())
                if (w.id == progress->id)
                    shown = w;
            return shown;
        };
        // OK becomes usable when everything went out. The window is clicked
        // once it has stood still a moment, so that the picture kept (the one
        // before the click that closed it) shows the outcome as painted.
        QImage window = m_desktop.grab(current());
        QImage before;
        const bool closed = Desktop::waitUntil(
            [&] {
                QThread::msleep(1500);
                const QImage now = m_desktop.grab(current());
                const bool still = now == window;
                window = now;
                if (!still)
                    return false;
                before = m_desktop.screen();
                m_desktop.click(shown, {shown.geometry.width() / 2, -14});
                return m_desktop.windows().size() == 1;
            },
            120000);
        if (!closed) {
            shot("not-finished-" + step);
            return false;
        }
        save(before, shown.geometry, step);
        return true;
    }

    bool onlyMainWindow(const QString& step)
    {
        if (Desktop::waitUntil([&] { return m_desktop.windows().size() == 1; }, 5000))
            return true;
        shot("left-open-" + step);
        for (const ScreenWindow& w : m_desktop.windows())
            qWarning() << "still open:" << w.title << w.geometry;
        return false;
    }

    // What the cross holds after the program was sent: three items, the show started.
    static bool checkProgram(const QJsonObject& cross)
    {
        const QJsonArray items = cross["items"].toArray();
        const bool ok = cross["serial"].toString() == "LD010-0006" && items.size() == 3 &&
                        cross["displayStarted"].toBool() && !cross["clock"].isNull();
        if (!ok)
            qWarning().noquote() << QJsonDocument(cross).toJson();
        return ok;
    }

    // The program restarts itself after an enrolment, as a detached process. This test is
    // the subreaper of what it starts, so every instance ends up as its own child: those
    // whose executable is the program's are ended by process id.
    void stopProgram()
    {
        const QString program = QFileInfo(bin("velcrest")).canonicalFilePath();
        const QByteArray self = QByteArray::number(::getpid());
        for (const QString& pid : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile stat("/proc/" + pid + "/stat");
            if (!pid.front().isDigit() || !stat.open(QIODevice::ReadOnly))
                continue;
            // "pid (name) state ppid ...": the name may hold spaces and parentheses.
            const QByteArray line = stat.readAll();
            const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
            if (fields.size() > 1 && fields[1] == self &&
                QFileInfo("/proc/" + pid + "/exe").canonicalFilePath() == program)
                ::kill(pid.toInt(), SIGTERM);
        }
    }

private slots:
    void initTestCase()
    {
        QString why;
        if (!m_desktop.start(&why))
            QSKIP(qPrintable("No display server for the desktop test (" + why + "); scripts/setup installs Xvfb."));
        if (QStandardPaths::findExecutable("xdotool").isEmpty())
            QSKIP("xdotool is missing (installed by scripts/setup).");
        QVERIFY(::prctl(PR_SET_CHILD_SUBREAPER, 1) == 0);
        m_language = qEnvironmentVariable("VELCREST_E2E_LANGUAGE", "FRANCAIS");
        m_shots = qEnvironmentVariable("VELCREST_SHOTS");
        if (!m_shots.isEmpty()) {
            QDir(m_shots).removeRecursively();
            QDir().mkpath(m_shots);
        }
        m_folder = m_dir.filePath("pharmacy");
        QVERIFY(freshFolder(m_folder));
    }

    // A test that failed midway leaves neither its program nor its cross to the next.
    void cleanup()
    {
        m_desktop.setKeyboardFollowsTopWindow(false);
        if (!QTest::currentTestFailed())
            return;
        stopProgram();
        if (m_cross.state() != QProcess::NotRunning) {
            m_cross.terminate();
            m_cross.waitForFinished(5000);
        }
    }

    void cleanupTestCase()
    {
        if (m_folder.isEmpty())
            return;
        stopProgram(); // before the display goes
        if (m_cross.state() != QProcess::NotRunning) {
            m_cross.terminate();
            m_cross.waitForFinished(5000);
        }
    }

    // The first use with the keyboard alone, as a pharmacist who does not use a
    // mouse meets it: a fresh folder, the cross enrolled, a new normal program
    // with one text, the opening hours (Monday to Saturday 09:00-12:30 and
    // 14:00-19:00, Sunday closed) and the send. Every key pressed and every
    // character typed counts; the count and the dearest steps are printed.
    void firstUseByKeyboardAlone()
    {
        const QString folder = m_dir.filePath("keyboard");
        QVERIFY(freshFolder(folder));
        QVERIFY(startCross("keyboard", folder));
        m_desktop.setKeyboardFollowsTopWindow(true);
        QMap<QString, int> cost; // by step
        QStringList order;
        QString step;
        const auto at = [&](const QString& name) {
            step = name;
            order << name;
        };
        const auto press = [&](const QString& keys) { // "Tab Tab Return": three keys
            const QStringList each = keys.split(u' ', Qt::SkipEmptyParts);
            cost[step] += int(each.size());
            for (const QString& k : each)
                m_desktop.key(k);
        };
        const auto typeIn = [&](const QString& text) {
            cost[step] += int(text.size());
            m_desktop.type(text);
        };
        const QRegularExpression question(exactTitle(text("Message", "SystemMSG")));
        const auto answerWith = [&](const QString& keys, const QString& shotName) {
            const auto box = waitFor(question, shotName);
            if (!box)
                return false;
            shot(shotName);
            press(keys);
            return m_desktop.waitGone(*box);
        };
        QVERIFY(QProcess::startDetached(bin("velcrest"), {"--program-folder", folder, "--no-splash"}));

        // The enrolment window comes up with its first field ready; the serial
        // goes on from field to field by itself. No other cross (the default
        // answer), then the program restarts.
        at("enrolment");
        auto enrol = waitFor(exactTitle(caption("RER")), "keys-enrolment");
        QVERIFY(enrol);
        typeIn("LD0100006");
        shot("keys-enrolment");
        press("Return");
        QVERIFY(answerWith("Return", "keys-enrolled-another-cross"));
        QVERIFY(answerWith("Return", "keys-enrolled-restart"));
        QVERIFY(QFile::exists(folder + "/Regedit/LD010-0006.ini"));
        QVERIFY(m_desktop.waitGone(exactTitle(caption("RER"))));
        QThread::sleep(1);
        auto main =
            waitFor(QRegularExpression("(^| )" + QRegularExpression::escape(caption("tpform")) + "( — Velcrest)?$"),
                    "keys-main-window");
        QVERIFY(main);
        QVERIFY(onlyMainWindow("keys-main-window"));

        // The focus starts on the normal program's button; no program is stored
        // yet, and Enter answers that a new one starts. The editor waits for a
        // text; Enter after it takes the item.
        at("new program");
        press("Return");
        QVERIFY(answerWith("Return", "keys-new-program"));
        QVERIFY(onlyMainWindow("keys-new-program"));
        at("text item");
        typeIn("OUVERT");
        press("Return");
        shot("keys-text");

        // From the item's row: Delete, up, down, Delete all, Preview, SEND.
        at("to SEND");
        press("Tab Tab Tab Tab Tab Tab Return");
        at("brightness");
        auto bright = waitFor(exactTitle(caption("frmNewBright")), "keys-brightness");
        QVERIFY(bright);
        shot("keys-brightness");
        press("Return");

        // The hours window starts on Monday's opening hour. Sunday closed first:
        // its box is five stops back from there, and five on brings Monday again.
        at("opening hours");
        auto hours = waitFor(exactTitle(caption("timeForm")), "keys-opening-hours");
        QVERIFY(hours);
        press("shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab space");
        press("Tab Tab Tab Tab Tab");
        // Monday: 09:00 stands; each complete time moves on by itself. The closing
        // time of the morning pushes the afternoon's opening to 12:30, so its
        // minutes are typed too.
        press("Tab Tab");
        typeIn("1230140019");
        // Copied to the following open days with the button after Closed; Enter on
        // that button would copy again: from the next box, Enter confirms.
        press("Tab Tab space");
        shot("keys-opening-hours");
        press("Tab Return");
        QVERIFY(m_desktop.waitGone(*hours));

        // Not saved (the default answer); sent (Yes, left of the default No).
        at("questions");
        QVERIFY(answerWith("Return", "keys-save-question"));
        QVERIFY(answerWith("shift+Tab space", "keys-send-question"));

        // The outcome is shown; Enter closes the progress window once all went out.
        at("outcome");
        auto progress = waitFor(exactTitle(caption("formerror")), "keys-sending");
        QVERIFY(progress);
        QImage window = m_desktop.grab(*progress), before;
        const bool closed = Desktop::waitUntil(
            [&] {
                QThread::msleep(1500);
                const QImage now = m_desktop.grab(*progress);
                const bool still = now == window;
                window = now;
                if (!still)
                    return false;
                before = m_desktop.screen();
                press("Return");
                return m_desktop.waitGone(*progress, 2000);
            },
            120000);
        save(before, progress->geometry, "keys-sent");
        QVERIFY2(closed, "the progress window did not close with Enter");
        QVERIFY(onlyMainWindow("keys-sent"));
        m_desktop.setKeyboardFollowsTopWindow(false);

        // What the cross heard: the text, the hours, the show started.
        const QJsonObject cross = stopCross("keyboard");
        stopProgram();
        QVERIFY(Desktop::waitUntil([&] { return m_desktop.windows().isEmpty(); }, 10000));
        QVERIFY2(cross["displayStarted"].toBool(), qPrintable(QJsonDocument(cross).toJson()));
        const QJsonArray items = cross["items"].toArray();
        QCOMPARE(items.size(), 1);
        const QString week = QString("0900123014001900").repeated(6) + QString(16, u'0');
        QCOMPARE(cross["openingHours"].toString(), week);
        const QString drawn = m_dir.filePath("OUVERT.bmp");
        QCOMPARE(QProcess::execute(bin("velcrest-tool"), {"render", "--panel", cross["panelCode"].toString(), "--size",
                                                          "9", "OUVERT", drawn}),
                 0);
        const QImage received(m_dir.filePath("bitmaps-keyboard/LD010-0006-item001.png"));
        QVERIFY(!received.isNull());
        QCOMPARE(lit(received), lit(QImage(drawn)));

        int total = 0;
        QStringList said;
        for (const QString& name : order)
            if (cost.contains(name)) {
                total += cost[name];
                said << QStringLiteral("%1 %2").arg(name).arg(cost.take(name));
            }
        qInfo().noquote() << "keys for the first use:" << total << "(" + said.join(", ") + ")";
    }

    void enrolSendAndResendFromHistory()
    {
        QVERIFY(startCross("first"));
        QVERIFY(QProcess::startDetached(bin("velcrest"), {"--program-folder", m_folder, "--no-splash"}));

        // First start: nothing is enrolled, so the enrolment window comes up.
        auto enrol = waitFor(exactTitle(caption("RER")), "enrolment");
        QVERIFY(enrol);
        m_desktop.click(*enrol, {30, 55});
        m_desktop.type("LD0100006");
        shot("enrolment");
        m_desktop.key("Return");
        QVERIFY(answer("enrolled-another-cross", kNo));
        QVERIFY(answer("enrolled-restart", kDialogOk));
        QVERIFY(QFile::exists(m_folder + "/Regedit/LD010-0006.ini"));

        // The program starts again by itself, now with the cross enrolled.
        QVERIFY(m_desktop.waitGone(exactTitle(caption("RER"))));
        QThread::sleep(1);
        auto main =
            waitFor(QRegularExpression("(^| )" + QRegularExpression::escape(caption("tpform")) + "( — Velcrest)?$"),
                    "main-window");
        QVERIFY(main);
        shot("main-window");

        // A normal program: a text scrolling to the right, an animation, the date.
        m_desktop.click(*main, mainWindow::normalProgram);
        const QRegularExpression anyDialog("^(?!.*" + QRegularExpression::escape(caption("tpform")) + ").+");
        // No stored program yet: Velcrest says so, and Enter starts a new one.
        QVERIFY(waitFor(anyDialog, "open-program"));
        m_desktop.key("Return");
        QVERIFY(onlyMainWindow("open-program"));
        m_desktop.click(*main, mainWindow::textKind);
        m_desktop.click(*main, mainWindow::textField);
        m_desktop.type("PHARMACIE DE GARDE");
        m_desktop.click(*main, mainWindow::scrollRightEffect);
        QThread::msleep(700);
        shot("text");
        m_desktop.click(*main, mainWindow::textOk);

        m_desktop.click(*main, mainWindow::animationKind);
        auto chooser = waitFor(exactTitle("Animation"), "animation-chooser");
        QVERIFY(chooser);
        m_desktop.click(*chooser, {21, 41});
        shot("animation-chooser");
        m_desktop.click(*chooser, {-108, -23});
        QVERIFY(m_desktop.waitGone(exactTitle("Animation")));

        m_desktop.click(*main, mainWindow::dateKind);
        QThread::msleep(500);
        shot("date");
        m_desktop.click(*main, mainWindow::dateOk);
        shot("program");

        // Send: brightness, then opening hours, then the two questions.
        m_desktop.click(*main, mainWindow::sendNormal);
        auto bright = waitFor(exactTitle(caption("frmNewBright")), "brightness");
        QVERIFY(bright);
        m_desktop.click(*bright, {311, 42}); // "normal"
        shot("brightness");
        m_desktop.click(*bright, kDialogOk);

        auto hours = waitFor(exactTitle(caption("timeForm")), "opening-hours");
        QVERIFY(hours);
        // Monday 08:30-12:30 and 14:00-19:00, picked from the lists beside the fields:
        // a click opens the first, then each value typed in a list is taken and moves on to the next field.
        const char* values[] = {"08", "30", "12", "30", "14", "00", "19", "00"};
        for (int i = 0; i < 8; ++i) {
            if (i == 0)
                m_desktop.click(*hours, {89, 61});
            else
                m_desktop.key("space");
            if (!Desktop::waitUntil([&] { return m_desktop.popupShown(); }, 3000))
                shot(QString("missing-list-%1").arg(i));
            QVERIFY2(m_desktop.popupShown(), qPrintable(QString("the list of time field %1 does not open").arg(i)));
            if (i == 0)
                shot("opening-hours-list");
            m_desktop.type(values[i]);
            QVERIFY(Desktop::waitUntil([&] { return !m_desktop.popupShown(); }, 3000));
        }
        shot("opening-hours");
        m_desktop.click(*hours, {-51, -23});

        QVERIFY(answer("save-question", kNo));
        QVERIFY(answer("send-question", kYes));
        QVERIFY(finishSending("sent"));

        const QJsonObject first = stopCross("first");
        QVERIFY(checkProgram(first));
        QCOMPARE(first["brightness"].toObject()["level"].toString(), QString("2"));
        QVERIFY2(first["openingHours"].toString().startsWith("0830123014001900"),
                 qPrintable(first["openingHours"].toString()));

        // A new, empty program; then the history gives the sent one back and sends it again.
        QVERIFY(startCross("second"));
        m_desktop.click(*main, mainWindow::newProgram);
        auto which = waitFor(anyDialog, "new-program-kind");
        QVERIFY(which);
        shot("new-program-kind");
        m_desktop.click(*which, {which->geometry.width() / 2, 56}); // the first choice: a normal program
        QVERIFY(answer("new-program-save-question", kNo));
        QVERIFY(answer("new-program-clear-question", kYes));
        QVERIFY(onlyMainWindow("new-program"));
        shot("new-program");
        // The week as the cross will show it, from the Tools menu; Escape closes it.
        QVERIFY(chooseToolsEntry(*main, 5));
        auto week = waitFor(exactTitle(caption("WeekView")), "week-view");
        QVERIFY(week);
        shot("week-view");
        m_desktop.key("Escape");
        QVERIFY(m_desktop.waitGone(*week));

        QVERIFY(chooseToolsEntry(*main, 8, "tools-menu"));
        auto history = waitFor(exactTitle(caption("frmHistory")), "history");
        QVERIFY(history);
        shot("history");
        m_desktop.click(*history, {29, 25}); // restore and send again

        // The re-send asks which of the entry's crosses should hear it, then goes as before.
        auto targets = waitFor(exactTitle(text("Message", "SystemMSG")), "resend-crosses");
        QVERIFY(targets);
        shot("resend-crosses");
        m_desktop.click(*targets, {-138, -23});
        bright = waitFor(exactTitle(caption("frmNewBright")), "resend-brightness");
        QVERIFY(bright);
        m_desktop.click(*bright, kDialogOk);
        hours = waitFor(exactTitle(caption("timeForm")), "resend-opening-hours");
        QVERIFY(hours);
        m_desktop.click(*hours, {-51, -23});
        QVERIFY(answer("resend-save-question", kNo));
        QVERIFY(answer("resend-send-question", kYes));
        QVERIFY(finishSending("resent"));

        // The cross heard the first program again, though the editor had been emptied.
        const QJsonObject second = stopCross("second");
        QVERIFY(checkProgram(second));
        for (int i = 0; i < 3; ++i) {
            const QJsonObject a = first["items"].toArray()[i].toObject(), b = second["items"].toArray()[i].toObject();
            QCOMPARE(b["kind"], a["kind"]);
            QCOMPARE(b["data"], a["data"]);
            QCOMPARE(b["entryEffect"], a["entryEffect"]);
            QCOMPARE(b["chunks"], a["chunks"]);
        }
        QCOMPARE(second["openingHours"], first["openingHours"]);
        QCOMPARE(second["brightness"], first["brightness"]);
    }
};

QTEST_GUILESS_MAIN(TestDesktop)
#include "tst_desktop_e2e.moc"
