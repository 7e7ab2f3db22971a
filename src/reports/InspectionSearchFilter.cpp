/*
 * Turns the inspection search filter into SQL conditions and a readable description, sets its date
 * shortcuts, and stores and restores it in an archive. The private build walks the filter's
 * entries once and serves three callers: boundCondition gets '?' placeholders with their values
 * appended in the same order, BuildFilter gets literals with quotes doubled, and description keeps
 * only the words. Deserialize reads into a copy and takes it over only after validate accepts the
 * whole filter. Serialize and Deserialize must therefore keep the same field order and the same
 * version gates.
 */
#include "reports/InspectionSearchFilter.h"

#include "core/Archive.h"

#include <QDateTime>
#include <QStringList>

#include <cmath>

namespace helixor
{

namespace
{
const QString kAnd = QStringLiteral(" AND ");
const QString kDescriptionSeparator = QStringLiteral(" and ");

// The same MM/dd/yyyy text serves both the literal SQL dates and the description's words.
QString sqlDateText(const QDate &d)
{
    return d.toString(QStringLiteral("MM/dd/yyyy"));
}

// Dates a picker can hold: the range of the stored date values.
constexpr double kFirstDay = -657434.0; // 0100-01-01
constexpr double kLastDay = 2958465.0;  // 9999-12-31

// days() must be finite and fall in [kFirstDay, kLastDay + 1). Any time of day on the last day
// therefore passes, while NaN or a day outside the range fails.
bool soundDate(const DateValue &d)
{
    return d.isValid() && std::isfinite(d.days()) && d.days() >= kFirstDay &&
           d.days() < kLastDay + 1.0;
}

// The switches are stored as int, and validate refuses any value other than 0 or 1.
bool isFlag(int v)
{
    return v == 0 || v == 1;
}
} // namespace

// Only the date values are set here. Every Enabled switch stays 0, so a fresh filter adds no date
// condition until one is switched on.
InspectionSearchFilter::InspectionSearchFilter(const QDate &today)
{
    const QDate firstOfMonth(today.year(), today.month(), 1);
    mfgFrom = DateValue::fromDate(firstOfMonth);
    mfgTo = DateValue::fromDate(firstOfMonth);
    dateFrom = DateValue::fromDate(today);
    dateTo = DateValue::fromDate(today);
}

// resultCode is a character code, so 'B' arrives as 66. Any code outside 'A' to 'E' gives
// "Unknown".
QString InspectionSearchFilter::dispositionText(int resultCode)
{
    switch (resultCode) {
    case 'A':
        return QStringLiteral("Pass");
    case 'B':
        return QStringLiteral("B - Fail, Permanent Expansion Exceeds");
    case 'C':
        return QStringLiteral("C - Fail, Excessive Elastic Expansion");
    case 'D':
        return QStringLiteral("D - Fail, Visible Defects");
    case 'E':
        return QStringLiteral("E - Fail, Equipment Failure");
    }
    return QStringLiteral("Unknown");
}

QString InspectionSearchFilter::inspectionResultText(int resultCode)
{
    switch (resultCode) {
    case 0:
        return QStringLiteral("Not Determined");
    case 1:
        return QStringLiteral("Passed");
    case 2:
        return QStringLiteral("Failed");
    }
    return QStringLiteral("Unknown");
}

// bound picks placeholders or literals. values is written only when bound and must then be
// non-null, while description may be null. Every condition ends with kAnd, so the result is either
// empty or ends with " AND ".
QString InspectionSearchFilter::build(SqlDialect dialect, int blankCalibrationRecordId, bool bound,
                                      QVariantList *values, QString *description) const
{
    QString sql;
    QStringList items;

    // In bound form the value is appended and "?" returned. Because each call happens as its piece
    // of SQL is added, values stay in placeholder order. In literal form O'Brien becomes
    // 'O''Brien'.
    auto text = [&](const QString &v) -> QString {
        if (bound) {
            values->append(v);
            return QStringLiteral("?");
        }
        return u'\'' + QString(v).replace(u'\'', QStringLiteral("''")) + u'\'';
    };
    auto number = [&](int v) -> QString {
        if (bound) {
            values->append(v);
            return QStringLiteral("?");
        }
        return QString::number(v);
    };
    // Bound dates go over as the QDateTime at the start of the day. Literal dates are #MM/dd/yyyy#
    // for Access and quoted text for the other dialects.
    auto date = [&](const QDate &d) -> QString {
        if (bound) {
            values->append(d.startOfDay());
            return QStringLiteral("?");
        }
        return dialect == SqlDialect::Access ? u'#' + sqlDateText(d) + u'#'
                                             : u'\'' + sqlDateText(d) + u'\'';
    };
    // Either branch calls text(pattern) exactly once, so each LIKE adds one placeholder.
    auto like = [&](const QString &column, const QString &pattern) {
        // PostgreSQL's LIKE is case-sensitive and takes a backslash as escape;
        // the shops' other back ends do neither. Both sides in lower case is
        // how PostgreSQL ignores case in a LIKE anyway, and this form can be
        // answered from an index on lower(column), which ILIKE never is.
        if (bound && dialect == SqlDialect::PostgreSQL)
            sql += QStringLiteral("lower(") + column + QStringLiteral(") LIKE lower(") +
                   text(pattern) + QStringLiteral(") ESCAPE ''") + kAnd;
        else
            sql += column + QStringLiteral(" LIKE ") + text(pattern) + kAnd;
    };
    // Upper bounds take the day after the picked one so that the whole picked
    // day is in. The executed form stops just before that next day, so that
    // nothing stamped at its first moment slips in.
    const QString upTo = bound ? QStringLiteral(" < ") : QStringLiteral(" <= ");

    // The entry is trimmed first, so a serial of only spaces adds no condition. The description
    // shows the trimmed pattern.
    const QString serial = serialNumber.trimmed();
    if (!serial.isEmpty()) {
        like(QStringLiteral("InspectionRecords.SerialNumber"), serial);
        items << QStringLiteral("Serial# = ") + serial;
    }
    const QString tracking = customerTrackingNo.trimmed();
    if (!tracking.isEmpty()) {
        like(QStringLiteral("InspectionRecords.CustomerTrackingNo"), tracking);
        items << QStringLiteral("Cust.Tracking # = ") + tracking;
    }
    const QString maker = manufacturer.trimmed();
    // The comparison with "Any" is exact and case-sensitive; any other spelling is matched as a
    // manufacturer name.
    if (!maker.isEmpty() && maker != QLatin1String("Any")) {
        sql += QStringLiteral("InspectionRecords.Manufacturer = ") + text(maker) + kAnd;
        items << QStringLiteral("Manufacturer = ") + maker;
    }
    // hydroMode decides which table's date column the date bounds test; the manufacturing bounds
    // are unaffected.
    const QString dateColumn = hydroMode ? QStringLiteral("HydroRecords.TestDate")
                                         : QStringLiteral("InspectionRecords.InspectionDate");
    const QString dateWords =
        hydroMode ? QStringLiteral("Hydro Test Date") : QStringLiteral("Inspection Date");
    if (dateFromEnabled && dateFrom.isValid()) {
        const QDate d = dateFrom.date();
        sql += dateColumn + QStringLiteral(" >= ") + date(d) + kAnd;
        items << dateWords + QStringLiteral(" >= '") + sqlDateText(d) + u'\'';
    }
    // Suppose day D is picked as the upper bound. The bound form gives "< ?" with the start of D+1
    // bound, so everything stamped on D is in. The literal form compares "<=" against D+1.
    if (dateToEnabled && dateTo.isValid()) {
        const QDate d = dateTo.date().addDays(1);
        sql += dateColumn + upTo + date(d) + kAnd;
        items << dateWords + QStringLiteral(" <= '") + sqlDateText(d) + u'\'';
    }
    if (mfgFromEnabled && mfgFrom.isValid()) {
        const QDate d = mfgFrom.date();
        sql += QStringLiteral("InspectionRecords.MfgDate >= ") + date(d) + kAnd;
        items << QStringLiteral("Mfg. Date >= ") + sqlDateText(d);
    }
    if (mfgToEnabled && mfgTo.isValid()) {
        const QDate d = mfgTo.date().addDays(1);
        sql += QStringLiteral("InspectionRecords.MfgDate") + upTo + date(d) + kAnd;
        items << QStringLiteral("Mfg. Date <= ") + sqlDateText(d);
    }
    // A customerID of 0 means any customer. The description shows customerName, not the number.
    if (customerID != 0) {
        sql += QStringLiteral("InspectionRecords.CustomerID = ") + number(customerID) + kAnd;
        items << QStringLiteral("Customer = ") + customerName;
    }
    // With blankCalibrationRecordId 7, a choice of 1 gives "CalibrationRecordID <> ?" with 7
    // bound, and 0 gives "= ?". DoesNotMatter (-1) adds nothing.
    if (eddyCurrentPerformed == 1) {
        sql += QStringLiteral("InspectionRecords.CalibrationRecordID <> ") +
               number(blankCalibrationRecordId) + kAnd;
        items << QStringLiteral("Eddy Current Test Performed = Yes");
    } else if (eddyCurrentPerformed == 0) {
        sql += QStringLiteral("InspectionRecords.CalibrationRecordID = ") +
               number(blankCalibrationRecordId) + kAnd;
        items << QStringLiteral("Eddy Current Test Performed = No");
    }
    // In hydro mode a negative code requires any non-empty disposition; that condition is a fixed
    // literal with nothing bound. Otherwise the code becomes a one-letter string, so 67 is matched
    // as "C".
    if (hydroMode) {
        if (resultCode < 0) {
            sql += QStringLiteral("HydroRecords.DispositionCode <> ''") + kAnd;
            items << QStringLiteral("Hydro Testing Completed");
        } else {
            const QString letter{QChar(char16_t(resultCode))};
            sql += QStringLiteral("HydroRecords.DispositionCode = ") + text(letter) + kAnd;
            items << QStringLiteral("Hydro Disposition = '") + dispositionText(resultCode) + u'\'';
        }
    } else if (resultCode >= 0) {
        sql += QStringLiteral("InspectionRecords.InspectionResult = ") + number(resultCode) + kAnd;
        items << QStringLiteral("Inspection Result = ") + inspectionResultText(resultCode);
    }
    if (inspectorID != 0) {
        if (hydroMode) {
            sql += QStringLiteral("HydroRecords.TestedByID = ") + number(inspectorID) + kAnd;
            items << QStringLiteral("Hydro By = '") + inspectorName + u'\'';
        } else {
            sql +=
                QStringLiteral("InspectionRecords.InspectedByID = ") + number(inspectorID) + kAnd;
            items << QStringLiteral("Inspected By = '") + inspectorName + u'\'';
        }
    }
    if (shopID != 0) {
        sql += QStringLiteral("InspectionRecords.ShopID = ") + number(shopID) + kAnd;
        items << QStringLiteral("Shop = ") + shopName;
    }
    // showDeleted 0 hides deleted records. Any other value adds no condition, only the words of
    // the description.
    if (showDeleted == 0)
        sql += QStringLiteral("InspectionRecords.IsDeleted = 0") + kAnd;
    else
        items << QStringLiteral("Show Deleted Records");

    // The description joins the items with " and ", in the order the conditions were tested.
    if (description)
        *description = items.join(kDescriptionSeparator);
    return sql;
}

QString InspectionSearchFilter::BuildFilter(SqlDialect dialect, int blankCalibrationRecordId,
                                            QString &description) const
{
    // The literal form binds nothing, so no values list is passed.
    return build(dialect, blankCalibrationRecordId, false, nullptr, &description);
}

BoundCondition InspectionSearchFilter::boundCondition(SqlDialect dialect,
                                                      int blankCalibrationRecordId) const
{
    BoundCondition c;
    // The placeholder values land in c.values in the order the '?' marks appear in c.sql.
    c.sql = build(dialect, blankCalibrationRecordId, true, &c.values, nullptr);
    return c;
}

QString InspectionSearchFilter::description() const
{
    QString d;
    // The dialect and blank calibration ID shape only the SQL, which is thrown away here; none of
    // the description's words depend on them.
    build(SqlDialect::SQLite, 0, false, nullptr, &d);
    return d;
}

// hydroMode is set before anything else, so build later tests the date column of the list this
// range came from.
void InspectionSearchFilter::setDateRange(DateRange range, bool listHydroMode, const QDate &today)
{
    hydroMode = listHydroMode;
    const QTime lastSecond(23, 59, 59);
    switch (range) {
    case DateRange::Today:
    // Today and Yesterday span 00:00 to 23:59:59 of the day. build reads only .date(), so the
    // upper bound still becomes the start of the next day.
    case DateRange::Yesterday: {
        const QDate day = range == DateRange::Today ? today : today.addDays(-1);
        dateFrom = DateValue::fromDateTime(QDateTime(day, QTime(0, 0)));
        dateTo = DateValue::fromDateTime(QDateTime(day, lastSecond));
        dateFromEnabled = 1;
        dateToEnabled = 1;
        return;
    }
    case DateRange::LastWeek:
    case DateRange::LastMonth:
    case DateRange::LastYear: {
        // LastMonth, for example, bounds the list from today minus 30 days, with no upper bound.
        // dateTo keeps its value but is switched off.
        const int days = range == DateRange::LastWeek    ? 7
                         : range == DateRange::LastMonth ? 30
                                                         : 365;
        dateFrom = DateValue::fromDate(today.addDays(-days));
        dateFromEnabled = 1;
        dateToEnabled = 0;
        return;
    }
    // All switches both bounds off and keeps the dates. A range not handled here returns with only
    // hydroMode changed.
    case DateRange::All:
        dateFromEnabled = 0;
        dateToEnabled = 0;
        return;
    }
}

// The version goes first. The field order below is exactly what Deserialize reads back, and
// hydroMode is stored as a single byte.
void InspectionSearchFilter::Serialize(ArchiveWriter &ar) const
{
    ar.writeInt32(ArchiveVersion);
    ar.writeText(serialNumber);
    ar.writeInt32(mfgFromEnabled);
    ar.writeInt32(mfgToEnabled);
    ar.writeInt32(dateFromEnabled);
    ar.writeInt32(dateToEnabled);
    ar.writeDateValue(mfgFrom);
    ar.writeDateValue(mfgTo);
    ar.writeDateValue(dateFrom);
    ar.writeDateValue(dateTo);
    ar.writeText(inspectorName);
    ar.writeInt32(inspectorID);
    ar.writeText(customerName);
    ar.writeInt32(customerID);
    ar.writeText(manufacturer);
    ar.writeText(shopName);
    ar.writeInt32(shopID);
    ar.writeInt32(resultCode);
    ar.writeUInt8(hydroMode ? 1 : 0);
    ar.writeText(customerTrackingNo);
    ar.writeInt32(eddyCurrentPerformed);
    ar.writeInt32(showDeleted);
}

bool InspectionSearchFilter::Deserialize(ArchiveReader &ar, QString *error)
{
    auto refuse = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    // Reading into a copy leaves *this untouched on any refusal. Fields that an older version did
    // not store keep the current values.
    InspectionSearchFilter f = *this;
    const qint32 version = ar.readInt32();
    // A failed first read means the archive holds no filter at all.
    if (!ar.ok())
        return refuse(QStringLiteral("the search filter is missing"));
    // Versions below 1 or above ArchiveVersion are refused before any field is read.
    if (version < 1 || version > ArchiveVersion)
        return refuse(QStringLiteral("the search filter has an unknown version (%1)").arg(version));
    f.serialNumber = ar.readText();
    f.mfgFromEnabled = ar.readInt32();
    f.mfgToEnabled = ar.readInt32();
    f.dateFromEnabled = ar.readInt32();
    f.dateToEnabled = ar.readInt32();
    f.mfgFrom = ar.readDateValue();
    f.mfgTo = ar.readDateValue();
    f.dateFrom = ar.readDateValue();
    f.dateTo = ar.readDateValue();
    f.inspectorName = ar.readText();
    f.inspectorID = ar.readInt32();
    f.customerName = ar.readText();
    f.customerID = ar.readInt32();
    f.manufacturer = ar.readText();
    f.shopName = ar.readText();
    f.shopID = ar.readInt32();
    f.resultCode = ar.readInt32();
    // Each version adds one item: 2 the mode, 3 the tracking number, 4 the eddy current choice, 5
    // showDeleted. A version 3 filter therefore reads mode and tracking number, and keeps the
    // current eddy current and showDeleted values.
    if (version > 1) {
        const quint8 mode = ar.readUInt8();
        // The mode is judged only if the read itself succeeded. A truncated archive is reported by
        // the general check below, not as a bad mode.
        if (ar.ok() && mode > 1)
            return refuse(QStringLiteral("the search filter's mode is not valid"));
        f.hydroMode = mode == 1;
    }
    if (version > 2)
        f.customerTrackingNo = ar.readText();
    if (version > 3)
        f.eddyCurrentPerformed = ar.readInt32();
    if (version > 4)
        f.showDeleted = ar.readInt32();
    // One check after all the reads catches any reader failure, with the reader's own error text.
    if (!ar.ok())
        return refuse(
            QStringLiteral("the search filter is cut short or damaged (%1)").arg(ar.errorText()));
    // validate fills in error itself when it refuses.
    if (!f.validate(error))
        return false;
    *this = f;
    return true;
}

// Checks the ranges a stored filter could break, and reports the first one found.
bool InspectionSearchFilter::validate(QString *error) const
{
    auto refuse = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    // Iterating over pointers checks the fields in place without copying the strings.
    for (const QString *t : {&serialNumber, &inspectorName, &customerName, &manufacturer, &shopName,
                             &customerTrackingNo}) {
        if (t->size() > MaxTextLength)
            return refuse(QStringLiteral("a text of the search filter is longer than %1 characters")
                              .arg(MaxTextLength));
    }
    if (!isFlag(mfgFromEnabled) || !isFlag(mfgToEnabled) || !isFlag(dateFromEnabled) ||
        !isFlag(dateToEnabled) || !isFlag(showDeleted))
        return refuse(QStringLiteral("a switch of the search filter is neither on nor off"));
    // All four dates are checked, even those whose switches are off.
    for (const DateValue *d : {&mfgFrom, &mfgTo, &dateFrom, &dateTo}) {
        if (!soundDate(*d))
            return refuse(QStringLiteral("a date of the search filter is not valid"));
    }
    if (inspectorID < 0 || customerID < 0 || shopID < 0)
        return refuse(QStringLiteral("a record number of the search filter is negative"));
    // AnyResult passes in both modes. Otherwise hydro mode accepts 'A' to 'E' and inspection mode
    // accepts 0 to 2, so a hydro filter holding 1 is refused.
    const bool resultOk =
        resultCode == AnyResult ||
        (hydroMode ? resultCode >= 'A' && resultCode <= 'E' : resultCode >= 0 && resultCode <= 2);
    if (!resultOk)
        return refuse(QStringLiteral("the search filter's result (%1) is not one the %2 offers")
                          .arg(resultCode)
                          .arg(hydroMode ? QStringLiteral("hydro test report")
                                         : QStringLiteral("inspection list")));
    if (eddyCurrentPerformed < -1 || eddyCurrentPerformed > 1)
        return refuse(QStringLiteral("the search filter's eddy current choice is not valid"));
    return true;
}

} // namespace helixor
