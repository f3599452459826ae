#include "settings/OpeningHours.h"

#include "settings/TimeText.h"

#include <algorithm>

namespace velcrest {

using timetext::number;
using timetext::pad2;

namespace {

const QString kSection = QStringLiteral("time");
const char* const kValueKeys[4] = {"starth", "startm", "endh", "endm"};
const char* const kValueDefaults[4] = {"09", "00", "17", "00"};

QString fieldKey(int day, int period, int value)
{
    return QString::fromLatin1(kValueKeys[value]) + QString::number(day) + u'.' + QString::number(period);
}

QString readTime(const IniFile& ini, const QString& key, const QString& def, int max)
{
    const QString v = ini.readString(kSection, key, def).trimmed();
    return timetext::isValue(v, max) ? v : def;
}

} // namespace

OpeningHours::OpeningHours()
{
    for (int n = 1; n <= kFields; ++n)
        m_fields[size_t(n - 1)] = QString::fromLatin1(kValueDefaults[valueOf(n)]);
}

int OpeningHours::value(int n) const
{
    return std::max(0, number(field(n)));
}

void OpeningHours::load(const IniFile& ini)
{
    for (int day = 1; day <= kDays; ++day) {
        for (int period = 1; period <= 2; ++period)
            for (int v = 0; v < 4; ++v)
                setField(fieldNumber(day, period, v),
                         readTime(ini, fieldKey(day, period, v), QString::fromLatin1(kValueDefaults[v]),
                                  v % 2 == 0 ? 23 : 59));
        setNonStop(day, ini.readBool(kSection, QStringLiteral("non-stop") + QString::number(day), false));
    }
    switchOff = ini.readBool(kSection, QStringLiteral("NormalCheck"), false);
    offHour = readTime(ini, QStringLiteral("NormalCloseth"), QStringLiteral("18"), 23);
    offMinute = readTime(ini, QStringLiteral("NormalClosetm"), QStringLiteral("00"), 59);
    onHour = readTime(ini, QStringLiteral("NormalStartth"), QStringLiteral("09"), 23);
    onMinute = readTime(ini, QStringLiteral("NormalStarttm"), QStringLiteral("00"), 59);
}

void OpeningHours::save(IniFile& ini) const
{
    for (int day = 1; day <= kDays; ++day) {
        for (int period = 1; period <= 2; ++period)
            for (int v = 0; v < 4; ++v)
                ini.writeString(kSection, fieldKey(day, period, v), field(fieldNumber(day, period, v)));
        ini.writeBool(kSection, QStringLiteral("non-stop") + QString::number(day), nonStop(day));
    }
    ini.writeBool(kSection, QStringLiteral("NormalCheck"), switchOff);
    ini.writeString(kSection, QStringLiteral("NormalCloseth"), offHour);
    ini.writeString(kSection, QStringLiteral("NormalClosetm"), offMinute);
    ini.writeString(kSection, QStringLiteral("NormalStartth"), onHour);
    ini.writeString(kSection, QStringLiteral("NormalStarttm"), onMinute);
}

bool OpeningHours::applyMainNonStop(bool boxChecked)
{
    const bool monday = nonStop(1);
    if (monday != boxChecked)
        setAllNonStop(monday);
    return monday;
}

QString OpeningHours::timeSection() const
{
    QString s;
    s.reserve(kSectionLength);
    for (int n = 1; n <= kFields; ++n)
        s += pad2(field(n));
    for (int day = 1; day <= kDays; ++day)
        s += nonStop(day) ? u'1' : u'0';
    s += switchOff ? u'1' : u'0';
    s += pad2(offHour) + pad2(offMinute) + pad2(onHour) + pad2(onMinute);
    return s;
}

OpeningHours::SectionError OpeningHours::applyTimeSection(const QString& section)
{
    if (section.size() != kSectionLength)
        return SectionError::WrongLength;
    auto two = [&section](int pos) { return section.mid(pos - 1, 2); };
    auto flag = [&section](int pos) { return section.at(pos - 1); };
    for (int n = 1; n <= kFields; ++n)
        if (!timetext::isValue(two(2 * n - 1), isHourField(n) ? 23 : 59))
            return SectionError::BadField;
    for (int pos = 113; pos <= 120; ++pos)
        if (flag(pos) != u'0' && flag(pos) != u'1')
            return SectionError::BadFlag;
    for (int pos = 121; pos <= 127; pos += 2)
        if (!timetext::isValue(two(pos), (pos - 121) % 4 == 0 ? 23 : 59))
            return SectionError::BadField;

    for (int n = 1; n <= kFields; ++n)
        setField(n, two(2 * n - 1));
    for (int day = 1; day <= kDays; ++day)
        setNonStop(day, flag(112 + day) == u'1');
    switchOff = flag(120) == u'1';
    offHour = two(121);
    offMinute = two(123);
    onHour = two(125);
    onMinute = two(127);
    return SectionError::None;
}

QString OpeningHours::timeness() const
{
    QString s;
    s.reserve(kTimenessLength);
    for (int day = 1; day <= kDays; ++day) {
        if (nonStop(day)) {
            s += QStringLiteral("0000235923590000");
            continue;
        }
        for (int period = 1; period <= 2; ++period)
            for (int v = 0; v < 4; ++v)
                s += pad2(field(fieldNumber(day, period, v)));
    }
    return s;
}

QString OpeningHours::timeStop() const
{
    return switchOff ? pad2(offHour) + pad2(offMinute) : QStringLiteral("2400");
}

QString OpeningHours::timeStart() const
{
    return switchOff ? pad2(onHour) + pad2(onMinute) : QStringLiteral("2400");
}

bool OpeningHours::setTime(int n, const QString& chosen)
{
    if (n < 1 || n > kFields)
        return false;
    const int v = number(chosen);
    if (v < 0 || v > (isHourField(n) ? 23 : 59))
        return false;
    const QString text = pad2(v);
    const int day = dayOf(n);
    const int f1 = fieldNumber(day, 1, 0), f2 = f1 + 1, f3 = f1 + 2, f4 = f1 + 3;
    const int s1 = fieldNumber(day, 2, 0), s2 = s1 + 1, s3 = s1 + 2, s4 = s1 + 3;
    auto put = [this, &text](std::initializer_list<int> fields) {
        for (int f : fields)
            setField(f, text);
    };
    auto copy = [this](int from, std::initializer_list<int> fields) {
        const QString t = field(from);
        for (int f : fields)
            setField(f, t);
    };

    bool taken = false;
    switch ((periodOf(n) - 1) * 4 + valueOf(n)) {
    case 0: // first start hour collapses the day to it
        put({f1, f3, s1, s3});
        copy(f2, {f4, s2, s4});
        taken = true;
        break;
    case 1:
        put({f2, f4, s2, s4});
        taken = true;
        break;
    case 2:
        if (v >= value(f1)) {
            put({f3, s1, s3});
            taken = true;
        }
        if (value(f4) < value(f2))
            copy(f2, {f4, s2, s4});
        break;
    case 3:
        if (value(f1) < value(f3) || (value(f1) == value(f3) && v >= value(f2))) {
            put({f4, s2, s4});
            taken = true;
        }
        break;
    case 4:
        if (v >= value(f3)) {
            put({s1, s3});
            taken = true;
        }
        if (value(s2) < value(f4))
            copy(f4, {s2, s4});
        break;
    case 5:
        if (value(f3) < value(s1) || (value(f3) == value(s1) && v >= value(f4))) {
            put({s2, s4});
            taken = true;
        }
        break;
    case 6:
        if (v >= value(s1)) {
            put({s3});
            taken = true;
        }
        if (value(s4) < value(s2))
            copy(s2, {s4});
        break;
    case 7:
        if (value(s1) < value(s3) || (value(s1) == value(s3) && v >= value(s2))) {
            put({s4});
            taken = true;
        }
        break;
    }
    chooseOffHour(0);
    return taken;
}

void OpeningHours::chooseOffHour(int hour)
{
    int latest = hour;
    for (int day = 1; day <= kDays; ++day)
        latest = std::max(latest, value(fieldNumber(day, 2, 2)));
    offHour = pad2(std::clamp(latest, 0, 23));
    chooseOffMinute(0);
}

void OpeningHours::chooseOffMinute(int minute)
{
    const int hour = number(offHour);
    int latest = minute;
    for (int day = 1; day <= kDays; ++day)
        if (value(fieldNumber(day, 2, 2)) == hour)
            latest = std::max(latest, value(fieldNumber(day, 2, 3)));
    offMinute = pad2(std::clamp(latest, 0, 59));
    const int onH = number(onHour), onM = number(onMinute), offM = number(offMinute);
    if (hour < onH || (hour == onH && offM < onM)) {
        onHour = offHour;
        onMinute = offMinute;
    }
}

void OpeningHours::chooseOnHour(int hour)
{
    onHour = pad2(std::clamp(std::min(hour, number(offHour)), 0, 23));
    chooseOnMinute(0);
}

void OpeningHours::chooseOnMinute(int minute)
{
    minute = std::clamp(minute, 0, 59);
    if (number(onHour) < number(offHour))
        onMinute = pad2(minute);
    else
        onMinute = pad2(std::min(minute, number(offMinute)));
}

} // namespace velcrest
