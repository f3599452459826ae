#pragma once

#include "core/Result.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>

namespace velcrest {

class IniFile;
class SpecialPeriods;

// The pharmacy's on-duty rota, received as an iCalendar file, turned into the
// standby program's special periods: the next three spans of duty.
namespace rota {

// A span of duty in local wall-clock time.
struct Span {
    QDateTime start;
    QDateTime end;
    QStringList summaries; // the titles of the events it joins, for people to check
    bool operator==(const Span& o) const { return start == o.start && end == o.end; }
};

enum class Status {
    Ok,
    Unreadable,   // the file cannot be read (missing, no permission, a folder, too large)
    NotACalendar, // empty, binary, or text without a VCALENDAR that libical can read
    NoFutureDuty, // a calendar, but no matching event ends within the horizon
    SpanTooLong,  // one of the chosen spans lasts longer than kMaxSpanDays
};

// When ok, one to kMaxSpans spans, in order, none touching the next. The
// message of a failure is for people: what was wrong, e.g. the summary and
// dates of a span too long.
using Selection = Result<Status, QVector<Span>>;

// A longer span is taken for a mistake in the calendar (a whole year typed in)
// rather than sent to the cross.
inline constexpr int kMaxSpanDays = 31;
// How far ahead occurrences are looked for; also what makes endless
// recurrences end.
inline constexpr int kHorizonDays = 400;
inline constexpr int kMaxSpans = 3;
// Larger files are not a pharmacy's rota.
inline constexpr qint64 kMaxFileSize = 16 * 1024 * 1024;

// The events whose summary holds `filter` (ignoring case; an empty or blank
// filter takes every event) that end after `now`, merged where they touch or
// overlap, the first kMaxSpans of them. A span in progress starts at 00:00 of
// now's day so that its stored date is never in the past; starts are rounded
// down and ends up to 5 minutes, the step of the periods' minute fields.
[[nodiscard]] Selection select(const QByteArray& ics, const QString& filter, const QDateTime& now);
[[nodiscard]] Selection selectFile(const QString& path, const QString& filter, const QDateTime& now);
// The file's bytes (Unreadable with the reason when it cannot be read); for
// selecting again from the same file as the filter changes.
[[nodiscard]] Result<Status, QByteArray> readFile(const QString& path);

// Periods 1..n take the spans; the later ones are switched off and both
// their points take the last span's end, so that the points never go back in
// time. Without spans every period is switched off and the points are kept.
void fill(SpecialPeriods& periods, const QVector<Span>& spans);

// [rota] Filter of tiaoping.ini.
QString filter(const IniFile& ini);
void setFilter(IniFile& ini, const QString& filter);

// For messages: "yyyy-MM-dd HH:mm".
QString text(const QDateTime& t);

} // namespace rota
} // namespace velcrest
