/*
 * Parses the arguments, picks one content source, and steps a preview by hand while printing its
 * band as text. Arguments are checked before the engine exists, so bad ones cost no drawing and
 * exit with 2; a bitmap that cannot be loaded exits with 1. The engine and the stepper are built
 * on one manual clock, whose start must be set before them. Output goes to out and problems to
 * err.
 */
#include "commands/PreviewCommand.h"

#include "core/preview/PreviewEngine.h"
#include "core/preview/PreviewStepper.h"

#include <QCommandLineParser>
#include <QImage>

namespace velcrest {

namespace {

const char kUsage[] =
    "usage: preview --effect N [--speed S] [--pause P] [--invert]\n"
    "               (--bitmap LD0.bmp | --time HH:MM | --date DD/MM/YYYY [--static] | --temperature)\n"
    "               [--size 32|48|64] [--ticks N]\n";

// An option that was not given counts as success and leaves value alone, so the caller's initial
// value serves as the default. On a bad number value is also untouched.
bool readInt(const QCommandLineParser& p, const QString& name, int low, int high, int& value, QTextStream& err)
{
    if (!p.isSet(name))
        return true;
    bool ok = false;
    const int v = p.value(name).toInt(&ok);
    // The ok flag is needed because toInt returns 0 for text such as "abc", and 0 lies inside the
    // ranges used here.
    if (!ok || v < low || v > high) {
        err << "preview: --" << name << " wants a number from " << low << " to " << high << "\n";
        return false;
    }
    value = v;
    return true;
}

void printBand(const PreviewEngine& engine, const QString& header, QTextStream& out)
{
    out << header << "\n" << engine.bandText() << "\n";
}

} // namespace

int runPreviewCommand(const QStringList& args, QTextStream& out, QTextStream& err)
{
    QCommandLineParser p;
    // Makes -effect mean the same as --effect instead of a bundle of one-letter options.
    p.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // An entry with a third string takes a value; one without it, such as invert, is a plain
    // switch.
    p.addOptions({
        {QStringLiteral("effect"), QString(), QStringLiteral("N")},
        {QStringLiteral("speed"), QString(), QStringLiteral("S")},
        {QStringLiteral("pause"), QString(), QStringLiteral("P")},
        {QStringLiteral("invert"), QString()},
        {QStringLiteral("bitmap"), QString(), QStringLiteral("path")},
        {QStringLiteral("time"), QString(), QStringLiteral("HH:MM")},
        {QStringLiteral("date"), QString(), QStringLiteral("DD/MM/YYYY")},
        {QStringLiteral("static"), QString()},
        {QStringLiteral("temperature"), QString()},
        {QStringLiteral("size"), QString(), QStringLiteral("size")},
        {QStringLiteral("ticks"), QString(), QStringLiteral("N")},
    });
    // The parser takes the first list element as the program name and skips it, so a name is put
    // in front of args.
    if (!p.parse(QStringList{QStringLiteral("preview")} + args)) {
        err << "preview: " << p.errorText() << "\n" << kUsage;
        return 2;
    }
    if (!p.positionalArguments().isEmpty()) {
        err << "preview: unexpected argument " << p.positionalArguments().first() << "\n" << kUsage;
        return 2;
    }
    // Counts the sources given: --time with --date makes 2 and is refused. Later code relies on
    // exactly one being set, as its final else takes temperature for granted.
    const int sources = int(p.isSet(QStringLiteral("bitmap"))) + int(p.isSet(QStringLiteral("time"))) +
                        int(p.isSet(QStringLiteral("date"))) + int(p.isSet(QStringLiteral("temperature")));
    if (!p.isSet(QStringLiteral("effect")) || sources != 1) {
        err << "preview: give --effect and exactly one of --bitmap, --time, --date, --temperature\n" << kUsage;
        return 2;
    }
    int effect = 0, speed = 3, pause = 5, size = 48, ticks = 10;
    // The || chain stops at the first bad option, so one error line is printed before the usage.
    if (!readInt(p, QStringLiteral("effect"), 0, 255, effect, err) ||
        !readInt(p, QStringLiteral("speed"), 0, 255, speed, err) ||
        !readInt(p, QStringLiteral("pause"), 0, 255, pause, err) ||
        !readInt(p, QStringLiteral("size"), 0, 255, size, err) ||
        !readInt(p, QStringLiteral("ticks"), 0, 1000000, ticks, err)) {
        err << kUsage;
        return 2;
    }

    ManualPreviewClock clock;
    if (p.isSet(QStringLiteral("time"))) {
        const QTime t = QTime::fromString(p.value(QStringLiteral("time")), QStringLiteral("HH:mm"));
        if (!t.isValid()) {
            err << "preview: --time wants HH:MM\n";
            return 2;
        }
        // A time alone has no day, so a fixed one is filled in and the start does not depend on
        // when the command runs.
        clock.setLocalStart(QDateTime(QDate(2026, 1, 1), t));
    }
    if (p.isSet(QStringLiteral("date"))) {
        const QDate d = QDate::fromString(p.value(QStringLiteral("date")), QStringLiteral("dd/MM/yyyy"));
        if (!d.isValid()) {
            err << "preview: --date wants DD/MM/YYYY\n";
            return 2;
        }
        // Likewise a date alone starts at noon.
        clock.setLocalStart(QDateTime(d, QTime(12, 0)));
    }

    PreviewEngine engine(clock);
    engine.setInverted(p.isSet(QStringLiteral("invert")));
    // The stepper gets the same clock as the engine, and the loop below reads that clock for its
    // labels.
    PreviewStepper stepper(engine, clock);

    if (p.isSet(QStringLiteral("bitmap"))) {
        const QImage image(p.value(QStringLiteral("bitmap")));
        if (image.isNull()) {
            err << "preview: cannot read the bitmap " << p.value(QStringLiteral("bitmap")) << "\n";
            return 1;
        }
        engine.clearPreview();
        // Effects 3 and 4 scroll and take no size; other effects pass --size on.
        if (effect == 3 || effect == 4)
            engine.startScrollingText(effect, image, pause, speed);
        else
            engine.startStaticText(effect, size, image, pause, speed);
    } else if (p.isSet(QStringLiteral("time"))) {
        engine.startTime(effect, size, pause, speed);
    } else if (p.isSet(QStringLiteral("date"))) {
        engine.startDate(size, p.isSet(QStringLiteral("static")), pause, speed);
    } else {
        engine.startTemperature(effect, size, pause, speed);
    }

    printBand(engine, QStringLiteral("start: 0 ms"), out);
    // With the default of 10 ticks at most 11 bands appear, counting the one at the start. When
    // step returns false the loop ends early, prints no band for that step, and the exit code is
    // still 0.
    for (int i = 1; i <= ticks; ++i) {
        if (!stepper.step())
            break;
        printBand(engine, QStringLiteral("tick %1: %2 ms").arg(i).arg(clock.tickCount()), out);
    }
    out.flush();
    return 0;
}

} // namespace velcrest
