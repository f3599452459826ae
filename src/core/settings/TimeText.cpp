/*
 * Turns the short texts of time fields into numbers and back. The functions that take text all
 * read it through number, so they agree on what counts as a value.
 */
#include "core/settings/TimeText.h"

namespace velcrest::timetext {

std::optional<int> number(const QString& text)
{
    if (text.isEmpty() || text.size() > 2)
        return std::nullopt;
    int v = 0;
    for (QChar c : text) {
        // A sign, a space or a digit of another script makes the whole text unusable.
        if (c < u'0' || c > u'9')
            return std::nullopt;
        v = v * 10 + (c.unicode() - u'0');
    }
    return v;
}

QString pad2(int value)
{
    return QString::number(value).rightJustified(2, u'0');
}

QString pad2(const QString& text)
{
    return pad2(number(text).value_or(0));
}

bool isValue(const QString& text, int max)
{
    const std::optional<int> v = number(text);
    return v && *v <= max;
}

QList<int> hourValues()
{
    QList<int> out;
    for (int h = 0; h < 24; ++h)
        out << h;
    return out;
}

QList<int> minuteValues()
{
    QList<int> out;
    for (int m = 0; m < 60; m += 5)
        out << m;
    return out;
}

Typed typed(const QString& digits, const QList<int>& values)
{
    const std::optional<int> n = number(digits);
    if (!n)
        return {};
    const int v = *n;
    if (digits.size() == 2)
        return values.contains(v) ? Typed{Typed::Complete, v} : Typed{};
    // One digit: wait while a second one could still make a value.
    for (int next = 0; next <= 9; ++next)
        if (values.contains(v * 10 + next))
            return {Typed::Incomplete, v};
    // Reached when no second digit fits. Among the hours "3" is complete, as 30 to 39 are not
    // offered; among the minutes "7" is invalid, as neither 7 nor 70 to 79 is.
    return values.contains(v) ? Typed{Typed::Complete, v} : Typed{};
}

Typed typedSoFar(const QString& digits, const QList<int>& values)
{
    const std::optional<int> v = number(digits);
    return v && values.contains(*v) ? Typed{Typed::Complete, *v} : Typed{};
}

} // namespace velcrest::timetext
