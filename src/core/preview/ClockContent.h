#pragma once

#include "core/preview/ClockFonts.h"
#include "core/preview/TMyArray.h"

#include <QDate>
#include <QString>
#include <QTime>

namespace velcrest {

// Where the characters of a size byte go on the band.
struct ClockLayout {
    ClockFont font = ClockFont::Small;
    int characterWidth = 8;
    int firstBandRow = 4;
    int bandRows = 8; // glyph rows 0 .. bandRows - 1 are shown
};

// 64 large, 48 medium, anything else small.
ClockLayout clockLayout(int sizeByte);

// A preview matrix and the number of its columns that the content fills.
struct ClockContent {
    TMyArray matrix;
    int width = 0;
};

QString clockTimeText(const QTime& time);                // "HH:nn"
QString clockDateText(const QDate& date, bool isStatic); // "DD/MM/YYYY", or "DD/MM" when static

// Lays out a text in the clock font of a layout, one character after the other from column 0.
ClockContent buildClockText(const QString& text, const ClockLayout& layout, int extraColumns = 0);

ClockContent buildTimeContent(const QTime& time, int sizeByte);
// A static date of size 64 uses the medium font.
ClockContent buildDateContent(const QDate& date, int sizeByte, bool isStatic);
// The sample "25" and the degree-Celsius sign; a size byte other than 32, 48
// and 64 gives no content.
ClockContent buildTemperatureContent(int sizeByte);

} // namespace velcrest
