#pragma once

#include "document/KTMeasurement.h"

#include <QTableWidget>

namespace helixor
{

// The list of recorded measurements, one row each in list order: depth,
// location, condition and description, or for video positions the position
// and description.
class CKTMeasurementsGrid : public QTableWidget
{
    Q_OBJECT
public:
    explicit CKTMeasurementsGrid(bool video, QWidget *parent = nullptr);

    void fill(const CKTMeasurementList &list);
    // -1 when no row is selected.
    int selectedRow() const;

signals:
    void rowChosen(int row);

private:
    bool m_video;
};

} // namespace helixor
