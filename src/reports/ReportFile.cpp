/*
 * Converts report layouts and search filters to and from the archive encoding, and wraps that in
 * the Open and Save Report actions the user sees. The byte order is fixed: version, column IDs,
 * the filter's own serialisation, then the widths from version 2 on, and decode reads them in that
 * same order. decode works on copies and assigns them to the caller's objects only after the whole
 * file, trailing-bytes check included, has passed; that is how a failed load leaves the report
 * unchanged. Load and Save show their failures through the prompter.
 */
#include "reports/ReportFile.h"

#include "core/Archive.h"
#include "core/FileAccess.h"
#include "core/Prompter.h"
#include "reports/InspectionSearchFilter.h"
#include "reports/ReportColumns.h"

#include <QSaveFile>
#include <QSet>

namespace helixor::ReportFile
{

namespace
{
// A count followed by that many 32-bit integers, the shape readIntArray reads back.
void writeIntArray(ArchiveWriter &ar, const QList<int> &values)
{
    ar.writeCount(quint32(values.size()));
    for (int v : values)
        ar.writeInt32(v);
}

QList<int> readIntArray(ArchiveReader &ar)
{
    const quint32 n = ar.readCount(4);
    QList<int> values;
    // If the count could not be read, an empty list is returned and nothing is reserved.
    if (!ar.ok())
        return values;
    values.reserve(qsizetype(n));
    // Stops at the first failed read; callers must check ar.ok() to tell a cut-off array from a
    // whole one.
    for (quint32 i = 0; i < n && ar.ok(); ++i)
        values << ar.readInt32();
    return values;
}
} // namespace

QByteArray encode(const ReportLayout &layout, const InspectionSearchFilter &filter)
{
    ArchiveWriter ar;
    // The version goes first so decode can refuse an unknown file before reading anything else.
    ar.writeInt32(Version);
    writeIntArray(ar, layout.columns);
    filter.Serialize(ar);
    writeIntArray(ar, layout.widths);
    return ar.data();
}

bool decode(QByteArrayView bytes, ReportLayout &layout, InspectionSearchFilter &filter,
            QString *error)
{
    auto refuse = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    ArchiveReader ar(bytes);
    const qint32 version = ar.readInt32();
    if (!ar.ok())
        return refuse(QStringLiteral("the file is empty or cut short"));
    // Versions 1 through Version are read; only version 1 lacks widths.
    if (version < 1 || version > Version)
        return refuse(QStringLiteral("it is not a report file this version of Helixor knows "
                                     "(version %1)")
                          .arg(version));
    ReportLayout loaded = layout;
    loaded.columns = readIntArray(ar);
    if (!ar.ok())
        return refuse(QStringLiteral("the column list is damaged"));
    if (loaded.columns.isEmpty())
        return refuse(QStringLiteral("it holds no columns"));
    // Every ID must exist and appear only once; for example, columns 0,2,2 are refused at the
    // second 2.
    QSet<int> seen;
    for (int id : std::as_const(loaded.columns)) {
        if (!ReportColumns::isValidId(id))
            return refuse(QStringLiteral("it names a column that does not exist (%1)").arg(id));
        if (seen.contains(id))
            return refuse(QStringLiteral("it names a column twice (%1)").arg(id));
        seen.insert(id);
    }
    InspectionSearchFilter loadedFilter = filter;
    QString filterError;
    // The filter is read into a copy as well, and its own error text is passed on unchanged.
    if (!loadedFilter.Deserialize(ar, &filterError))
        return refuse(filterError);
    // For a version-1 file, loaded.widths keeps the caller's widths copied at the start.
    if (version > 1) {
        loaded.widths = readIntArray(ar);
        if (!ar.ok())
            return refuse(QStringLiteral("the column widths are damaged"));
        for (int w : std::as_const(loaded.widths)) {
            // Every stored width must lie in 0..MaxWidth.
            if (w < 0 || w > MaxWidth)
                return refuse(QStringLiteral("a column width is out of range (%1)").arg(w));
        }
    }
    // Leftover bytes are refused rather than ignored, and their count goes into the message.
    if (!ar.atEnd())
        return refuse(
            QStringLiteral("there are %1 unknown bytes after the report").arg(ar.remaining()));
    layout = loaded;
    filter = loadedFilter;
    return true;
}

bool Load(const QString &path, bool listHydroMode, ReportLayout &layout,
          InspectionSearchFilter &filter, Prompter &prompter)
{
    // The read is capped at MaxFileSize. A file that cannot be opened gets its own message; other
    // read problems and decode errors share the "Could not load" message.
    const FileAccess::ReadResult file = FileAccess::readRegularFile(path, MaxFileSize);
    if (file.status == FileAccess::ReadResult::Status::CannotOpen) {
        prompter.showMessage(QStringLiteral("Could not open report file '") + path + u'\'',
                             Prompter::Icon::Error);
        return false;
    }
    // why starts as the read error; decode runs only when the read succeeded and fills why if it
    // fails.
    QString why = file.error;
    if (!file.ok() || !decode(file.bytes, layout, filter, &why)) {
        prompter.showMessage(QStringLiteral("Could not load report file '") + path +
                                 QStringLiteral("': ") + why +
                                 QStringLiteral(". The report was left as it was."),
                             Prompter::Icon::Error);
        return false;
    }
    // Either mismatch only warns: the filter keeps the hydroMode it was loaded with, and true is
    // still returned.
    if (listHydroMode && !filter.hydroMode)
        prompter.showMessage(
            QStringLiteral(
                "The loaded report file has been saved from Inspection List. Please check the "
                "Hydro By, Hydro Dates, and Hydro Disposition fields. Those fields will be "
                "incorrect. This file should be loaded through Open option in Inspection "
                "List(Open From Database)."),
            Prompter::Icon::Warning);
    else if (!listHydroMode && filter.hydroMode)
        prompter.showMessage(
            QStringLiteral("The loaded report file has been saved from Hydro Test Report module. "
                           "Please check the Inspected By, Inspection Dates, and Inspection "
                           "Results fields. Those fields will be incorrect. This file should be "
                           "loaded through Open option in Hydro Test Report."),
            Prompter::Icon::Warning);
    return true;
}

bool Save(const QString &path, const ReportLayout &layout, const InspectionSearchFilter &filter,
          Prompter &prompter)
{
    // The bytes are encoded before the file is opened, and the file is committed only if every
    // byte was written; any failure gives one general message.
    QSaveFile file(path);
    const QByteArray bytes = encode(layout, filter);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() ||
        !FileAccess::commit(file)) {
        prompter.showMessage(QStringLiteral("Could not save the report."), Prompter::Icon::Error);
        return false;
    }
    return true;
}

} // namespace helixor::ReportFile
