/*
 * Ties the inspection list's layout, filter and sort to the database, settings and prompter it is
 * given. The constructor loads the column layout from the settings, or from the hydro report file
 * in hydro mode. query() builds the list statements from that layout and the filter, then rewrites
 * the ORDER BY for a chosen sort. Layout changes are written back to the settings at once, except
 * in hydro mode. Report files, record deletion and the printed heading go through the same shared
 * objects.
 */
#include "reports/InspectionListReport.h"

#include "core/Prompter.h"
#include "database/HelixorODBCDatabase.h"
#include "reports/ReportColumns.h"
#include "settings/SettingsValues.h"

#include <QHash>
#include <QRegularExpression>
#include <QSqlQuery>

namespace helixor
{

InspectionListReport::InspectionListReport(CHelixorODBCDatabase &db, SettingsStore &settings,
                                           Prompter &prompter, InspectionSearchFilter &filter,
                                           Options options)
    : m_db(db), m_settings(settings), m_prompter(prompter), m_filter(filter),
      m_options(std::move(options))
{
    m_provincePostal = PreferenceValues::load(settings).printProvincePostalInsteadOfStateZip;
    const DatabaseSettings stored = DatabaseSettings::load(settings);
    m_layout.columns = ReportColumns::parseSelection(stored.reportColumns);
    m_layout.widths = ReportColumns::parseWidths(stored.reportColumnsWidth);
    // The hydro report file is read after the stored layout, so its columns and widths replace the
    // ones just parsed. The filter is then put in hydro mode regardless of Load's result.
    if (m_options.hydroMode && !m_options.hydroReportPath.isEmpty()) {
        ReportFile::Load(m_options.hydroReportPath, true, m_layout, m_filter, prompter);
        m_filter.hydroMode = true;
    }
}

QString InspectionListReport::title() const
{
    return m_options.hydroMode ? QStringLiteral("Hydro Test Report")
                               : QStringLiteral("Inspection List");
}

InspectionListQuery InspectionListReport::query() const
{
    InspectionListQuery q = InspectionListQuery::build(
        m_layout.columns, m_filter, m_options.hydroMode, m_options.serialOnly, m_db.dialect(),
        m_db.blankCalibrationRecordId());
    // An invalid or unset sort column (-1) leaves the list's own ORDER BY in place.
    if (ReportColumns::isValidId(m_sortColumn)) {
        const qsizetype order = q.listSql.lastIndexOf(QStringLiteral(" ORDER BY "));
        if (order >= 0) {
            // The record ID breaks ties, so that rows equal in the sorted
            // column keep one order from one reading to the next.
            const QString direction =
                m_sortDescending ? QStringLiteral(" DESC") : QStringLiteral(" ASC");
            // Everything from the last " ORDER BY " on is replaced: sorting column 5 descending
            // yields " ORDER BY <expression of 5> DESC, InspectionRecords.ID DESC". Only listSql
            // changes; the count has no ordering.
            q.listSql = q.listSql.left(order) + QStringLiteral(" ORDER BY ") +
                        ReportColumns::expression(m_sortColumn) + direction +
                        QStringLiteral(", InspectionRecords.ID") + direction;
        }
    }
    return q;
}

void InspectionListReport::setSort(int columnId, bool descending)
{
    // Any ID that ReportColumns rejects is stored as -1, the list's own order.
    m_sortColumn = ReportColumns::isValidId(columnId) ? columnId : -1;
    m_sortDescending = descending;
}

void InspectionListReport::saveLayout() const
{
    // In hydro mode the layout belongs to the hydro report file, so nothing is written to the
    // settings.
    if (m_options.hydroMode)
        return;
    DatabaseSettings stored = DatabaseSettings::load(m_settings);
    // The untouched copy is handed to save alongside the edited one.
    const DatabaseSettings loaded = stored;
    stored.reportColumns = ReportColumns::formatSelection(m_layout.columns);
    stored.reportColumnsWidth = ReportColumns::formatWidths(m_layout.widths);
    stored.save(m_settings, loaded);
}

void InspectionListReport::setColumns(const QList<int> &columns)
{
    // Widths are paired with IDs only up to the shorter of the two lists. Example: columns {2, 5}
    // with widths {80, 120} and a new selection {5, 7} give widths {120, -1}; -1 marks a column
    // with no width yet.
    QHash<int, int> widthOf;
    for (qsizetype i = 0; i < m_layout.columns.size() && i < m_layout.widths.size(); ++i)
        widthOf.insert(m_layout.columns.at(i), m_layout.widths.at(i));
    m_layout.columns = columns;
    m_layout.widths.clear();
    for (int id : columns)
        m_layout.widths << widthOf.value(id, -1);
    saveLayout();
}

void InspectionListReport::setWidths(const QList<int> &widths)
{
    // Widths are taken as given, with no check that their count matches the columns.
    m_layout.widths = widths;
    saveLayout();
}

void InspectionListReport::setDateRange(InspectionSearchFilter::DateRange range, const QDate &today)
{
    // The filter works out the dates itself from today and the hydro flag.
    m_filter.setDateRange(range, m_options.hydroMode, today);
}

bool InspectionListReport::openReport(const QString &path)
{
    // The report file may replace both the layout and the filter; the layout is not saved to the
    // settings here.
    return ReportFile::Load(path, m_options.hydroMode, m_layout, m_filter, m_prompter);
}

bool InspectionListReport::saveReport(const QString &path) const
{
    return ReportFile::Save(path, m_layout, m_filter, m_prompter);
}

QString InspectionListReport::deleteQuestion()
{
    return QStringLiteral(
        "Are you sure you would like to delete this record? This action can be undone by "
        "selecting Show Deleted Records on the query screen and clicking this button again "
        "when a deleted record is selected.");
}

QString InspectionListReport::undeleteQuestion()
{
    return QStringLiteral("Are you sure you would like to un-delete this record?");
}

bool InspectionListReport::toggleDeleted(qint64 recordId, bool isDeleted)
{
    // IDs of zero or below fail at once, without asking.
    if (recordId <= 0)
        return false;
    // A record now deleted gets the un-delete question and is set back to 0; any other gets the
    // delete question and is set to 1. A "No" changes nothing and returns false.
    if (!m_prompter.askYesNo(isDeleted ? undeleteQuestion() : deleteQuestion()))
        return false;
    if (!m_db.exec(QStringLiteral("UPDATE InspectionRecords SET IsDeleted = ? WHERE ID = ?"),
                   {isDeleted ? 0 : 1, recordId})) {
        // A failed update is reported through the database object before returning false.
        m_db.reportLastError(isDeleted ? QStringLiteral("The record could not be un-deleted.")
                                       : QStringLiteral("The record could not be deleted."));
        return false;
    }
    return true;
}

ListPrintHeading InspectionListReport::printHeading() const
{
    struct Shop {
        QString name, address, address2, city, state, zip, phone, email, code, rin;
    } shop;
    QSqlQuery q(m_db.connection());
    // If the shop query fails or finds no row, every field stays empty and the heading is built
    // from empty texts.
    if (m_db.select(q,
                    QStringLiteral("SELECT Name, Address, Address2, City, State, ZipCode, Phone, "
                                   "Email, ShopCode, RIN FROM ShopInfo WHERE ID = ?"),
                    {m_db.currentShopId()}) &&
        q.next()) {
        auto text = [&](int i) { return q.value(i).toString().trimmed(); };
        shop = {text(0), text(1), text(2), text(3), text(4),
                text(5), text(6), text(7), text(8), text(9)};
    }
    QStringList parts;
    // Address parts join with commas, skipping empty ones; state and zip then join with a space
    // and follow after another comma. Example: "1 Main St", no second line, "Springfield", state
    // "IL" and an empty zip give "1 Main St, Springfield, IL".
    for (const QString &p : {shop.address, shop.address2, shop.city}) {
        if (!p.isEmpty())
            parts << p;
    }
    QString address = parts.join(QStringLiteral(", "));
    // The \S filter drops a state or zip with no visible character.
    const QString stateZip = QStringList{shop.state, shop.zip}
                                 .filter(QRegularExpression(QStringLiteral("\\S")))
                                 .join(u' ');
    if (!stateZip.isEmpty())
        address += (address.isEmpty() ? QString() : QStringLiteral(", ")) + stateZip;
    const QString codeText =
        shop.code.isEmpty() ? QString() : QStringLiteral(", Shop Code: ") + shop.code;

    ListPrintHeading h;
    if (!m_options.hydroMode) {
        h.title = QStringLiteral("Helixor Inspection List");
        h.lines
            << (shop.rin.isEmpty()
                    ? QStringLiteral("Inspection Report, %1").arg(shop.name)
                    : QStringLiteral("Inspection Report, %1, RIN# %2").arg(shop.name, shop.rin));
        if (!address.isEmpty())
            h.lines << address;
        QString contact;
        if (!shop.phone.isEmpty())
            contact = QStringLiteral("Phone: ") + shop.phone;
        // Phone, email and shop code chain with ", ". With only a shop code X the text is ", Shop
        // Code: X", and the leading separator is then cut to give "Shop Code: X".
        if (!shop.email.isEmpty())
            contact +=
                (contact.isEmpty() ? QStringLiteral("Email: ") : QStringLiteral(", Email: ")) +
                shop.email;
        contact += codeText;
        if (contact.startsWith(QStringLiteral(", ")))
            contact.remove(0, 2);
        if (!contact.isEmpty())
            h.lines << contact;
        return h;
    }
    h.title = QStringLiteral("Helixor Hydro Test Log");
    // The hydro heading always has these three lines, even when RIN, name or address are empty,
    // and is followed by the fixed test-log block.
    h.lines << QStringLiteral("D.O.T. OR T.C. REGISTRATION NO: %1").arg(shop.rin)
            << QStringLiteral("COMPANY: %1").arg(shop.name) + codeText
            << QStringLiteral("ADDRESS: %1").arg(address);
    h.testLog = {
        QStringLiteral("TEST LOG"),
        QStringLiteral("Maintain test log for life of test plus one year."),
        QStringLiteral("All tests are to be performed per U.S. Code"),
        QStringLiteral("of Federal Title 49, Section 173.34 and Pamphlets"),
        QStringLiteral("C-1,C-5,C-6,C-6.1,C-6.2,C-6.3,C-8,C-10 and P-22"),
        QStringLiteral("* Plus stamping of cylinders must be in accordance with U.S. Code of "
                       "Federal"),
        QStringLiteral("Regulations (CFR), Title 49, Section 173.302a (b)"),
        QStringLiteral("** Star stamping of cylinders must be in accordance with CFR,"),
        QStringLiteral("Title 49, Section 180.209 (b) and CGA Pamphlet C-6"),
        QStringLiteral("Test Result Codes: A - Pass"),
        QStringLiteral("B - Fail, Permanent Expansion Exceeds"),
        QStringLiteral("C - Fail, Excessive Elastic Expansion (for 10% filling)"),
        QStringLiteral("D - Fail, Visible Defects, See"),
        QStringLiteral("E - Retested, Equipment Failure"),
        QStringLiteral("The above cylinders were tested under"),
        QStringLiteral("my supervision in accordance with the"),
        QStringLiteral("regulations of the U.S. D.O.T"),
        QStringLiteral("By: __________________________ Date: ______________"),
    };
    return h;
}

} // namespace helixor
