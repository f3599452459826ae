#include "settings/TimeText.h"

namespace velcrest::timetext {

int number(const QString& text)
{
    if (text.isEmpty() || text.size() > 2)
        return -1;
    int v = 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return -1;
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
    const int v = number(text);
    return pad2(v < 0 ? 0 : v);
}

bool isValue(const QString& text, int max)
{
    const int v = number(text);
    return v >= 0 && v <= max;
}

} // namespace velcrest::timetext
