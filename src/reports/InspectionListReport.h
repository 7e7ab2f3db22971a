#pragma once

#include "reports/InspectionListQuery.h"
#include "reports/InspectionSearchFilter.h"
#include "reports/ReportFile.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace helixor
{

class CHelixorODBCDatabase;
class Prompter;
class SettingsStore;

// The heading every printed page of a list carries: a title and its lines,
// and in hydro mode the test-log block.
struct ListPrintHeading {
    QString title;
    QStringList lines;
    QStringList testLog; // hydro mode only
};

// The inspection list as a report ("Inspection List", or "Hydro Test Report"
// in hydro mode): its layout, its filter and the commands that change them,
// apart from any window. The layout of the inspection list is kept in the
// settings; the hydro test report's comes from its report file.
class InspectionListReport
{
public:
    struct Options {
        bool hydroMode = false;
        // One cylinder's history: the filter is not used, records are not opened.
        std::optional<QString> serialOnly;
        // Hydro mode: "Hydro Test Report.hxr" of the data folder.
        QString hydroReportPath;
    };

    InspectionListReport(CHelixorODBCDatabase &db, SettingsStore &settings, Prompter &prompter,
                         InspectionSearchFilter &filter, Options options);

    QString title() const;
    bool hydroMode() const { return m_options.hydroMode; }
    bool serialOnly() const { return m_options.serialOnly.has_value(); }
    const ReportLayout &layout() const { return m_layout; }
    InspectionSearchFilter &filter() { return m_filter; }
    bool provincePostal() const { return m_provincePostal; }
    CHelixorODBCDatabase &database() { return m_db; }

    // The list's statements as they run (every typed value bound).
    InspectionListQuery query() const;

    // "Select Columns": the new selection; a column that stays keeps its width.
    void setColumns(const QList<int> &columns);
    // Widths in display order, as the grid has them now.
    void setWidths(const QList<int> &widths);
    // Sorting by a column of the list (a report column ID; -1: the list's own
    // order, newest inspection first or, in hydro mode, oldest test first).
    void setSort(int columnId, bool descending);
    int sortColumn() const { return m_sortColumn; }
    bool sortDescending() const { return m_sortDescending; }
    // The date shortcuts.
    void setDateRange(InspectionSearchFilter::DateRange range,
                      const QDate &today = QDate::currentDate());

    // "Open Report" / "Save Report"; false (the user told why) when nothing changed.
    bool openReport(const QString &path);
    bool saveReport(const QString &path) const;

    // "Delete Record" on a row: asks, then marks the record deleted (or not
    // deleted any more). True when the record changed.
    bool toggleDeleted(qint64 recordId, bool isDeleted);

    // The printed pages' heading, from the current shop's row.
    ListPrintHeading printHeading() const;

    static QString deleteQuestion();
    static QString undeleteQuestion();

private:
    void saveLayout() const;

    CHelixorODBCDatabase &m_db;
    SettingsStore &m_settings;
    Prompter &m_prompter;
    InspectionSearchFilter &m_filter;
    Options m_options;
    ReportLayout m_layout;
    bool m_provincePostal = false;
    int m_sortColumn = -1;
    bool m_sortDescending = false;
};

} // namespace helixor
