/*
 * Builds a chart view with a time axis along the bottom, an expansion axis on the left and a
 * pressure axis on the right. The constructor creates one line series per expansion name plus a
 * final pressure series. rescale() then fits the expansion axis to the points of every series
 * except that last one. It fits the time axis to all series, but only while automatic timing is
 * on. The chart, axes and series are created once and reused; clear() empties the points but keeps
 * the series and axes.
 */
#include "hydro/ui/HydroChart.h"

#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QValueAxis>

#include <algorithm>
#include <limits>

namespace helixor
{

HydroChart::HydroChart(const QStringList &expansionSeries, double pressureMax, QWidget *parent)
    : m_view(new QChartView(parent)), m_chart(new QChart), m_time(new QValueAxis),
      m_expansion(new QValueAxis), m_pressure(new QValueAxis)
{
    m_chart->setTitle(QStringLiteral("Hydro Test"));
    m_chart->setAnimationOptions(QChart::NoAnimation);
    m_time->setTitleText(QStringLiteral("Time (sec)"));
    m_expansion->setTitleText(QStringLiteral("Expansion (CC)"));
    m_pressure->setTitleText(QStringLiteral("Pressure (psi)"));
    // These are starting ranges only; rescale() or setTimeRange() replaces them later.
    m_time->setRange(-1, 120);
    m_expansion->setRange(0, 1);
    m_pressure->setRange(0, pressureMax);
    m_chart->addAxis(m_time, Qt::AlignBottom);
    m_chart->addAxis(m_expansion, Qt::AlignLeft);
    m_chart->addAxis(m_pressure, Qt::AlignRight);
    QStringList names = expansionSeries;
    names << QStringLiteral("Pressure");
    for (int i = 0; i < names.size(); ++i) {
        auto *s = new QLineSeries;
        s->setName(names[i]);
        m_chart->addSeries(s);
        s->attachAxis(m_time);
        // Only the last name, the added "Pressure", goes on the right-hand axis; every earlier
        // series uses the expansion axis.
        s->attachAxis(i + 1 < names.size() ? m_expansion : m_pressure);
        m_series << s;
    }
    m_view->setChart(m_chart);
    m_view->setRenderHint(QPainter::Antialiasing);
}

void HydroChart::setTimeRange(double from, double to)
{
    m_time->setRange(from, to);
}

void HydroChart::rescale()
{
    double lo = std::numeric_limits<double>::max();
    double hi = std::numeric_limits<double>::lowest();
    double tEnd = 0.0;
    // The `i + 1 <` bound leaves out the pressure series, so pressure values never stretch the
    // expansion axis, though its times still count below.
    for (int i = 0; i + 1 < m_series.size(); ++i) {
        for (const QPointF &p : m_series[i]->points()) {
            lo = std::min(lo, p.y());
            hi = std::max(hi, p.y());
            tEnd = std::max(tEnd, p.x());
        }
    }
    for (const QPointF &p : m_series.back()->points())
        tEnd = std::max(tEnd, p.x());
    // lo stays above hi only when no expansion series has a point, and then the expansion axis
    // keeps its range.
    if (lo <= hi) {
        // The margin is 5% of the span but never under 1. For points from 0.2 to 3 the margin is 1
        // and the axis becomes 0..4; for -2 to 8 it becomes -3..9.
        const double margin = std::max((hi - lo) * 0.05, 1.0);
        m_expansion->setRange(std::min(lo, 0.0) - (lo < 0 ? margin : 0.0), hi + margin);
    }
    // With automatic timing off, the time axis keeps whatever setTimeRange() last gave it.
    if (m_timeAutomatic)
        m_time->setRange(-1, std::max(tEnd, 1.0));
}

void HydroChart::clear()
{
    for (QLineSeries *s : m_series)
        s->clear();
}

} // namespace helixor
