/*
 * Turns the command line into Settings and refuses bad values with a message and status 2.
 * readCommandLine lets the parser process the arguments, then calls readCrosses and readLine in
 * that order, since the faulty line copies the cross options already read. Both helpers return an
 * empty optional to go on, or the exit status to stop with. After a refusal, settings may be
 * partly filled.
 */
#include "CommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

namespace velcrest::cross {
namespace {

using link::LineFaults;
using link::RadioLine;
using link::VirtualCross;

// One object serves both to declare the options and to read them back, so each name is spelled
// once. A default given here is what value() returns for an absent option, and it passes through
// the same checks as typed input.
struct Options {
    const QCommandLineOption link{QStringLiteral("link"),
                                  QStringLiteral("Also make a symbolic link PATH to the device."),
                                  QStringLiteral("PATH")};
    // The default in the help text is not set here: without --serial the list handed to the
    // crosses is empty.
    const QCommandLineOption serial{
        QStringLiteral("serial"),
        QStringLiteral("Answer as the cross with this serial number (repeatable; default LD010-0006)."),
        QStringLiteral("SERIAL")};
    const QCommandLineOption report{
        QStringLiteral("report"), QStringLiteral("Write what was received as JSON when the line is quiet and on exit."),
        QStringLiteral("FILE.json")};
    const QCommandLineOption capture{QStringLiteral("capture"),
                                     QStringLiteral("Append every byte received, as it came, to FILE."),
                                     QStringLiteral("FILE")};
    const QCommandLineOption bitmaps{
        QStringLiteral("bitmaps"),
        QStringLiteral("Write each received text bitmap as PNG when the line is quiet and on exit."),
        QStringLiteral("DIR")};
    const QCommandLineOption version{
        QStringLiteral("firmware-version"),
        QStringLiteral("Version the cross reports: YYMMDD[.B] (default 200415.0, a 6.3.00 build)."),
        QStringLiteral("VERSION"), QStringLiteral("200415.0")};
    const QCommandLineOption silent{QStringLiteral("silent"), QStringLiteral("Never answer.")};
    const QCommandLineOption fail{QStringLiteral("fail-frames"), QStringLiteral("Ignore the first N frames."),
                                  QStringLiteral("N"), QStringLiteral("0")};
    const QCommandLineOption wrong{QStringLiteral("wrong-ack"), QStringLiteral("Answer with wrong bytes.")};
    const QCommandLineOption noise{QStringLiteral("noise"), QStringLiteral("Send stray bytes before each answer.")};
    const QCommandLineOption flood{QStringLiteral("flood"), QStringLiteral("Answer with 12 or more bytes.")};
    // Has no default, so an absent seed reads as an empty string; readLine allows for that.
    const QCommandLineOption seed{
        QStringLiteral("seed"),
        QStringLiteral("Put faults on the line, drawn from this seed: the same seed and the same sends meet the same "
                       "faults. Each fault goes into the report with the frame it hit."),
        QStringLiteral("S")};
    const QCommandLineOption faults{
        QStringLiteral("faults"),
        QStringLiteral("How often each fault happens, KEY=RATE,... (per byte sent: lost-bytes, flipped-bytes, "
                       "dead-line; per reply: lost-replies, late-replies, just-in-time, duplicated-replies; per reply "
                       "byte: garbled-replies; spans in ms: %1).")
            .arg(QStringLiteral("dead-min-ms, dead-max-ms, late-percent, just-in-time-ms, duplicate-max-ms")),
        QStringLiteral("KEY=RATE,...")};
    const QCommandLineOption ackWait{
        QStringLiteral("ack-wait"),
        QStringLiteral("How long the sender waits for a one-byte answer, in ms (default 5000; velcrest-send "
                       "--ack-timeout): late and just-in-time answers are placed against it."),
        QStringLiteral("MS"), QStringLiteral("5000")};
    const QCommandLineOption tell{
        QStringLiteral("tell-frames"),
        QStringLiteral("After the device path, print one line per frame once it is dealt with: \"taken LABEL\" "
                       "(acted on, and answered where it answers) or \"ignored LABEL\". Not with --seed.")};
};

// Returns the status so that a caller can print and stop in one statement; the int becomes a
// filled optional.
int usageError(QTextStream& err, const QString& message)
{
    err << "velcrest-cross: " << message << Qt::endl;
    return 2;
}

// Fills crosses as it goes, so on a refusal the fields before the bad one are already set.
std::optional<int> readCrosses(const QCommandLineParser& parser, const Options& o, QTextStream& err,
                               VirtualCross::Options& crosses)
{
    crosses.serials = parser.values(o.serial);
    // Only the length is checked: LD010-0006 has 10 characters and passes. With no serial given
    // the loop does nothing.
    for (const QString& s : crosses.serials)
        if (s.size() != 10)
            return usageError(err, QStringLiteral("a serial number has 10 characters: ") + s);
    if (!VirtualCross::parseVersion(parser.value(o.version), crosses.version))
        return usageError(err, QStringLiteral("--firmware-version wants YYMMDD[.B], e.g. 200415.0"));
    bool ok = false;
    crosses.failFrames = parser.value(o.fail).toInt(&ok);
    // toInt gives 0 for text that is no number, so ok tells "abc" from a real 0; -1 parses well
    // and needs the second test.
    if (!ok || crosses.failFrames < 0)
        return usageError(err, QStringLiteral("--fail-frames wants a number"));
    crosses.silent = parser.isSet(o.silent);
    crosses.wrongAck = parser.isSet(o.wrong);
    crosses.noise = parser.isSet(o.noise);
    crosses.flood = parser.isSet(o.flood);
    return {};
}

// The faulty line, when asked for.
std::optional<int> readLine(const QCommandLineParser& parser, const Options& o, QTextStream& err, Settings& settings)
{
    // Either option alone is enough to bring in the faulty line.
    const bool faulty = parser.isSet(o.seed) || parser.isSet(o.faults);
    // CrossSession sets its frame listener on the direct cross, not on the one behind the faulty
    // line. The test relies on readCommandLine having set tellFrames before the call.
    if (settings.tellFrames && faulty)
        return usageError(err, QStringLiteral("--tell-frames goes without a faulty line (--seed, --faults)"));
    // settings.line stays empty, which makes CrossSession use the direct cross; --ack-wait is not
    // read in this case.
    if (!faulty)
        return {};
    RadioLine::Options lo;
    // A copy, so later changes to settings.crosses would not reach the line.
    lo.crosses = settings.crosses;
    lo.bytesPerSecond = 0; // the pseudo-terminal's own pace
    bool ok = false;
    lo.seed = parser.value(o.seed).toULongLong(&ok);
    // With --faults alone the conversion fails on the empty string and leaves seed 0, which is
    // accepted; only a seed that was given must be a number.
    if (parser.isSet(o.seed) && !ok)
        return usageError(err, QStringLiteral("--seed wants a number"));
    const auto faults = LineFaults::parse(parser.value(o.faults));
    if (!faults.ok())
        return usageError(err, QStringLiteral("--faults: ") + faults.message());
    lo.faults = faults.value();
    // Sets ok afresh, so the failed conversion of an absent seed does not count here. 1 and 60000
    // are accepted, 0 and 60001 refused.
    lo.waits.ackMs = parser.value(o.ackWait).toInt(&ok);
    if (!ok || lo.waits.ackMs < 1 || lo.waits.ackMs > 60000)
        return usageError(err, QStringLiteral("--ack-wait wants milliseconds, 1 to 60000"));
    // Stored only after every check has passed, so the line is either complete or absent.
    settings.line = lo;
    return {};
}

} // namespace

std::optional<int> readCommandLine(const QCoreApplication& app, QTextStream& err, Settings& settings)
{
    const Options o;
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Plays one or more LED crosses on a pseudo-terminal. Prints the device path on the first line, "
                       "then answers the program until SIGINT or SIGTERM."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOptions({o.link, o.serial, o.report, o.capture, o.bitmaps, o.version, o.silent, o.fail, o.wrong, o.noise,
                       o.flood, o.seed, o.faults, o.ackWait, o.tell});
    // Ends the program itself on an unknown option or a missing value too, so the code below sees
    // only options that parsed.
    parser.process(app);

    // Tests whether a status is present, not its value: a status of 0 would stop the program as
    // well.
    if (const std::optional<int> stop = readCrosses(parser, o, err, settings.crosses))
        return stop;
    // Must come before readLine, which refuses this together with a faulty line.
    settings.tellFrames = parser.isSet(o.tell);
    if (const std::optional<int> stop = readLine(parser, o, err, settings))
        return stop;
    settings.linkPath = parser.value(o.link);
    settings.reportPath = parser.value(o.report);
    settings.bitmapsDir = parser.value(o.bitmaps);
    // Set only when the option was given, so that an empty path is still told apart from no
    // capture; openCapture then tries to open it.
    if (parser.isSet(o.capture))
        settings.capturePath = parser.value(o.capture);
    return {};
}

} // namespace velcrest::cross
