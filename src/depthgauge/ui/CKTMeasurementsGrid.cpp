/*
 * Shows a measurement list as a read-only table in which one row can be selected at a time. The
 * video flag fixes the columns when the table is built, and fill lays out its cells to match.
 * Selecting a row emits rowChosen with its index, while fill repopulates the table without
 * emitting anything.
 */
#include "depthgauge/ui/CKTMeasurementsGrid.h"

#include <QHeaderView>

namespace helixor
{

CKTMeasurementsGrid::CKTMeasurementsGrid(bool video, QWidget *parent)
    : QTableWidget(parent), m_video(video)
{
    setObjectName(QStringLiteral("measurementsGrid"));
    const QStringList headers =
        video ? QStringList{QStringLiteral("Position"), QStringLiteral("Description")}
              : QStringList{QStringLiteral("Depth"), QStringLiteral("Location"),
                            QStringLiteral("Condition"), QStringLiteral("Description")};
    setColumnCount(int(headers.size()));
    setHorizontalHeaderLabels(headers);
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->hide();
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Emits only when a row is still selected after the change; a cleared selection emits nothing.
    connect(this, &QTableWidget::itemSelectionChanged, this, [this] {
        const int row = selectedRow();
        if (row >= 0)
            emit rowChosen(row);
    });
}

void CKTMeasurementsGrid::fill(const CKTMeasurementList &list)
{
    // Clearing and resizing can change the selection, so signals are blocked to keep fill from
    // emitting rowChosen.
    const QSignalBlocker quiet(this);
    clearContents();
    setRowCount(list.size());
    for (int r = 0; r < list.size(); ++r) {
        const CKTMeasurement &m = list.entries[r];
        const QStringList cells =
            m_video ? QStringList{m.positionText(), m.description}
                    : QStringList{m.depthText(), CKTMeasurement::locationName(m.location),
                                  CKTMeasurement::conditionName(m.condition), m.description};
        for (int c = 0; c < cells.size(); ++c)
            setItem(r, c, new QTableWidgetItem(cells[c]));
    }
}

int CKTMeasurementsGrid::selectedRow() const
{
    const QList<QTableWidgetSelectionRange> ranges = selectedRanges();
    // With single selection of whole rows, the first range covers just the chosen row.
    return ranges.isEmpty() ? -1 : ranges.first().topRow();
}

} // namespace helixor
