/*
 * Runs the sender and the cross as child processes and prepares the folders they work on. A test
 * fills a Folder, starts a CrossProcess and hands its device to send(). It then calls stop() and
 * compares the report or the saved bitmaps with what was sent. Both programs are looked up in the
 * folder that VELCREST_BIN names, so the variable must be set before a test runs.
 */
#pragma once

// velcrest-send and velcrest-cross as processes, for the end-to-end tests.
#include "SendFixtures.h"
#include "TempProgramFolder.h"
#include "core/program/ProgramTable.h"
#include "core/settings/OpeningHours.h"
#include "core/settings/SpecialPeriods.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

namespace velcrest::test {
inline const QString kLd = QStringLiteral("LD010-0006");

inline QString bin(const QString& tool)
{
    return qEnvironmentVariable("VELCREST_BIN") + u'/' + tool;
}

// Owns the process and a temporary folder for its report and bitmaps. The folder goes with the
// object, so results must be read while it lives.
class CrossProcess {
public:
    explicit CrossProcess(QStringList args)
    {
        m_report = m_dir.filePath(QStringLiteral("report.json"));
        bitmaps = m_dir.filePath(QStringLiteral("bitmaps"));
        QDir().mkpath(bitmaps);
        args << QStringLiteral("--report") << m_report << QStringLiteral("--bitmaps") << bitmaps;
        m_process.start(bin(QStringLiteral("velcrest-cross")), args);
        // The first output line names the device. If the start or the output takes longer than
        // five seconds, device stays empty, and send() then passes no --port.
        if (m_process.waitForStarted(5000) && m_process.waitForReadyRead(5000))
            device = QString::fromLocal8Bit(m_process.readLine()).trimmed();
    }
    ~CrossProcess() { stop(); }
    QJsonObject stop()
    {
        // Waits for the exit so that the report is read after the last write. Once the process has
        // ended, a further call only reads the report again, so the destructor may follow an
        // explicit stop().
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            m_process.waitForFinished(5000);
        }
        return live();
    }
    // The first cross of the report as the cross last wrote it (empty before its first write).
    QJsonObject live() const
    {
        const QJsonArray crosses = report()[u"crosses"_qs].toArray();
        return crosses.isEmpty() ? QJsonObject() : crosses.first().toObject();
    }
    // The whole report, with the faults of a faulty line.
    QJsonObject report() const
    {
        QFile f(m_report);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        // A report that does not parse gives an empty object, just like a missing one, and live()
        // then returns an empty object too.
        return QJsonDocument::fromJson(f.readAll()).object();
    }
    QImage bitmap(int sequence) const
    {
        // Sequence 7 reads LD010-0006-item007.png. A missing file gives a null image.
        return QImage(QStringLiteral("%1/%2-item%3.png").arg(bitmaps, kLd).arg(sequence, 3, 10, QLatin1Char('0')));
    }
    // Its output after the device line (what --tell-frames tells).
    QProcess& process() { return m_process; }
    QString device;
    QString bitmaps;

private:
    QTemporaryDir m_dir;
    QString m_report;
    QProcess m_process;
};

struct Run {
    // Stays -1 when send() gets no finished process.
    int exitCode = -1;
    QStringList lines;
    QString errors;
};

inline Run send(const QString& folder, QStringList args, const QString& device = {})
{
    QStringList all{QStringLiteral("--program-folder"), folder};
    if (!device.isEmpty())
        all << QStringLiteral("--port") << device;
    QProcess p;
    p.start(bin(QStringLiteral("velcrest-send")), all + args);
    Run r;
    // A failed start or 25 seconds without an exit returns the default Run. A process still
    // running is killed when p is destroyed.
    if (!p.waitForFinished(25000))
        return r;
    r.exitCode = p.exitCode();
    r.lines = QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    r.errors = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// Compares only what isLitAt() tells, so colours may differ but sizes may not. Two null images
// count as the same.
inline bool sameLitPixels(const QImage& sent, const QImage& got)
{
    if (sent.size() != got.size())
        return false;
    for (int y = 0; y < sent.height(); ++y)
        for (int x = 0; x < sent.width(); ++x)
            if (isLitAt(sent, x, y) != isLitAt(got, x, y))
                return false;
    return true;
}

inline QJsonObject reported(const QJsonObject& cross, int sequence)
{
    // The first match wins, and an empty object means none. A missing sequence reads as 0, so
    // asking for 0 can match an item without one.
    for (const QJsonValue v : cross[u"items"_qs].toArray())
        if (v[u"sequence"_qs].toInt() == sequence)
            return v.toObject();
    return {};
}

// A program folder with one enrolled cross, a language file and an
// animation table in which type code 17 is animation 17.
struct Folder {
    test::TempProgramFolder dir;
    test::TempProgramFolder author; // where the program was composed
    explicit Folder(const QString& language = QStringLiteral("ENGLISH"))
    {
        dir.write(QStringLiteral("Regedit/") + kLd + QStringLiteral(".ini"), "[system]\ncheck=1\nusing=0\n");
        QByteArray ini = "[Language]\nLanguage=" + language.toLatin1() + "\n[Animination]\ntotal=50\n";
        for (int i = 1; i <= 20; ++i)
            ini += "Animation" + QByteArray::number(i) + "=1\n";
        dir.write(QStringLiteral("tiaoping.ini"), ini);
        dir.write(QStringLiteral("language/") + language + QStringLiteral(".ini"),
                  "[Message]\nSendingOk=Sent OK\nAnswerError=No answer\n");
    }
    // The schedule where the program is composed: switched off 20:00 to 08:00, and
    // special periods from next month; the sending folder keeps the defaults.
    OpeningHours authorHours()
    {
        IniFile ini(author.file(QStringLiteral("tiaoping.ini")));
        OpeningHours hours;
        hours.load(ini);
        hours.switchOff = true;
        hours.offHour = QStringLiteral("20");
        hours.onHour = QStringLiteral("08");
        hours.save(ini);
        // A failed save returns default hours, without the 20 to 08 switch-off set above.
        return ini.save().ok() ? hours : OpeningHours();
    }
    SpecialPeriods authorPeriods()
    {
        IniFile ini(author.file(QStringLiteral("tiaoping.ini")));
        SpecialPeriods periods;
        (void)periods.load(ini, QDate::currentDate());
        // Counted from today, so the date lies ahead whenever the test runs. Where next month is
        // shorter, its last day is used: 31 January gives 28 or 29 February.
        periods.setDate(1, QDate::currentDate().addMonths(1));
        periods.save(ini);
        return ini.save().ok() ? periods : SpecialPeriods();
    }
    // Saves the program into a table of the program folder.
    QString table(ProgramSelector selector, const QList<TheAnimationData>& items, const QString& name)
    {
        // The state is built on the author folder, while the table is saved into dir, which keeps
        // composing and sending apart.
        AppState s(author.folder());
        s.programs.selector = selector;
        // A reference, so the count and items set below are in s when it is saved. The caller
        // keeps the list within the slots that p.items has.
        ProgramSlots& p = s.programs.all[size_t(programIndex(selector))];
        p.count = int(items.size());
        for (int i = 0; i < items.size(); ++i)
            p.items[size_t(i)] = items[i];
        const QString path = dir.file(name);
        const programtable::Result r = saveProgramTable(s, path);
        // An empty path tells the test that the table was not saved.
        return r.ok() ? path : QString();
    }
};
} // namespace velcrest::test
