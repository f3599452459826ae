// Draws the demo animation library: a few 48 x 48 GIF previews with their
// static variants, in the folders the animation lists look in.
#include "Command.h"

#include "core/render/BuiltInFonts.h"
#include "core/render/GifWriter.h"

#include <QDir>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace velcrest::tool {
namespace {

constexpr int kSize = 48;
const QColor kGreen(0, 230, 60);
const QColor kRed(235, 20, 30);

// A new QImage has undefined pixels, so the fill is needed and not only for the colour.
QImage blank()
{
    QImage img(kSize, kSize, QImage::Format_RGB32);
    img.fill(Qt::black);
    return img;
}

// The origin is moved before scaling, so the heart grows about that point and not about the
// corner. At the largest scale used, 1.10, the tip at y = 18 lands on 26 + 19.8 = 45.8, still
// inside the 48 pixels.
QImage heart(double scale)
{
    QImage img = blank();
    QPainter p(&img);
    p.translate(kSize / 2.0, kSize / 2.0 + 2);
    p.scale(scale, scale);
    QPainterPath path;
    path.moveTo(0, 18);
    // The two curves mirror each other: up the left side from the tip to the notch at (0, -10),
    // then down the right side back to the tip.
    path.cubicTo(-30, -2, -14, -26, 0, -10);
    path.cubicTo(14, -26, 30, -2, 0, 18);
    p.fillPath(path, kRed);
    return img;
}

// The arms reach 20 from the centre and are 7 to each side, so a corner is about 21.2 away. That
// is under the 24 available, and no angle cuts the cross off.
QImage cross(double degrees)
{
    QImage img = blank();
    QPainter p(&img);
    p.translate(kSize / 2.0, kSize / 2.0);
    p.rotate(degrees);
    p.fillRect(QRectF(-7, -20, 14, 40), kGreen);
    p.fillRect(QRectF(-20, -7, 40, 14), kGreen);
    p.fillRect(QRectF(-2, -13, 4, 26), Qt::white);
    p.fillRect(QRectF(-13, -2, 26, 4), Qt::white);
    return img;
}

// One heartbeat every 48 pixels, scrolled by `shift`; the trace is drawn
// up to `visible` pixels.
QImage pulse(int shift, int visible)
{
    QImage img = blank();
    QPainter p(&img);
    p.setPen(QPen(kGreen, 2));
    const auto level = [](int x) {
        // The second remainder keeps t within 0 to 47 for a negative x as well: -1 gives 47.
        const int t = ((x % kSize) + kSize) % kSize;
        static const int beat[] = {0, -3, 0, 0, 4, -18, 14, 0, 0, -5, -6, -3, 0};
        // The table covers t = 14 to 26 and the rest is flat. At t = 19 the value -18 lifts the
        // line from 26 to y = 8, since y grows downwards; at t = 20 the value 14 drops it to 40.
        return (t >= 14 && t < 14 + 13) ? beat[t - 14] : 0;
    };
    for (int x = 1; x < visible && x < kSize; ++x)
        p.drawLine(x - 1, 26 + level(x - 1 + shift), x, 26 + level(x + shift));
    return img;
}

QImage sign(const QString& text, bool lit)
{
    QImage img = blank();
    QPainter p(&img);
    p.setPen(QPen(kGreen, 1));
    p.drawRect(1, 12, kSize - 3, 23);
    if (!lit)
        return img;
    // A letter takes 5 columns and a gap, less the last gap. OUVERT is 6 * 6 - 1 = 35 wide and
    // starts at (48 - 35) / 2 = 6; OPEN is 23 wide and starts at 12.
    const int width = int(text.size()) * 6 - 1;
    const int left = (kSize - width) / 2;
    for (int i = 0; i < text.size(); ++i) {
        const int g = glyphIndex(text[i]);
        for (int r = 0; r < 7; ++r)
            for (int c = 0; c < 5; ++c)
                if (glyphCellLit(BuiltInFont::Font5x7, g, r, c))
                    img.setPixelColor(left + i * 6 + c, 20 + r, kRed);
    }
    return img;
}

// The path is relative to the folder given on the command line.
struct Output {
    QString file;
    std::vector<GifFrame> frames;
};

std::vector<Output> library()
{
    std::vector<Output> out;
    Output beat{QStringLiteral("video/1.gif"), {}};
    // The scales rise and fall without repeating 0.80 at the end, so starting over continues the
    // beat evenly.
    for (double s : {0.80, 0.90, 1.00, 1.10, 1.00, 0.90})
        beat.frames.push_back({heart(s), 8});
    out.push_back(beat);
    out.push_back({QStringLiteral("video/Ani_Static/1.gif"), {{heart(1.0), 100}}});

    Output turn{QStringLiteral("video/2.gif"), {}};
    // Stops at 80 because a cross turned by 90 degrees looks like the first frame, which would
    // then show twice.
    for (int a = 0; a < 90; a += 10)
        turn.frames.push_back({cross(a), 8});
    out.push_back(turn);
    out.push_back({QStringLiteral("video/Ani_Static/2.gif"), {{cross(0), 100}}});

    Output trace{QStringLiteral("video/3.gif"), {}};
    // Twelve shifts of 4 pixels, 0 to 44; a shift of 48 would equal the first.
    for (int s = 0; s < kSize; s += 4)
        trace.frames.push_back({pulse(s, kSize), 6});
    out.push_back(trace);
    out.push_back({QStringLiteral("video/Ani_Static/3.gif"), {{pulse(0, kSize), 100}}});

    // Animation 14 has a text of its own in each language.
    const struct {
        const char* moving;
        const char* still;
        const char* text;
    } kOpen[] = {
        {"video/14.gif", "video/Ani_Static/14.gif", "OUVERT"},
        {"video/SAnimination/English/14.gif", "video/SAnimination/English/S/14.gif", "OPEN"},
        {"video/SAnimination/Belgium/14.gif", "video/SAnimination/Belgium/S/14.gif", "OPEN"},
        {"video/SAnimination/Italian/14.gif", "video/SAnimination/Italian/S/14.gif", "APERTO"},
    };
    for (const auto& o : kOpen) {
        const QString text = QString::fromLatin1(o.text);
        out.push_back({QString::fromLatin1(o.moving), {{sign(text, true), 60}, {sign(text, false), 30}}});
        out.push_back({QString::fromLatin1(o.still), {{sign(text, true), 100}}});
    }
    return out;
}

// Stops at the first failure. Files written before it stay, and their names have already been
// printed.
int runAnimations(const QStringList& args, QTextStream& out, QTextStream& err)
{
    if (args.size() != 1) {
        err << "usage: velcrest-tool animations FOLDER\n";
        return kExitUsage;
    }
    const QDir root(args[0]);
    for (const Output& o : library()) {
        const QString path = root.filePath(o.file);
        // mkpath creates the missing parents too, and succeeds when the folder exists.
        if (!QDir().mkpath(QFileInfo(path).path())) {
            err << "velcrest-tool: cannot create the folder of " << path << '\n';
            return kExitFailure;
        }
        const GifWriteResult r = writeGif(path, o.frames, true);
        if (!r.ok()) {
            err << "velcrest-tool: " << path << ": " << r.message() << '\n';
            return kExitFailure;
        }
        out << o.file << '\n';
    }
    return kExitOk;
}

const Registration kAnimations{{"animations", "animations FOLDER", &runAnimations}};

} // namespace
} // namespace velcrest::tool
