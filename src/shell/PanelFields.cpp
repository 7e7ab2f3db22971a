/*
 * Converts between the document's fields and the information panel's text values. panelValuesFrom
 * splits each stored date into month and year text. It fills the read-only result, alloy and
 * inspection-date texts, and checks the eddy-current box only when that date is valid.
 * storePanelValues goes the other way: it trims the texts and rebuilds each date as the first of
 * its month. The read-only texts and the tracking number are not written back.
 */
#include "shell/PanelFields.h"

#include "document/DocumentFields.h"

#include <QLocale>

namespace helixor
{

namespace
{

// An invalid date leaves both boxes empty. 15 March 2019 gives "3" and "2019".
void split(const DateValue &date, QString &month, QString &year)
{
    const QDate d = date.isValid() ? date.date() : QDate();
    month = d.isValid() ? QString::number(d.month()) : QString();
    year = d.isValid() ? QString::number(d.year()) : QString();
}

// Both boxes must parse as integers after trimming. Blank boxes therefore store an invalid date,
// not a null one. "3" and " 2019 " give 1 March 2019. Year 0 is rejected because QDate has no year
// 0.
DateValue join(const QString &month, const QString &year)
{
    bool okMonth = false;
    bool okYear = false;
    const int m = month.trimmed().toInt(&okMonth);
    const int y = year.trimmed().toInt(&okYear);
    if (!okMonth || !okYear || m < 1 || m > 12)
        return DateValue::invalid();
    const QDate d(y, m, 1);
    return d.isValid() ? DateValue::fromDate(d) : DateValue::invalid();
}

// The alloy class as the panel shows it.
QString panelAlloyText(int alloyClass)
{
    // Classes 1 and 3 share the same text. Any value outside 1 to 4 shows Unknown.
    switch (alloyClass) {
    case 1:
    case 3:
        return QStringLiteral("6061");
    case 2:
        return QStringLiteral("6351");
    case 4:
        return QStringLiteral("Steel");
    default:
        return QStringLiteral("Unknown");
    }
}

} // namespace

QString inspectionResultText(int inspectionStatus)
{
    // 0 and any other value besides 1 and 2 read as not determined.
    switch (inspectionStatus) {
    case 1:
        return QStringLiteral("Passed");
    case 2:
        return QStringLiteral("Failed");
    default:
        return QStringLiteral("Not determined");
    }
}

InspectionPanelValues panelValuesFrom(const DocumentFields &f,
                                      const QString &customerTrackingNumber)
{
    InspectionPanelValues v;
    v.customer = f.customerName;
    v.serialNumber = f.serialNumber;
    v.specification = f.specification;
    v.inspector = f.inspectorName;
    split(f.originalManufacturingDate, v.manufacturingMonth, v.manufacturingYear);
    split(f.lastHydroDate, v.lastHydroMonth, v.lastHydroYear);
    // A null or invalid date leaves the box clear, so storing back writes a null date.
    v.lastEddyCurrentChecked = f.lastEddyCurrentDate.isValid();
    split(f.lastEddyCurrentDate, v.lastEddyCurrentMonth, v.lastEddyCurrentYear);
    v.manufacturer = f.manufacturer;
    v.customerTrackingNumber = customerTrackingNumber;
    v.inspectionResults = inspectionResultText(f.inspectionStatus);
    v.alloy = panelAlloyText(f.alloyClass);
    // The C locale keeps English month abbreviations on any system. With AP, hh is the 12-hour
    // hour, so 14:30 on 5 March 2019 shows "05/Mar/2019, 02:30PM".
    const QDateTime when = f.inspectionDate.isValid() ? f.inspectionDate.toDateTime() : QDateTime();
    // "%d/%b/%Y, %I:%M%p"
    v.inspectionDate = when.isValid() ? QLocale::c().toString(when, QStringLiteral("dd/MMM/yyyy, "
                                                                                   "hh:mmAP"))
                                      : QString();
    return v;
}

void storePanelValues(const InspectionPanelValues &v, DocumentFields &f)
{
    f.customerName = v.customer.trimmed();
    // "ab12" is stored as "AB12".
    f.serialNumber = v.serialNumber.trimmed().toUpper();
    f.specification = v.specification.trimmed();
    f.inspectorName = v.inspector.trimmed();
    f.manufacturer = v.manufacturer.trimmed();
    f.originalManufacturingDate = join(v.manufacturingMonth, v.manufacturingYear);
    f.lastHydroDate = join(v.lastHydroMonth, v.lastHydroYear);
    // A clear box stores null, which is kept apart from the invalid value join returns for
    // unparsable text.
    f.lastEddyCurrentDate = v.lastEddyCurrentChecked
                                ? join(v.lastEddyCurrentMonth, v.lastEddyCurrentYear)
                                : DateValue::null();
}

} // namespace helixor
