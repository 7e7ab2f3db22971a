#pragma once

#include "settings/SettingsValues.h"

#include <QDate>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <atomic>
#include <optional>

namespace helixor
{

class CHelixorODBCDatabase;

// One cylinder whose next hydrostatic test or next eddy-current inspection falls within the
// window asked for. A cylinder is its serial number, as in its history; customer,
// manufacturer and specification are those of its latest inspection.
struct DueCylinder {
    QString customer;
    QString serialNumber;
    QString manufacturer;
    QString specification;
    qint64 latestInspectionId = 0;
    QDate latestInspection;
    QDate lastHydro;       // invalid when no hydro test is known
    QDate nextHydro;       // invalid when none is due (unknown, or the interval is 0)
    QDate lastEddyCurrent; // likewise for eddy-current inspections
    QDate nextEddyCurrent;
    bool hydroDue = false; // nextHydro falls within the window
    bool eddyCurrentDue = false;

    // The earlier of the due dates that fall within the window.
    QDate firstDue() const;
};

struct ComingDueWindow {
    QDate today;
    int days = 60; // due on today up to and including today + days
    QDate last() const { return today.addDays(days); }
};

// Reads every inspection that is not deleted and returns the cylinders coming due, grouped
// by customer (customers by name, then the earliest due date, then serial number). The last
// hydrostatic test is the latest of the hydro dates entered and the test dates of the
// cylinder's hydro records; the last eddy-current inspection is the latest of the
// inspections recorded with a calibration and the eddy-current dates entered. Nothing when
// the database could not be read (`error` then says why).
// A set `cancelled` stops the reading between rows; nothing is returned then, and `error`
// is left empty.
std::optional<QList<DueCylinder>> ReadComingDue(CHelixorODBCDatabase &db,
                                                const RetestIntervals &intervals,
                                                const ComingDueWindow &window,
                                                QString *error = nullptr,
                                                const std::atomic<bool> *cancelled = nullptr);

// The list as the export and the command line show it: dates as YYYY-MM-DD, empty when
// there is none.
namespace ComingDueTexts
{
QStringList headings();
QStringList cells(const DueCylinder &cylinder);
} // namespace ComingDueTexts

} // namespace helixor
