#pragma once

#include "core/program/ItemModel.h"
#include "core/render/LedBitmap.h"
#include "core/settings/Brightness.h"
#include "core/settings/OpeningHours.h"
#include "core/state/AppState.h"

#include <QImage>
#include <QString>

namespace velcrest::test {

// A text bitmap with a recognisable pattern: a diagonal and a frame of lit
// pixels, so that bit order, group order and chunk order all show.
inline QImage patternBitmap(int width, int height)
{
    QImage img = makeLedImage(width, height);
    for (int x = 0; x < width; ++x) {
        img.setPixel(x, x % height, kLitIndex);
        if (x % 7 == 0)
            img.setPixel(x, height - 1, kLitIndex);
    }
    for (int y = 0; y < height; ++y)
        img.setPixel(0, y, kLitIndex);
    return img;
}

// Writes the bitmap set member of a text item for one code, returns the item's dirstr.
inline QString writeItemBitmap(const QString& folder, const QString& base, const QString& code, const QImage& image)
{
    const QString dirstr = folder + u'/' + base + QStringLiteral(".bmp");
    // A bitmap that could not be written fails the test where it is read.
    (void)writeLedBitmap(image, item::bitmapSetFile(dirstr, code));
    return dirstr;
}

inline TheAnimationData textItem(int type, const QString& dirstr, std::uint8_t inmode = 3)
{
    TheAnimationData d;
    d.nameint = std::uint8_t(type);
    d.dirstr = dirstr;
    d.inmodeint = inmode;
    d.outmodeint = 7;
    d.inspeed = 5;
    d.stoptime = 4;
    d.showlab = 2;
    return d;
}

inline TheAnimationData plainItem(int type)
{
    TheAnimationData d;
    d.nameint = std::uint8_t(type);
    d.inmodeint = 1;
    d.outmodeint = 2;
    d.inspeed = 3;
    d.stoptime = 6;
    d.showlab = 1;
    return d;
}

// The buffers a send needs, as the settings windows fill them.
inline void fillSendBuffer(AppState& state, const QStringList& targets)
{
    state.send.database.clearTargets();
    for (const QString& s : targets)
        state.send.database.add(s);
    const OpeningHours hours;
    state.send.database.Timeness = hours.timeness();
    state.send.database.TimeStop = hours.timeStop();
    state.send.database.TimeStart = hours.timeStart();
    state.send.database.Brightness = QString::fromLatin1(brightness::payload(2, programIndex(state.programs.selector)));
    state.messages.SendingOk = QStringLiteral("ok");
    state.messages.AnswerError = QStringLiteral("error");
    state.messages.ProgramName = QStringLiteral("Normal program");
    state.messages.ProgramCName = QStringLiteral("Standby program");
}

} // namespace velcrest::test
