#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

namespace helixor
{

class InspectionSearchFilter;
class Prompter;

// What an inspection list shows: the column IDs in display order and their
// widths in pixels (same order; -1 or missing: no stored width).
struct ReportLayout {
    QList<int> columns;
    QList<int> widths;

    friend bool operator==(const ReportLayout &, const ReportLayout &) = default;
};

// Report files (".hxr"): an inspection list's columns, widths and search
// filter, in the archive encoding of the data files.
namespace ReportFile
{

constexpr qint32 Version = 2;
// A report file is a few hundred bytes; anything far larger is not one.
constexpr qint64 MaxFileSize = 1 << 20;
// Widths a report file may hold (pixels).
constexpr int MaxWidth = 100000;

QByteArray encode(const ReportLayout &layout, const InspectionSearchFilter &filter);
// Reads a whole report file. On success layout and filter are replaced (a
// version-1 file has no widths: the layout keeps its widths); on failure
// nothing changes and error says what is wrong with the file.
bool decode(QByteArrayView bytes, ReportLayout &layout, InspectionSearchFilter &filter,
            QString *error = nullptr);

// "Open Report": loads the file into layout and filter, or tells the user why
// not and changes nothing. A file saved from the other kind of list is used as
// loaded after a warning.
bool Load(const QString &path, bool listHydroMode, ReportLayout &layout,
          InspectionSearchFilter &filter, Prompter &prompter);
// "Save Report": writes a temporary file next to path and renames it over
// path, so a failed save leaves an earlier file whole.
bool Save(const QString &path, const ReportLayout &layout, const InspectionSearchFilter &filter,
          Prompter &prompter);

} // namespace ReportFile

} // namespace helixor
