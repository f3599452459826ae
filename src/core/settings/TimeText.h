#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace velcrest::timetext {

// A field value as an integer (1 or 2 decimal digits); none when it is empty
// or not a plain number.
std::optional<int> number(const QString& text);
// Two digits, zero-padded ("9" gives "09"); an unusable value gives "00".
QString pad2(const QString& text);
QString pad2(int value);
// True for 1 or 2 decimal digits whose value lies in [0, max].
bool isValue(const QString& text, int max);

// The values a time field offers: hours 0 … 23, minutes 0 … 55 in steps of 5.
QList<int> hourValues();
QList<int> minuteValues();

// Digits typed into a time field that takes the given values ("0" then "8"
// and a lone "8" both spell 8 among the hours). A value is complete once no
// further digit could spell another one; a lone digit can also be taken as
// it stands when the user moves on (see typedSoFar).
struct Typed {
    enum State { Incomplete, Complete, Invalid } state = Invalid;
    int value = -1;
};
Typed typed(const QString& digits, const QList<int>& values);
// What the digits typed so far spell when the user moves on before the
// value is complete: a lone "5" among the minutes is 05.
Typed typedSoFar(const QString& digits, const QList<int>& values);

} // namespace velcrest::timetext
