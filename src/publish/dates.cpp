#include "publish/dates.h"

#include <QRegularExpression>

#include <array>

using namespace Qt::StringLiterals;

namespace lw::publish {

namespace {

// Seconds since the epoch of 0001-01-01T00:00:00Z and 9999-12-31T23:59:59Z.
constexpr qint64 FirstSecond = -62'135'596'800;
constexpr qint64 LastSecond = 253'402'300'799;

} // namespace

std::optional<QDateTime> parseDateStart(const QString &text)
{
    static const QRegularExpression form(
        u"^([0-9]{4})-([0-9]{2})-([0-9]{2})"
        u"(?:T([0-9]{2}):([0-9]{2})(?::([0-9]{2}))?(?:(Z)|([+-])([0-9]{2})(?::?([0-9]{2}))?)?)?$"_s);
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const auto number = [&match](int group) { return match.captured(group).toInt(); };
    const QDate date(number(1), number(2), number(3));
    const QTime time(number(4), number(5), number(6));
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    qint64 offset = 0;
    if (match.hasCaptured(8)) {
        const int hours = number(9);
        const int minutes = number(10);
        if (hours > 23 || minutes > 59)
            return std::nullopt;
        offset = (hours * 3600 + minutes * 60) * (match.captured(8) == u"-"_s ? -1 : 1);
    }
    const QDateTime utc = QDateTime(date, time, Qt::UTC).addSecs(-offset);
    if (!utc.isValid() || utc.toSecsSinceEpoch() < FirstSecond || utc.toSecsSinceEpoch() > LastSecond)
        return std::nullopt;
    return utc;
}

std::optional<qint64> parseDateStep(const QString &text)
{
    static const QRegularExpression form(u"^(?:([0-9]+)d)?(?:([0-9]+)h)?(?:([0-9]+)m)?(?:([0-9]+)s)?$"_s);
    const QRegularExpressionMatch match = form.match(text);
    if (text.isEmpty() || !match.hasMatch())
        return std::nullopt;
    constexpr std::array<qint64, 4> unitSeconds = { 86'400, 3'600, 60, 1 };
    qint64 total = 0;
    for (int unit = 0; unit < 4; ++unit) {
        if (!match.hasCaptured(unit + 1))
            continue;
        bool ok = false;
        const qint64 count = match.captured(unit + 1).toLongLong(&ok);
        qint64 seconds = 0;
        if (!ok || count <= 0 || __builtin_mul_overflow(count, unitSeconds[size_t(unit)], &seconds)
            || __builtin_add_overflow(total, seconds, &total))
            return std::nullopt;
    }
    return total;
}

QDateTime dateAt(const QDateTime &start, qint64 stepSeconds, qint64 index)
{
    qint64 offset = 0;
    qint64 second = 0;
    if (!start.isValid() || __builtin_mul_overflow(index, stepSeconds, &offset)
        || __builtin_add_overflow(start.toSecsSinceEpoch(), offset, &second) || second < FirstSecond
        || second > LastSecond)
        return {};
    return QDateTime::fromSecsSinceEpoch(second, Qt::UTC);
}

bool datesFit(const QDateTime &start, qint64 stepSeconds, qint64 count)
{
    // The step is positive, so the first and the last date bound all others.
    return count <= 0 || (dateAt(start, stepSeconds, 0).isValid() && dateAt(start, stepSeconds, count - 1).isValid());
}

QString rfc3339(const QDateTime &date)
{
    return date.isValid() ? date.toUTC().toString(u"yyyy-MM-dd'T'HH:mm:ss"_s) + u'Z' : QString();
}

} // namespace lw::publish
