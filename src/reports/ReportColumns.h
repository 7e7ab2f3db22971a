#pragma once

#include <QColor>
#include <QList>
#include <QLocale>
#include <QString>
#include <QVariant>

namespace helixor
{

// The columns an inspection list can show: a fixed table of 68 entries, each
// with the SQL expression selected for it (over the list query's tables and
// the aliases InspMain and InspHydro of the inspector table) and its heading.
namespace ReportColumns
{

constexpr int Count = 68;

// How a column's values are turned into text. The stored type decides, not the
// driver's: the embedded database hands dates and flags over as text and
// integers.
enum class Kind { Integer, Real, Bit, DateTime, Text };

struct Column {
    int id;
    const char *expression;
    const char *heading;
    Kind kind;
};

// IDs a column table knows.
inline bool isValidId(int id)
{
    return id >= 0 && id < Count;
}
// The column with the ID; id must be valid.
const Column &column(int id);
// Columns 29 and 30 read "C. Province" and "C. Postal Code" when the shop
// prints province and postal code instead of state and ZIP code.
QString heading(int id, bool provincePostal = false);
QString expression(int id);

// The list shown when nothing was saved: 0,2,3,7,5,1,8,4.
QList<int> defaultSelection();

// The "ReportColumns" setting: IDs in display order, decimal, separated by
// ",". IDs that are unknown, repeated or not numbers are left out; a text
// that leaves none gives the default list.
QList<int> parseSelection(const QString &text);
QString formatSelection(const QList<int> &ids);
// The "ReportColumnsWidth" setting: widths in the same order. Entries that
// are not numbers, or negative, become -1 (no stored width).
QList<int> parseWidths(const QString &text);
QString formatWidths(const QList<int> &widths);

// Widths a grid shows: at most this many pixels per column.
constexpr int MaxShownWidth = 300;

// The cell text of a value of the column (the list, the printout and both
// exports show the same). dateLocale formats the date-only columns (0, 45, 59)
// the user's way.
QString cellText(int id, const QVariant &value, const QLocale &dateLocale = QLocale());
// The text colour of a cell of the column with that (mapped) text; invalid
// when the grid's own colour is to be used.
QColor cellColour(int id, const QString &text);

} // namespace ReportColumns

} // namespace helixor
