#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QChart;
class QChartView;
class QLineSeries;
class QValueAxis;
class QWidget;

namespace helixor
{

// A line chart over time with expansions on the left axis and the pressure
// on a right-hand axis, as the hydro test and the hydro view show it.
class HydroChart
{
public:
    // One series per expansion name on the left axis, then "Pressure" on the right.
    HydroChart(const QStringList &expansionSeries, double pressureMax, QWidget *parent);

    QChartView *view() const { return m_view; }
    QChart *chart() const { return m_chart; }
    QLineSeries *series(int i) const { return m_series.value(i); }
    QLineSeries *pressureSeries() const { return m_series.back(); }
    QValueAxis *timeAxis() const { return m_time; }
    QValueAxis *expansionAxis() const { return m_expansion; }

    void setTimeRange(double from, double to);
    // The time axis follows the data from now on.
    void setTimeAutomatic(bool on) { m_timeAutomatic = on; }
    bool timeAutomatic() const { return m_timeAutomatic; }
    // Fits the automatic axes to the points.
    void rescale();
    void clear();

private:
    QChartView *m_view;
    QChart *m_chart;
    QList<QLineSeries *> m_series;
    QValueAxis *m_time;
    QValueAxis *m_expansion;
    QValueAxis *m_pressure;
    bool m_timeAutomatic = false;
};

} // namespace helixor
