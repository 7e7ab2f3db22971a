/*
 * Builds the coming-due report from the inspection history. ComingDueRecordset reads every
 * inspection row that is not deleted, joined to its customer and hydro record, in ID order.
 * ReadComingDue folds those rows into one DueCylinder per trimmed serial number, keeping the
 * latest hydro and eddy-current dates seen on any of that cylinder's rows. It then derives next
 * dates from the retest intervals of each cylinder's specification and keeps only cylinders with a
 * next date inside the window, sorted by customer, first due date and serial number.
 * ComingDueTexts turns each kept cylinder into the cells of the export and the command line.
 */
#include "reports/ComingDue.h"

#include "database/HelixorODBCDatabase.h"
#include "database/Recordset.h"

#include <QHash>

#include <algorithm>

namespace helixor
{

namespace
{

// Every inspection that is not deleted, with what its cylinder's due dates need.
class ComingDueRecordset : public CRecordset
{
public:
    // Each enumerator indexes the column at the same position in the list given to CRecordset
    // below, so a new column must be added at the same place in both.
    enum Column {
        ID,
        SerialNumber,
        Manufacturer,
        Specification,
        InspectionDate,
        LastHydroDate,
        LastHXDate,
        CalibrationRecordID,
        HydroRecordID,
        Customer,
        HydroTestDate
    };

    // The LEFT JOINs keep an inspection that has no customer or no hydro record; the Customer and
    // HydroTestDate columns then have no value for that row.
    explicit ComingDueRecordset(CHelixorODBCDatabase &db)
        : CRecordset(db,
                     QStringLiteral("(InspectionRecords LEFT JOIN Customers ON "
                                    "InspectionRecords.CustomerID = Customers.ID) "
                                    "LEFT JOIN HydroRecords ON "
                                    "InspectionRecords.HydroRecordID = HydroRecords.ID"),
                     {{"InspectionRecords.ID", ColumnType::Int},
                      {"InspectionRecords.SerialNumber", ColumnType::Text, 255},
                      {"InspectionRecords.Manufacturer", ColumnType::Text, 255},
                      {"InspectionRecords.DOTSpecExempt", ColumnType::Text, 50},
                      {"InspectionRecords.InspectionDate", ColumnType::DateTime},
                      {"InspectionRecords.LastHydroDate", ColumnType::DateTime},
                      {"InspectionRecords.LastHXDate", ColumnType::DateTime},
                      {"InspectionRecords.CalibrationRecordID", ColumnType::Int},
                      {"InspectionRecords.HydroRecordID", ColumnType::Int},
                      {"Customers.Name", ColumnType::Text, 255},
                      {"HydroRecords.TestDate", ColumnType::DateTime}})
    {
    }

    bool OpenAll()
    {
        // Ordering by ID is what the same-day rule in ReadComingDue relies on.
        return OpenWhere(QStringLiteral("InspectionRecords.IsDeleted = 0"), {},
                         QStringLiteral("InspectionRecords.ID"));
    }
};

// An eddy-current date entered as 1 January 1970 means "never".
bool isEnteredDate(const QDate &d)
{
    return d.isValid() && d != QDate(1970, 1, 1);
}

// Replaces kept only with a later valid date, so an invalid d is ignored and any valid d fills an
// invalid kept; e.g. kept 2019-05-01 and d 2021-03-10 gives 2021-03-10, after which d 2020-01-01
// leaves it unchanged.
void keepLatest(QDate &kept, const QDate &d)
{
    if (d.isValid() && (!kept.isValid() || d > kept))
        kept = d;
}

// An unknown last date or an interval of 0 or less gives an invalid date, which inWindow treats as
// not due; e.g. last 2020-06-15 with 60 months gives 2025-06-15.
QDate nextDate(const QDate &last, int months)
{
    return last.isValid() && months > 0 ? last.addMonths(months) : QDate();
}

// Invalid dates become an empty cell.
QString isoDate(const QDate &d)
{
    return d.isValid() ? d.toString(Qt::ISODate) : QString();
}

} // namespace

// Takes the hydro date when it is due, then the eddy-current date when that is due and earlier or
// nothing was taken; with neither flag set the result is invalid. E.g. hydro due 2024-08-01 and
// eddy current due 2024-07-15 gives 2024-07-15.
QDate DueCylinder::firstDue() const
{
    QDate first;
    if (hydroDue)
        first = nextHydro;
    if (eddyCurrentDue && (!first.isValid() || nextEddyCurrent < first))
        first = nextEddyCurrent;
    return first;
}

std::optional<QList<DueCylinder>> ReadComingDue(CHelixorODBCDatabase &db,
                                                const RetestIntervals &intervals,
                                                const ComingDueWindow &window, QString *error,
                                                const std::atomic<bool> *cancelled)
{
    using R = ComingDueRecordset;
    R rs(db);
    if (!rs.OpenAll()) {
        if (error)
            *error = rs.lastError();
        return std::nullopt;
    }
    // Rows linked to these record IDs add no hydro test date and no calibration, the same as rows
    // whose ID is 0 or less.
    const int blankCalibration = db.blankCalibrationRecordId();
    const int blankHydro = db.blankHydroRecordId();
    // Keyed by trimmed serial number, so all inspections of one cylinder merge; the first lookup
    // of a serial creates a default entry whose latestInspectionId is 0.
    QHash<QString, DueCylinder> cylinders;
    while (!rs.IsEOF()) {
        // Checked once per row; a cancelled read returns nothing and leaves error untouched.
        if (cancelled && cancelled->load())
            return std::nullopt;
        const QString serial = rs.text(R::SerialNumber).trimmed();
        // A row with a blank serial number cannot be matched to a cylinder and adds nothing.
        if (!serial.isEmpty()) {
            DueCylinder &c = cylinders[serial];
            const QDate inspected = rs.dateTime(R::InspectionDate).date();
            const qint64 id = rs.value(R::ID).toLongLong();
            // Rows come by ID, so a later row of the same day is the later inspection.
            if (c.latestInspectionId == 0 || inspected >= c.latestInspection) {
                // An ID of 0 marks a new entry, so its first row always fills the descriptive
                // fields; after that they follow the latest row by date.
                c.latestInspectionId = id;
                c.latestInspection = inspected;
                c.serialNumber = serial;
                c.customer = rs.text(R::Customer);
                c.manufacturer = rs.text(R::Manufacturer);
                c.specification = rs.text(R::Specification).trimmed();
            }
            // Every row of the cylinder feeds the dates, not only the latest, so an older
            // inspection can still supply the newest hydro date.
            keepLatest(c.lastHydro, rs.dateTime(R::LastHydroDate).date());
            const int hydroRecord = rs.intValue(R::HydroRecordID);
            if (hydroRecord > 0 && hydroRecord != blankHydro)
                keepLatest(c.lastHydro, rs.dateTime(R::HydroTestDate).date());
            const int calibration = rs.intValue(R::CalibrationRecordID);
            // An inspection with a real calibration record counts as an eddy-current inspection on
            // its own inspection date.
            if (calibration > 0 && calibration != blankCalibration)
                keepLatest(c.lastEddyCurrent, inspected);
            const QDate entered = rs.dateTime(R::LastHXDate).date();
            if (isEnteredDate(entered))
                keepLatest(c.lastEddyCurrent, entered);
        }
        rs.MoveNext();
    }

    // Both ends are inclusive; e.g. today 2024-05-01 with 60 days accepts dates from 2024-05-01
    // through 2024-06-30.
    const auto inWindow = [&](const QDate &d) {
        return d.isValid() && d >= window.today && d <= window.last();
    };
    QList<DueCylinder> due;
    for (DueCylinder &c : cylinders) {
        // The interval follows the latest inspection's specification and applies to the cylinder's
        // whole history.
        const RetestInterval interval = intervals.forSpecification(c.specification);
        c.nextHydro = nextDate(c.lastHydro, interval.hydroMonths);
        c.nextEddyCurrent = nextDate(c.lastEddyCurrent, interval.eddyCurrentMonths);
        c.hydroDue = inWindow(c.nextHydro);
        c.eddyCurrentDue = inWindow(c.nextEddyCurrent);
        if (c.hydroDue || c.eddyCurrentDue)
            due << c;
    }
    // Customer names compare ignoring case; ties fall to the first due date, then to the serial
    // number, and serials are unique hash keys, so no two cylinders compare equal.
    std::sort(due.begin(), due.end(), [](const DueCylinder &a, const DueCylinder &b) {
        const int byCustomer = a.customer.compare(b.customer, Qt::CaseInsensitive);
        if (byCustomer != 0)
            return byCustomer < 0;
        if (a.firstDue() != b.firstDue())
            return a.firstDue() < b.firstDue();
        return a.serialNumber < b.serialNumber;
    });
    return due;
}

namespace ComingDueTexts
{

QStringList headings()
{
    return {QStringLiteral("Customer"),
            QStringLiteral("Serial Number"),
            QStringLiteral("Manufacturer"),
            QStringLiteral("Specification"),
            QStringLiteral("Last Hydro"),
            QStringLiteral("Next Hydro"),
            QStringLiteral("Last Eddy Current"),
            QStringLiteral("Next Eddy Current"),
            QStringLiteral("Due")};
}

// The Due cell names each due test, e.g. "Hydro, Eddy Current" when both are due; the cell order
// matches headings().
QStringList cells(const DueCylinder &c)
{
    QStringList due;
    if (c.hydroDue)
        due << QStringLiteral("Hydro");
    if (c.eddyCurrentDue)
        due << QStringLiteral("Eddy Current");
    return {c.customer,
            c.serialNumber,
            c.manufacturer,
            c.specification,
            isoDate(c.lastHydro),
            isoDate(c.nextHydro),
            isoDate(c.lastEddyCurrent),
            isoDate(c.nextEddyCurrent),
            due.join(QStringLiteral(", "))};
}

} // namespace ComingDueTexts

} // namespace helixor
