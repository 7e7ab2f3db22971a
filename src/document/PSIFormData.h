#pragma once

#include "core/DateValue.h"

#include <QString>

#include <array>

namespace helixor
{

class ArchiveReader;
class ArchiveWriter;

// The inspection form's contents: items 1 to 104, each of one kind (text,
// integer, double, date value or time value). Items are addressed by their
// number; an accessor of the wrong kind reads a default and writes nothing.
class CPSIFormData
{
public:
    static constexpr int ItemCount = 104;
    static constexpr int CurrentVersion = 8;
    enum class Kind { Text, Int, Double, Date, Time };

    CPSIFormData(); // the fresh record (every default)

    static Kind kindOf(int item);

    // Back to the defaults of a fresh record; time and date items become now.
    void reset();

    QString text(int item) const;
    void setText(int item, const QString &value);
    int intValue(int item) const;
    void setIntValue(int item, int value);
    double doubleValue(int item) const;
    void setDoubleValue(int item, double value);
    DateValue dateValue(int item) const;
    void setDateValue(int item, const DateValue &value);
    // Time items hold seconds since 1970-01-01 UTC.
    qint64 timeValue(int item) const;
    void setTimeValue(int item, qint64 secondsSinceEpoch);

    // Not stored in the data file: the hydro tester chosen on the hydro page.
    int hydroTesterID = 0;

    void write(ArchiveWriter &ar) const;
    // Reads a record of any version 1 to 8 into this one; items of later
    // versions keep their current values. False on a format error.
    bool read(ArchiveReader &ar);

    friend bool operator==(const CPSIFormData &a, const CPSIFormData &b);

private:
    static bool valid(int item) { return item >= 1 && item <= ItemCount; }
    std::array<QString, ItemCount + 1> m_text;
    std::array<int, ItemCount + 1> m_int{};
    std::array<double, ItemCount + 1> m_double{};
    std::array<DateValue, ItemCount + 1> m_date;
    std::array<qint64, ItemCount + 1> m_time{};
};

} // namespace helixor
