/*
 * Turns the text of an iCalendar file into a short list of merged duty spans and writes them into
 * the special periods. The bytes read from disk go through libical, and one Collector gathers the
 * occurrences of all calendars found in them. These are then rounded to five-minute steps, sorted
 * and merged where they overlap or touch, and refused as a whole if a span to be returned is too
 * long. Occurrences replaced by an override must be known before a series is expanded. Failures
 * travel back as a status with a readable detail, and the INI file keeps the summary filter.
 */
#include "core/settings/Rota.h"

#include "core/config/IniFile.h"
#include "core/config/Tiaoping.h"
#include "core/settings/SpecialPeriods.h"
#include "core/settings/TimeText.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <libical/ical.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace velcrest::rota {

namespace {

// Five minutes. Starts are rounded down to this step and ends up, so a duty from 18:03 to 19:01
// becomes 18:00 to 19:05 and never loses a minute.
constexpr qint64 kStepMs = 5 * 60 * 1000;
// A rule is followed this many steps at most: enough for years of hourly
// duties, and what stops a rule of every second from running for ever.
constexpr int kMaxRuleSteps = 100000;
// A longer event is a typing mistake rather than a duty; the bound also keeps
// the date arithmetic of each occurrence small.
constexpr qint64 kMaxEventDays = 3660;

// A duty as found in the calendar, in local time.
struct Duty {
    QDateTime start;
    QDateTime end;
    QString summary;
};

// How long every occurrence of an event lasts. Counting in wall-clock time
// keeps a Saturday 19:00 to Monday 09:00 duty ending at 09:00 in the week the
// clocks change; only the hours of a DURATION are exact time, as RFC 5545 has it.
struct Length {
    // Added to the clock fields in the event's own zone, before the conversion to a moment.
    qint64 wallSecs = 0;
    // Added after that conversion, as elapsed time. A DURATION of P1DT2H gives 86400 in wallSecs
    // and 7200 here.
    qint64 exactSecs = 0;
};

// Freeing the root also frees the components and properties below it, so raw pointers taken from
// the tree are valid only while the owning Component lives.
struct ComponentFree {
    void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using Component = std::unique_ptr<icalcomponent, ComponentFree>;

QString summaryOf(icalcomponent* event)
{
    // The text belongs to the component, hence the copy. An event without a summary gives an empty
    // string, which no non-empty filter matches.
    const char* s = icalcomponent_get_summary(event);
    return s ? QString::fromUtf8(s) : QString();
}

// The zone a time's fields are in; null for local wall-clock (floating times,
// dates, and a TZID that neither the file nor libical knows).
const icaltimezone* zoneOf(const icaltimetype& t)
{
    if (t.is_date)
        return nullptr;
    if (icaltime_is_utc(t))
        return icaltimezone_get_utc_timezone();
    return t.zone;
}

// For the start and end of an RDATE period, which libical leaves without zone.
const icaltimezone* zoneOfProperty(icalproperty* p, icalcomponent* event, const icaltimetype& t)
{
    if (t.is_date || icaltime_is_utc(t))
        return zoneOf(t);
    icalparameter* param = icalproperty_get_first_parameter(p, ICAL_TZID_PARAMETER);
    const char* tzid = param ? icalparameter_get_tzid(param) : nullptr;
    if (!tzid)
        return nullptr;
    // A zone defined in the calendar itself goes before libical's built-in one of the same name.
    // If neither exists the result is null and the time is read as local wall-clock.
    icalcomponent* calendar = icalcomponent_get_parent(event);
    if (icaltimezone* z = calendar ? icalcomponent_get_timezone(calendar, tzid) : nullptr)
        return z;
    return icaltimezone_get_builtin_timezone(tzid);
}

QDate dateOf(const icaltimetype& t)
{
    return QDate::isValid(t.year, t.month, t.day) ? QDate(t.year, t.month, t.day) : QDate();
}

// The moment as a local QDateTime; invalid for a null or impossible time.
QDateTime toLocal(const icaltimetype& t, const icaltimezone* zone)
{
    if (icaltime_is_null_time(t))
        return {};
    const QDate date = dateOf(t);
    if (!date.isValid())
        return {};
    if (t.is_date)
        return QDateTime(date, QTime(0, 0));
    // iCalendar allows second 60 for a leap second but QTime does not, so it is lowered to 59
    // instead of making the whole time invalid.
    if (!QTime::isValid(t.hour, t.minute, std::min(t.second, 59)))
        return {};
    if (!zone)
        return QDateTime(date, QTime(t.hour, t.minute, std::min(t.second, 59)));
    // The zone is passed separately because the time itself may carry none, as with the parts of
    // an RDATE period. The copy gets it before the conversion to seconds since the epoch.
    icaltimetype fields = t;
    fields.zone = zone;
    return QDateTime::fromSecsSinceEpoch(qint64(icaltime_as_timet_with_zone(fields, zone)));
}

// Adds the wall-clock part to the fields first, converts, then adds the exact part. Saturday 19:00
// to Monday 09:00 is 136800 seconds: one day plus 50400 seconds, which lands on 09:00 whatever the
// clocks did between. The int casts rely on the bound that lengthOf puts on the length.
QDateTime endOf(const icaltimetype& start, const icaltimezone* zone, const Length& length)
{
    if (start.is_date) {
        const QDate d = dateOf(start);
        if (!d.isValid())
            return {};
        return QDateTime(d.addDays(length.wallSecs / 86400), QTime(0, 0))
            .addSecs(length.wallSecs % 86400 + length.exactSecs);
    }
    icaltimetype end = start;
    icaltime_adjust(&end, int(length.wallSecs / 86400), 0, 0, int(length.wallSecs % 86400));
    const QDateTime local = toLocal(end, zone);
    return local.isValid() ? local.addSecs(length.exactSecs) : QDateTime();
}

// The wall-clock difference of two times, the end seen in the start's zone.
qint64 wallSecsBetween(const icaltimetype& start, const icaltimezone* zone, icaltimetype end)
{
    // Only when both times have a zone, and not the same one, is the end converted. A floating
    // time on either side is compared by its fields as they stand.
    const icaltimezone* endZone = zoneOf(end);
    if (zone && endZone && zone != endZone)
        end = icaltime_convert_to_zone(end, const_cast<icaltimezone*>(zone));
    if (start.is_date && !end.is_date) {
        // A date start with a date-time end: measured from 00:00 local.
        const QDateTime s = toLocal(start, nullptr);
        const QDateTime e = toLocal(end, endZone);
        return s.isValid() && e.isValid() ? s.secsTo(e) : 0;
    }
    // icaltime_as_timet does no zone conversion, so this subtracts clock readings: 19:00 to 09:00
    // the next day is 14 hours even in the night the clocks change.
    return qint64(icaltime_as_timet(end)) - qint64(icaltime_as_timet(start));
}

// The event's length, or nullopt when it has none (a date-time without end),
// a negative one or one of more than kMaxEventDays.
std::optional<Length> lengthOf(icalcomponent* event, const icaltimetype& start, const icaltimezone* zone)
{
    // DTEND is looked at first, DURATION only without it. A date start with neither lasts one day;
    // a date-time start with neither keeps a total of zero and is refused below.
    Length length;
    if (icalproperty* p = icalcomponent_get_first_property(event, ICAL_DTEND_PROPERTY)) {
        const icaltimetype end = icalproperty_get_datetime_with_component(p, event);
        if (icaltime_is_null_time(end))
            return std::nullopt;
        length.wallSecs = wallSecsBetween(start, zone, end);
    } else if (icalproperty* d = icalcomponent_get_first_property(event, ICAL_DURATION_PROPERTY)) {
        const icaldurationtype duration = icalproperty_get_duration(d);
        if (duration.is_neg)
            return std::nullopt;
        length.wallSecs = (qint64(duration.weeks) * 7 + duration.days) * 86400;
        length.exactSecs = qint64(duration.hours) * 3600 + qint64(duration.minutes) * 60 + duration.seconds;
    } else if (start.is_date) {
        length.wallSecs = 86400;
    }
    const qint64 total = length.wallSecs + length.exactSecs;
    if (total <= 0 || total > kMaxEventDays * 86400)
        return std::nullopt;
    return length;
}

// Moments that are not occurrences of an event: its EXDATEs and the
// occurrences that another component of the same UID replaces.
struct Exclusions {
    // Milliseconds since the epoch, so an exclusion written in UTC matches an occurrence written
    // in another zone.
    QSet<qint64> moments;
    QSet<QDate> dates; // a date EXDATE on a date-time event takes out that day
    bool has(const icaltimetype& start, const QDateTime& local) const
    {
        // The day is compared in the zone the event is written in, not in local time, since an
        // occurrence late in the evening there may fall on another date here.
        return moments.contains(local.toMSecsSinceEpoch()) || (!start.is_date && dates.contains(dateOf(start)));
    }
};

// Gathers the occurrences that end after now and start no later than the horizon. The list is
// unsorted and may hold duplicates and overlaps; select sorts and merges it. One instance can take
// several calendars, and its event count then covers them all, while overrides act only within
// their own calendar.
class Collector {
public:
    Collector(const QDateTime& now, const QString& filter)
        : m_now(now), m_horizon(now.addDays(kHorizonDays)), m_filter(filter)
    {}

    void addCalendar(icalcomponent* calendar)
    {
        // Overrides first: they take their occurrence away from the series.
        QHash<QString, QSet<qint64>> replaced;
        // libical keeps the position of such a walk inside the calendar component, so the two
        // loops must follow each other, and nothing called within them may start another walk over
        // its components.
        for (icalcomponent* e = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT); e;
             e = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
            // Counted before status and filter are looked at, which lets select tell a calendar
            // without events from one where nothing matched.
            ++m_events;
            icalproperty* rid = icalcomponent_get_first_property(e, ICAL_RECURRENCEID_PROPERTY);
            if (!rid)
                continue;
            const icaltimetype t = icalproperty_get_datetime_with_component(rid, e);
            const QDateTime local = toLocal(t, zoneOf(t));
            const char* uid = icalcomponent_get_uid(e);
            if (local.isValid() && uid)
                replaced[QString::fromUtf8(uid)].insert(local.toMSecsSinceEpoch());
        }
        for (icalcomponent* e = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT); e;
             e = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
            // A cancelled component adds no duty. If it is an override, the first loop has already
            // taken its occurrence from the series, so cancelling a single date leaves a gap
            // there. The same holds for an override whose summary no longer matches the filter.
            if (icalcomponent_get_status(e) == ICAL_STATUS_CANCELLED)
                continue;
            const QString summary = summaryOf(e);
            if (!m_filter.isEmpty() && !summary.contains(m_filter, Qt::CaseInsensitive))
                continue;
            const bool isOverride = icalcomponent_get_first_property(e, ICAL_RECURRENCEID_PROPERTY) != nullptr;
            const char* uid = icalcomponent_get_uid(e);
            Exclusions excluded;
            // An override gets no such exclusions: one that keeps its original time, changing only
            // the summary for instance, would otherwise exclude itself.
            if (!isOverride && uid)
                excluded.moments = replaced.value(QString::fromUtf8(uid));
            addEvent(e, summary, isOverride, excluded);
        }
    }

    int events() const { return m_events; }
    const std::vector<Duty>& duties() const { return m_duties; }

private:
    void addEvent(icalcomponent* event, const QString& summary, bool isOverride, Exclusions& excluded)
    {
        icalproperty* dtstart = icalcomponent_get_first_property(event, ICAL_DTSTART_PROPERTY);
        if (!dtstart)
            return;
        const icaltimetype start = icalproperty_get_datetime_with_component(dtstart, event);
        const icaltimezone* zone = zoneOf(start);
        if (!toLocal(start, zone).isValid())
            return;
        const std::optional<Length> length = lengthOf(event, start, zone);
        if (!length)
            return;

        if (!isOverride) {
            for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_EXDATE_PROPERTY); p;
                 p = icalcomponent_get_next_property(event, ICAL_EXDATE_PROPERTY)) {
                const icaltimetype t = icalproperty_get_datetime_with_component(p, event);
                // A date EXDATE on a date event goes the other way, as local midnight, which is
                // also the moment of that event's occurrences.
                if (t.is_date && !start.is_date)
                    excluded.dates.insert(dateOf(t));
                else if (const QDateTime local = toLocal(t, zoneOf(t)); local.isValid())
                    excluded.moments.insert(local.toMSecsSinceEpoch());
            }
        }

        // DTSTART is an occurrence in its own right, with or without rules. When a rule yields it
        // again, the copy disappears in the merging.
        add(start, zone, *length, summary, excluded);
        if (isOverride)
            return; // an override is that one occurrence, whatever rules it repeats
        for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY); p;
             p = icalcomponent_get_next_property(event, ICAL_RRULE_PROPERTY))
            followRule(icalproperty_get_rrule(p), start, zone, *length, summary, excluded);
        for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_RDATE_PROPERTY); p;
             p = icalcomponent_get_next_property(event, ICAL_RDATE_PROPERTY))
            addRdate(p, event, *length, summary, excluded);
    }

    void followRule(const icalrecurrencetype& rule, const icaltimetype& start, const icaltimezone* zone,
                    const Length& length, const QString& summary, const Exclusions& excluded)
    {
        icalrecur_iterator* it = icalrecur_iterator_new(rule, start);
        if (!it)
            return;
        // A series begun years ago is taken up a little before now; a rule
        // with COUNT has to be counted from its start.
        const QDateTime from = m_now.addSecs(-(length.wallSecs + length.exactSecs)).addDays(-2);
        // Going back by the length as well keeps a duty already under way. With 38 hours and now
        // at Monday 08:00, that alone gives Saturday 18:00, and two more days give Thursday 18:00,
        // so a start on Saturday 19:00 is still found.
        if (rule.count == 0 && toLocal(start, zone) < from) {
            icaltimetype t =
                zone ? icaltime_from_timet_with_zone(from.toSecsSinceEpoch(), 0, const_cast<icaltimezone*>(zone))
                     : floatingTime(from);
            t.zone = start.zone;
            // A date series needs a date to resume from, so the time of day is cleared.
            if (start.is_date) {
                t.is_date = 1;
                t.hour = t.minute = t.second = 0;
            }
            // If the iterator refuses the new start, a fresh one walks from the beginning of the
            // series. Past occurrences then use up steps too, but keep drops them.
            if (!icalrecur_iterator_set_start(it, t)) {
                icalrecur_iterator_free(it);
                it = icalrecur_iterator_new(rule, start);
                if (!it)
                    return;
            }
        }
        for (int step = 0; step < kMaxRuleSteps; ++step) {
            icaltimetype next = icalrecur_iterator_next(it);
            if (icaltime_is_null_time(next))
                break;
            next.zone = start.zone;
            // The rule yields its times in ascending order, so the first start past the horizon
            // ends the walk. Excluded or impossible times return true and are merely passed over.
            if (!add(next, zone, length, summary, excluded))
                break;
        }
        icalrecur_iterator_free(it);
    }

    static icaltimetype floatingTime(const QDateTime& local)
    {
        icaltimetype t = icaltime_null_time();
        t.year = local.date().year();
        t.month = local.date().month();
        t.day = local.date().day();
        t.hour = local.time().hour();
        t.minute = local.time().minute();
        t.second = local.time().second();
        return t;
    }

    void addRdate(icalproperty* p, icalcomponent* event, const Length& length, const QString& summary,
                  const Exclusions& excluded)
    {
        const icaldatetimeperiodtype rdate = icalproperty_get_rdate(p);
        // An RDATE holds either a single time or a period. A single time takes the event's length;
        // a period brings its own.
        if (!icaltime_is_null_time(rdate.time)) {
            const icaltimetype t = icalproperty_get_datetime_with_component(p, event);
            // One date: past the horizon it is simply not kept; there is no series to stop.
            (void)add(t, zoneOf(t), length, summary, excluded);
            return;
        }
        // A period of its own.
        const icalperiodtype& period = rdate.period;
        const QDateTime s = toLocal(period.start, zoneOfProperty(p, event, period.start));
        QDateTime e;
        if (!icaltime_is_null_time(period.end))
            e = toLocal(period.end, zoneOfProperty(p, event, period.end));
        else
            e = s.addSecs(qint64(icaldurationtype_as_int(period.duration)));
        if (s.isValid() && e.isValid() && s < e && !excluded.has(period.start, s))
            keep(s, e, summary);
    }

    // Records the occurrence starting at `start`; false once starts are past the horizon.
    bool add(const icaltimetype& start, const icaltimezone* zone, const Length& length, const QString& summary,
             const Exclusions& excluded)
    {
        const QDateTime s = toLocal(start, zone);
        if (!s.isValid())
            return true;
        // Tested before the exclusions, so that an excluded occurrence past the horizon also stops
        // the series.
        if (s > m_horizon)
            return false;
        if (excluded.has(start, s))
            return true;
        const QDateTime e = endOf(start, zone, length);
        if (e.isValid() && s < e)
            keep(s, e, summary);
        return true;
    }

    // An occurrence given twice (by DTSTART and by the rule) merges with itself later.
    void keep(const QDateTime& start, const QDateTime& end, const QString& summary)
    {
        // A duty ending exactly now is dropped, one still running is kept. The horizon is tested
        // here too because RDATE periods arrive without passing through add.
        if (end > m_now && start <= m_horizon)
            m_duties.push_back({start, end, summary});
    }

    QDateTime m_now;
    QDateTime m_horizon;
    QString m_filter;
    int m_events = 0;
    std::vector<Duty> m_duties;
};

QDateTime floorStep(const QDateTime& t)
{
    const qint64 ms = t.toMSecsSinceEpoch();
    // The second modulo keeps the remainder from being negative before 1970: for −1 ms it is
    // 299999, giving −300000, the step below.
    return QDateTime::fromMSecsSinceEpoch(ms - ((ms % kStepMs) + kStepMs) % kStepMs);
}

QDateTime ceilStep(const QDateTime& t)
{
    const QDateTime down = floorStep(t);
    // A time already on a step stays: 19:00 remains 19:00, while 19:01 becomes 19:05.
    return down == t ? t : down.addMSecs(kStepMs);
}

Selection failure(Status status, const QString& detail)
{
    return Selection::failure(status, detail);
}

} // namespace

QString text(const QDateTime& t)
{
    return t.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

Selection select(const QByteArray& ics, const QString& filterText, const QDateTime& nowAnyZone)
{
    // libical's default would abort the program on a malformed value.
    icalerror_set_errors_are_fatal(0);

    QByteArray bytes = ics;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    if (bytes.trimmed().isEmpty())
        return failure(Status::NotACalendar, QStringLiteral("the file is empty"));
    // The parser takes a C string and would stop at the first zero byte, silently ignoring the
    // rest.
    if (bytes.contains('\0'))
        return failure(Status::NotACalendar, QStringLiteral("binary data, not text"));
    // Compared in upper case because iCalendar names are case-insensitive.
    if (!bytes.toUpper().contains("BEGIN:VCALENDAR"))
        return failure(Status::NotACalendar, QStringLiteral("no BEGIN:VCALENDAR in the text"));
    const Component root(icalparser_parse_string(bytes.constData()));
    if (!root)
        return failure(Status::NotACalendar, QStringLiteral("the calendar cannot be read (cut short or malformed)"));

    std::vector<icalcomponent*> calendars;
    if (icalcomponent_isa(root.get()) == ICAL_VCALENDAR_COMPONENT) {
        calendars.push_back(root.get());
    } else {
        // Several calendars in one file come under one root.
        for (icalcomponent* c = icalcomponent_get_first_component(root.get(), ICAL_VCALENDAR_COMPONENT); c;
             c = icalcomponent_get_next_component(root.get(), ICAL_VCALENDAR_COMPONENT))
            calendars.push_back(c);
    }
    if (calendars.empty())
        return failure(Status::NotACalendar, QStringLiteral("no VCALENDAR in the file"));

    const QDateTime now = nowAnyZone.toLocalTime();
    const QString filter = filterText.trimmed();
    Collector collector(now, filter);
    for (icalcomponent* c : calendars)
        collector.addCalendar(c);

    // Occurrences under way start today, so that the stored date is not in
    // the past (which the periods would show as today at the same hour).
    const QDateTime today(now.date(), QTime(0, 0));
    std::vector<Duty> duties = collector.duties();
    for (Duty& d : duties) {
        // With now on Sunday 10:00, a duty begun on Friday 19:00 gets Sunday 00:00 as its start.
        // The end is left alone apart from the rounding.
        d.start = floorStep(std::max(d.start, today));
        d.end = ceilStep(d.end);
    }
    // The merging below compares each duty only with the last span, which is right only for
    // ascending starts. Being stable, the sort keeps duties with the same start in the order they
    // were collected, and so their summaries too.
    std::stable_sort(duties.begin(), duties.end(), [](const Duty& a, const Duty& b) { return a.start < b.start; });

    std::vector<Span> merged;
    for (const Duty& d : duties) {
        // Touching counts as overlapping: 18:00 to 20:00 and 20:00 to 22:00 become one span. The
        // larger end is kept because a later duty may lie wholly within an earlier, longer one.
        if (!merged.empty() && d.start <= merged.back().end) {
            Span& m = merged.back();
            m.end = std::max(m.end, d.end);
            if (!m.summaries.contains(d.summary))
                m.summaries << d.summary;
            continue;
        }
        merged.push_back({d.start, d.end, {d.summary}});
    }

    if (merged.empty()) {
        if (collector.events() == 0)
            return failure(Status::NoFutureDuty, QStringLiteral("the calendar holds no event"));
        const QString which = filter.isEmpty() ? QStringLiteral("no event")
                                               : QStringLiteral("no event with \"%1\" in its summary").arg(filter);
        return failure(
            Status::NoFutureDuty,
            QStringLiteral("%1 ends after %2 (looking %3 days ahead)").arg(which, text(now)).arg(kHorizonDays));
    }

    QVector<Span> result;
    // Only the earliest kMaxSpans spans are returned, and only they are checked for length. One
    // that is too long fails the whole selection. It may consist of several shorter duties, which
    // is why the message lists all its summaries.
    for (size_t i = 0; i < merged.size() && i < size_t(kMaxSpans); ++i) {
        const Span& m = merged[i];
        if (m.start.addDays(kMaxSpanDays) < m.end)
            return failure(Status::SpanTooLong,
                           QStringLiteral("\"%1\" from %2 to %3 lasts more than %4 days")
                               .arg(m.summaries.join(QStringLiteral("\", \"")), text(m.start), text(m.end))
                               .arg(kMaxSpanDays));
        result.push_back(m);
    }
    return Selection::success(std::move(result));
}

Result<Status, QByteArray> readFile(const QString& path)
{
    const auto unreadable = [](const QString& why) {
        return Result<Status, QByteArray>::failure(Status::Unreadable, why);
    };
    const QFileInfo info(path);
    if (!info.exists())
        return unreadable(QStringLiteral("%1: no such file").arg(path));
    if (info.isDir())
        return unreadable(QStringLiteral("%1 is a folder").arg(path));
    if (info.size() > kMaxFileSize)
        return unreadable(QStringLiteral("%1 is too large for a calendar").arg(path));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return unreadable(QStringLiteral("%1: %2").arg(path, file.errorString()));
    // One byte more than allowed is requested, so that a file larger than its reported size, or
    // one that grew after the check above, is still noticed.
    QByteArray read = file.read(kMaxFileSize + 1);
    if (file.error() != QFileDevice::NoError)
        return unreadable(QStringLiteral("%1: %2").arg(path, file.errorString()));
    if (read.size() > kMaxFileSize)
        return unreadable(QStringLiteral("%1 is too large for a calendar").arg(path));
    return Result<Status, QByteArray>::success(std::move(read));
}

Selection selectFile(const QString& path, const QString& filter, const QDateTime& now)
{
    const Result<Status, QByteArray> read = readFile(path);
    return read.ok() ? select(read.value(), filter, now) : failure(Status::Unreadable, read.message());
}

void fill(SpecialPeriods& periods, const QVector<Span>& spans)
{
    const auto setPoint = [&periods](int i, const QDateTime& at) {
        const QDateTime local = at.toLocalTime();
        SpecialPeriods::Point& p = periods.point(i);
        p.date = local.date();
        p.hour = timetext::pad2(local.time().hour());
        p.minute = timetext::pad2(local.time().minute());
    };
    // Spans beyond the number of periods are left out.
    const int n = std::min(int(spans.size()), SpecialPeriods::kPeriods);
    for (int r = 1; r <= SpecialPeriods::kPeriods; ++r) {
        periods.setPeriodOff(r, r > n);
        if (r <= n) {
            // Period r has points 2r−1 and 2r, so the second one starts at point 3 and ends at
            // point 4.
            setPoint(2 * r - 1, spans[r - 1].start);
            setPoint(2 * r, spans[r - 1].end);
        } else if (n > 0) {
            // Unused periods are switched off and both their points set to the end of the last
            // span. Without any span their points keep what they had.
            setPoint(2 * r - 1, spans[n - 1].end);
            setPoint(2 * r, spans[n - 1].end);
        }
    }
}

QString filter(const IniFile& ini)
{
    return tiaoping::read(ini, tiaoping::kRotaFilter);
}

void setFilter(IniFile& ini, const QString& filter)
{
    // Stored as given. select trims it, so a filter of blanks alone lets every event through.
    tiaoping::write(ini, tiaoping::kRotaFilter, filter);
}

} // namespace velcrest::rota
