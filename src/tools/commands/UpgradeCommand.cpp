/*
 * Checks the firmware versions of LED crosses and upgrades them from the command line, over a link
 * assembled from the caller's context. Both entry points build a Session, end with status 2 when
 * it has no cross or no port, and print a version line per cross. The upgrade then chooses the
 * package, prints the table and uploads, in that order. An unanswered version check is remembered
 * until the exit status is worked out.
 */
#include "commands/UpgradeCommand.h"

#include "core/config/IniFile.h"
#include "core/config/Tiaoping.h"
#include "core/i18n/Languages.h"
#include "core/link/Clock.h"
#include "core/link/SystemSerialTransport.h"
#include "core/link/SignLink.h"
#include "core/shell/Shell.h"
#include "core/state/AppState.h"
#include "core/upgrade/DeviceUpgrade.h"

#include <QCoreApplication>
#include <QTextStream>

#include <memory>

namespace velcrest::upgrade {

namespace {

// Progress as lines of text, each value once.
class PrintedProgress : public link::ProgressReporter {
public:
    explicit PrintedProgress(QTextStream& out) : m_out(out) {}
    // Prints nothing: the end message comes from the UploadResult in runUpgradeCommand.
    void report(link::ReportOutcome, const QString&) override {}
    void setProgress(int percent) override
    {
        // Drops repeats in a row only: 10, 10, 20, 10 prints three lines.
        if (percent == m_last)
            return;
        m_last = percent;
        m_out << "progress " << percent << "%" << Qt::endl;
    }

private:
    QTextStream& m_out;
    // Outside the percentages, so that a first report of 0 is still printed.
    int m_last = -1;
};

class PrintedPortErrors : public link::LinkReporter {
public:
    explicit PrintedPortErrors(QTextStream& err) : m_err(err) {}
    void portOpenFailed(const std::optional<QString>& device, const QString& reason) override
    {
        m_err << "cannot open the port " << device.value_or(QString()) << ": " << reason << Qt::endl;
    }

private:
    QTextStream& m_err;
};

// The link and the upgrade built from a context.
struct Session {
    // Both stay null when the context brings its own transport or clock. Members are destroyed in
    // reverse order, so upgrade and link go before the state, clock and port they were built on;
    // keep this order.
    std::unique_ptr<link::SystemSerialTransport> ownPort;
    std::unique_ptr<link::SystemClock> ownClock;
    AppState state;
    std::unique_ptr<link::SignLink> link;
    std::unique_ptr<DeviceUpgrade> upgrade;
    PrintedPortErrors portErrors;

    Session(const UpgradeCommandContext& c, QTextStream& err) : state(c.folder), portErrors(err)
    {
        link::Transport* transport = c.transport;
        if (!transport) {
            ownPort = std::make_unique<link::SystemSerialTransport>();
            transport = ownPort.get();
        }
        link::Clock* clock = c.clock;
        if (!clock) {
            ownClock = std::make_unique<link::SystemClock>();
            clock = ownClock.get();
        }
        const IniFile tiaoping(c.folder.tiaopingIni());
        link = std::make_unique<link::SignLink>(*transport, *clock, state);
        link->setManualPort(true);
        link->setPortPath(c.port.isEmpty() ? tiaoping::read(tiaoping, tiaoping::kPortPath) : c.port);
        link->setLinkReporter(&portErrors);
        upgrade = std::make_unique<DeviceUpgrade>(*link, *clock, state, c.folder);
        UpgradeTexts texts;
        texts.load(loadLanguage(c.folder, tiaoping::read(tiaoping, tiaoping::kLanguage)));
        upgrade->setTexts(texts);
        // Targets replace the enrolled crosses and are not added to them.
        upgrade->setSerials(c.targets.isEmpty() ? enrolledSerials(c.folder) : c.targets);
    }
};

bool usable(const UpgradeCommandContext& c, const Session& s, QTextStream& err)
{
    // The rows stem from the serials set in Session, so none means neither a target nor an
    // enrolled cross.
    if (s.upgrade->rows().empty()) {
        err << "no cross: enrol one or name it with --target" << Qt::endl;
        return false;
    }
    // A port named in the context is not tested here; if it cannot be opened, PrintedPortErrors
    // tells.
    if (c.port.isEmpty() && !s.link->portDevice()) {
        err << "no port: give --port DEVICE or set [system] PortPath" << Qt::endl;
        return false;
    }
    return true;
}

// Goes through every row even after a gap: with the second of three versions empty, three lines
// are printed and the result is false. An empty list would give true, but usable() has ruled that
// out.
bool printVersions(const DeviceUpgrade& upgrade, QTextStream& out)
{
    bool all = true;
    for (const UpgradeRow& row : upgrade.rows()) {
        out << row.serial << '\t' << row.current << Qt::endl;
        all = all && !row.current.isEmpty();
    }
    return all;
}

} // namespace

int runCheckVersionCommand(const UpgradeCommandContext& context, QTextStream& out, QTextStream& err)
{
    Session s(context, err);
    if (!usable(context, s, err))
        return 2;
    // printVersions sees each cross's answer, which says more than "any answered".
    (void)s.upgrade->checkVersions();
    return printVersions(*s.upgrade, out) ? 0 : 1;
}

int runUpgradeCommand(const UpgradeCommandContext& context, const QString& packagePath, QTextStream& out,
                      QTextStream& err)
{
    Session s(context, err);
    if (!usable(context, s, err))
        return 2;
    (void)s.upgrade->checkVersions(); // as in runCheckVersionCommand
    // A silent cross does not stop the upgrade here, but makes the final status 1 even after a
    // good upload.
    const bool allAnswered = printVersions(*s.upgrade, out);
    const Result<PackageStatus> chosen = s.upgrade->choosePackage(packagePath);
    if (!chosen.ok()) {
        err << chosen.message() << Qt::endl;
        return 2;
    }
    out << "CROSS\tVERSION\tUPGRADE\tCompatibility" << Qt::endl;
    for (const UpgradeRow& row : s.upgrade->rows())
        out << row.serial << '\t' << row.current << '\t' << row.package << '\t'
            << upgrade::compatibilityText(row.compatibility) << Qt::endl;

    PrintedProgress progress(out);
    s.upgrade->setProgressReporter(&progress);
    const UploadResult result = s.upgrade->upload();
    // Latest comes as an error of the result yet counts as good: its message goes to out and the
    // status can still be 0.
    const bool good = result.ok() || result.error() == UploadStatus::Latest;
    (good ? out : err) << result.message() << Qt::endl;
    // Read whatever the outcome; unsaved files are reported but leave the status as it is.
    for (const QString& file : result->unsavedFiles)
        err << "velcrest-tool: cannot write " << file << Qt::endl;
    // Without a launcher, a hand-over ends with the message printed above.
    if (result.error() == UploadStatus::HandOver && context.launcher) {
        shell::ExitRequests exit;
        exit.upgrade = true;
        exit.upgradeParam = result->updaterParam;
        shell::runExitRequests(exit, QCoreApplication::applicationFilePath(), context.folder, *context.launcher);
    }
    return good && allAnswered ? 0 : 1;
}

} // namespace velcrest::upgrade
