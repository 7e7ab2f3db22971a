/*
 * Converts between QDateTime and a day count with a status, the form in which dates are stored. A
 * value from a date and time is range-checked by fromDays. toDateTime reverses the split of the
 * day count into a whole day and a time of day, rounding to the millisecond.
 */
#include "core/DateValue.h"

#include <cmath>

namespace helixor
{

namespace
{
// Day zero of the day count.
const QDate kEpoch(1899, 12, 30);
// Range the stored format accepts: years 100 to 9999.
constexpr double kMinDays = -657434.0;
constexpr double kMaxDays = 2958465.99999999;
} // namespace

DateValue DateValue::fromDays(double days, Status status)
{
    DateValue v;
    v.m_days = days;
    v.m_status = status;
    // Only a Valid status is checked: NaN, infinity or a day count outside the stored range turns
    // it Invalid, with the days kept.
    if (status == Status::Valid && (!std::isfinite(days) || days < kMinDays || days > kMaxDays))
        v.m_status = Status::Invalid;
    return v;
}

DateValue DateValue::fromDateTime(const QDateTime &dt)
{
    if (!dt.isValid())
        return invalid();
    const qint64 dayNumber = kEpoch.daysTo(dt.date());
    const double fraction = dt.time().msecsSinceStartOfDay() / 86400000.0;
    // Before the epoch the fraction is stored with the day's sign.
    const double days =
        dayNumber >= 0 ? double(dayNumber) + fraction : double(dayNumber) - fraction;
    return fromDays(days);
}

DateValue DateValue::fromDate(const QDate &d)
{
    return d.isValid() ? fromDateTime(QDateTime(d, QTime(0, 0))) : invalid();
}

DateValue DateValue::null()
{
    DateValue v;
    v.m_status = Status::Null;
    return v;
}

DateValue DateValue::invalid()
{
    DateValue v;
    v.m_status = Status::Invalid;
    return v;
}

DateValue DateValue::currentDateTime()
{
    return fromDateTime(QDateTime::currentDateTime());
}

QDateTime DateValue::toDateTime() const
{
    if (!isValid())
        return {};
    // trunc goes toward zero and fabs takes the size, so -2.75 splits into day -2 and fraction
    // 0.75, which is 18:00.
    double whole = std::trunc(m_days);
    double fraction = std::fabs(m_days - whole);
    // Round to the millisecond so that 0.5 days stays exactly noon.
    qint64 ms = qint64(std::llround(fraction * 86400000.0));
    // A fraction that rounds to a full day carries over: 0.9999999999 rounds to 86400000 ms and
    // becomes the next day at 00:00, and on the negative side the carry moves one more day away
    // from zero.
    if (ms >= 86400000) {
        ms -= 86400000;
        whole += m_days >= 0 ? 1 : -1;
    }
    const QDate d = kEpoch.addDays(qint64(whole));
    return QDateTime(d, QTime::fromMSecsSinceStartOfDay(int(ms)));
}

QDate DateValue::date() const
{
    return toDateTime().date();
}

DateValue DateValue::datePart() const
{
    if (!isValid())
        return *this;
    // Rebuilding from the calendar date gives midnight of the same day, whichever side of the
    // epoch it lies on.
    return fromDate(date());
}

} // namespace helixor
