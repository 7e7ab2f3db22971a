#pragma once

#include <QDate>
#include <QDateTime>

namespace helixor
{

// A date and time kept as days since 1899-12-30 (fraction = time of day) with a
// status, the form in which data files and database rows store dates.
// For days before the epoch the fraction still counts forward from midnight:
// -1.25 is 1899-12-29 06:00, as in the stored format.
class DateValue
{
public:
    enum class Status { Valid = 0, Invalid = 1, Null = 2 };

    DateValue() = default; // valid, 1899-12-30 00:00
    static DateValue fromDays(double days, Status status = Status::Valid);
    static DateValue fromDateTime(const QDateTime &dt); // local wall time, no zone conversion
    static DateValue fromDate(const QDate &d);
    static DateValue null();
    static DateValue invalid();
    static DateValue currentDateTime();

    double days() const { return m_days; }
    Status status() const { return m_status; }
    bool isValid() const { return m_status == Status::Valid; }
    bool isNull() const { return m_status == Status::Null; }

    // Empty/invalid QDateTime when the value is not valid or out of range.
    QDateTime toDateTime() const;
    QDate date() const;
    DateValue datePart() const; // time of day dropped

    friend bool operator==(const DateValue &a, const DateValue &b)
    {
        return a.m_status == b.m_status && (a.m_status != Status::Valid || a.m_days == b.m_days);
    }

private:
    double m_days = 0.0;
    Status m_status = Status::Valid;
};

// A duration in days with a status, as stored alongside dates.
class TimeSpan
{
public:
    enum class Status { Valid = 0, Invalid = 1, Null = 2 };

    TimeSpan() = default;
    static TimeSpan fromDays(double days, Status status = Status::Valid)
    {
        TimeSpan t;
        t.m_days = days;
        t.m_status = status;
        return t;
    }
    static TimeSpan fromSeconds(double s) { return fromDays(s / 86400.0); }

    double days() const { return m_days; }
    double totalSeconds() const { return m_days * 86400.0; }
    Status status() const { return m_status; }
    bool isValid() const { return m_status == Status::Valid; }

    friend bool operator==(const TimeSpan &a, const TimeSpan &b)
    {
        return a.m_status == b.m_status && a.m_days == b.m_days;
    }

private:
    double m_days = 0.0;
    Status m_status = Status::Valid;
};

} // namespace helixor
