#pragma once

#include "core/DateValue.h"
#include "database/SqlDialect.h"

#include <QDate>
#include <QString>
#include <QVariantList>

namespace helixor
{

class ArchiveReader;
class ArchiveWriter;

// A condition ready to run: SQL with '?' placeholders and their values in order.
struct BoundCondition {
    QString sql;
    QVariantList values;
};

// The inspection search as the "Inspection Record Query" dialog edits it. One
// filter lives for the whole run so the last search is remembered, and report
// files carry one. In hydro mode the date, person and result entries mean the
// hydrostatic test instead of the eddy-current inspection.
class InspectionSearchFilter
{
public:
    static constexpr qint32 ArchiveVersion = 5;
    static constexpr int AnyResult = -1;
    static constexpr int DoesNotMatter = -1;
    // Longest text a stored filter may hold (the widest column it is matched against).
    static constexpr int MaxTextLength = 255;

    // Dates start at today (bounds of the inspection date) and at the first day
    // of today's month (manufacturing date bounds).
    explicit InspectionSearchFilter(const QDate &today = QDate::currentDate());

    QString serialNumber; // LIKE pattern; empty = any
    int mfgFromEnabled = 0;
    int mfgToEnabled = 0;
    int dateFromEnabled = 0;
    int dateToEnabled = 0;
    DateValue mfgFrom;
    DateValue mfgTo;
    DateValue dateFrom;
    DateValue dateTo;
    QString inspectorName; // hydro mode: the hydro operator
    int inspectorID = 0;   // 0 = any
    QString customerName;
    int customerID = 0;
    QString manufacturer; // or "Any"
    QString shopName;
    int shopID = 0;
    // Inspection mode: -1 any, 0 not determined, 1 passed, 2 failed. Hydro mode:
    // -1 every completed hydro test, else the character code of a disposition 'A' to 'E'.
    int resultCode = AnyResult;
    bool hydroMode = false;
    QString customerTrackingNo;               // LIKE pattern; empty = any
    int eddyCurrentPerformed = DoesNotMatter; // 1 yes, 0 no
    int showDeleted = 0;

    // The condition in the original back ends' form (Access or SQL Server),
    // every value written into it as a literal with its quotes doubled. It ends
    // with " AND ": the caller appends the join conditions. description gets
    // the words the inspection list shows after "Filter: ".
    QString BuildFilter(SqlDialect dialect, int blankCalibrationRecordId,
                        QString &description) const;
    // The condition that is executed: the same test with every value bound as
    // a parameter, so nothing typed into the dialog or read from a report file
    // becomes SQL. LIKE patterns keep their % and _ wildcards and no escape
    // character; PostgreSQL matches them without regard to case, as the other
    // back ends do.
    BoundCondition boundCondition(SqlDialect dialect, int blankCalibrationRecordId) const;
    QString description() const;

    // Sets the inspection (or hydro test) date bounds of a list's date
    // shortcuts; the rest of the filter stays.
    enum class DateRange { Today, Yesterday, LastWeek, LastMonth, LastYear, All };
    void setDateRange(DateRange range, bool listHydroMode,
                      const QDate &today = QDate::currentDate());

    void Serialize(ArchiveWriter &ar) const;
    // Reads a stored filter. The filter changes only when everything read is
    // sound; otherwise it stays as it was and error says what is wrong. Items an
    // older version did not store keep their current values.
    bool Deserialize(ArchiveReader &ar, QString *error = nullptr);

    // The disposition words of the description for a hydro result code.
    static QString dispositionText(int resultCode);
    static QString inspectionResultText(int resultCode);

    friend bool operator==(const InspectionSearchFilter &,
                           const InspectionSearchFilter &) = default;

private:
    QString build(SqlDialect dialect, int blankCalibrationRecordId, bool bound,
                  QVariantList *values, QString *description) const;
    bool validate(QString *error) const;
};

} // namespace helixor
