/*
 * Turns changes of the item editor's controls into stored values. The setters write straight into
 * the record; applyStatic() also returns what the widgets should show. showlab and fontbold each
 * pack two settings into one value, so their setters mask out one half and keep the other. The
 * two-line functions convert between one stored string and two lines of eight characters,
 * fitTwoLineMemo() being a split followed by a join.
 */
#include "core/program/ItemEditing.h"

#include "core/program/ItemModel.h"

namespace velcrest::editing {

void setEffectIndex(TheAnimationData& d, int index)
{
    // A negative index gives code 0, which leaves both effects as they were.
    const int code = item::effectCodeOfIndex(index);
    if (code <= 0)
        return;
    d.inmodeint = std::uint8_t(code);
    d.outmodeint = std::uint8_t(code);
}

StaticOutcome applyStatic(TheAnimationData& d, bool checked)
{
    StaticOutcome o;
    const int type = d.nameint;
    // Types below the limit and dates record the box in Check_BB; a date also switches its effect
    // between entry 0 and entry 2.
    if (type < kStaticAnimationLimit || type == kTypeDate) {
        d.Check_BB = checked;
        o.speedEnabled = !checked;
        if (type == kTypeDate) {
            // Static shows the date standing still; moving it again brings back
            // the default scroll-in effect.
            setEffectIndex(d, checked ? 0 : 2);
            o.effectIndex = checked ? 0 : 2;
            o.effectEnabled = false;
            o.pauseEnabled = checked;
            o.speedEnabled = !checked;
            if (isLargeClock(d)) {
                setClockSize(d, 1);
                o.pressMedium = true;
            }
        }
        return o;
    }
    // For two-line texts the ticked state is stored as effect entry 0 alone, with Check_BB kept
    // false and the speed left enabled.
    if ((!checked && d.inmodeint != 1) || type == kTypeText2) {
        o.speedEnabled = true;
        d.Check_BB = false;
        o.effectEnabled = !checked;
        if (checked) {
            o.effectIndex = 0;
            setEffectIndex(d, 0);
        }
        return o;
    }
    // Reached when ticked, or when unticked while the entry effect is still code 1; the speed is
    // disabled either way.
    if (checked) {
        setEffectIndex(d, 0);
        o.effectIndex = 0;
    }
    o.effectEnabled = !checked;
    o.speedEnabled = false;
    d.Check_BB = checked;
    return o;
}

void setCrossOption(TheAnimationData& d, bool on)
{
    // Switching off turns 0x31 into 0x30: the size class in the high half survives.
    d.showlab = std::uint8_t((d.showlab & 0xF0) | (on ? 1 : 0));
}

bool hasCrossOption(const TheAnimationData& d)
{
    return (d.showlab & 0x0F) == 1;
}

void setInverser(TheAnimationData& d, bool on)
{
    d.fontbold = on ? ((d.fontbold & 0x0F) | 0x10) : (d.fontbold & 0x0F);
}

bool isInverted(const TheAnimationData& d)
{
    return (d.fontbold & 0xF0) != 0;
}

void setBold(TheAnimationData& d, bool on)
{
    d.fontbold = (d.fontbold & 0xF0) | (on ? 1 : 0);
}

bool isBold(const TheAnimationData& d)
{
    return (d.fontbold & 0x0F) == 1;
}

bool isLargeClock(const TheAnimationData& d)
{
    return clockSizeButton(d) == 2;
}

void setClockSize(TheAnimationData& d, int button)
{
    if (button < 0 || button > 2)
        return;
    const item::SizeChoice c = item::clockSize(button);
    // Button 1 with the cross option on gives (1 + 2) << 4 | 1 = 0x31.
    d.showlab = std::uint8_t((d.showlab & 0x0F) | ((button + 2) << 4));
    d.showlab_1 = c.sizeClass;
    d.fontsize = c.fontsize;
}

int clockSizeButton(const TheAnimationData& d)
{
    switch (d.showlab_1) {
    case 32:
        return 0;
    case 48:
        return 1;
    case 64:
        return 2;
    default:
        return -1;
    }
}

void setTextSize(TheAnimationData& d, int entry)
{
    const item::SizeChoice c = item::textSize(entry);
    d.showlab_1 = c.sizeClass;
    d.fontsize = c.fontsize;
}

int shownFontSize(int fontsize)
{
    return fontsize == 17 ? 16 : fontsize;
}

bool twoLineKeyAllowed(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == ' ' || u == 8 ||
           u == 127 || u == 13;
}

QString joinTwoLines(const QString& line1, const QString& line2)
{
    if (line2.isEmpty() && line1.size() < kTwoLineWidth)
        return line1;
    return line1 + QStringLiteral("\r\n") + line2;
}

TwoLines splitTwoLines(const QString& text)
{
    QString t = text;
    // CR LF must be replaced before the lone CR, or each pair would count as two breaks.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(u'\r', u'\n');
    const qsizetype br = t.indexOf(u'\n');
    // Without a break the text is cut by width: "HELLOWORLD" becomes "HELLOWOR" and "LD".
    if (br < 0)
        return {t.left(kTwoLineWidth), t.mid(kTwoLineWidth, kTwoLineWidth)};
    QString second = t.mid(br + 1);
    // Anything after a second break is dropped.
    second = second.left(second.indexOf(u'\n') < 0 ? second.size() : second.indexOf(u'\n'));
    return {t.left(br).left(kTwoLineWidth), second.left(kTwoLineWidth)};
}

QString fitTwoLineMemo(const QString& text)
{
    const TwoLines l = splitTwoLines(text);
    return joinTwoLines(l.line1, l.line2);
}

int twoLineMemoMaximum(const QString& text)
{
    // The 2 extra characters are the CR LF that joinTwoLines() inserts.
    return text.contains(u'\n') ? 2 * kTwoLineWidth + 2 : 2 * kTwoLineWidth;
}

} // namespace velcrest::editing
