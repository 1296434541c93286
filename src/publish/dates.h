#pragma once

// The dates of a batch's records: document k is dated start + k × step, in UTC.

#include <QDateTime>
#include <QString>
#include <optional>

namespace lw::publish {

// A start date: "2026-12-15" (00:00 UTC), "2026-12-15T08:00", "2026-12-15T08:00:30", the date-times with
// "Z" or an offset ("+03:00", "+0300", "+03"). A date-time without either is UTC. Nothing else is accepted
// (no fractions of seconds, no blank for "T", no year beyond 4 digits); nothing when the text is none of
// these or names no real date or time (2026-02-30, 24:00).
std::optional<QDateTime> parseDateStart(const QString &text);

// A step in seconds: counts with units "d", "h", "m", "s", each at most once and in that order ("1d12h",
// "90m", "1h30m15s"); every count a positive integer. Nothing for anything else, or a step that overflows.
std::optional<qint64> parseDateStep(const QString &text);

// start + index × step, UTC; invalid beyond the years 1 to 9999 (the formats write four-digit years).
QDateTime dateAt(const QDateTime &start, qint64 stepSeconds, qint64 index);

// Every date of documents 0..count-1 is valid: the caller refuses the batch otherwise.
bool datesFit(const QDateTime &start, qint64 stepSeconds, qint64 count);

// RFC 3339 in UTC ("2026-12-15T08:00:00Z"); empty for an invalid date.
QString rfc3339(const QDateTime &date);

} // namespace lw::publish
