#pragma once

#include "document/HydroAcqSingleData.h"

#include <QWidget>

namespace helixor
{

class HydroChart;

// The hydro view (display type 7): the samples stored with the open
// inspection, expansion and pressure over time.
class CHydroView : public QWidget
{
    Q_OBJECT
public:
    explicit CHydroView(QWidget *parent = nullptr);

    // Rebuilds the chart from the samples (none: an empty chart).
    void setSamples(const QVector<CHydroAcqSingleDataNode> &samples);
    HydroChart &chart() { return *m_chart; }

private:
    HydroChart *m_chart;
};

} // namespace helixor
