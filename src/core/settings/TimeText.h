#pragma once

#include <QString>

namespace velcrest::timetext {

// A field value as an integer, or -1 when it is empty or not a plain number.
int number(const QString& text);
// Two digits, zero-padded ("9" gives "09"); an unusable value gives "00".
QString pad2(const QString& text);
QString pad2(int value);
// True for 1 or 2 decimal digits whose value lies in [0, max].
bool isValue(const QString& text, int max);

} // namespace velcrest::timetext
