#include "hydro/ui/CHydroView.h"

#include "hydro/ui/HydroChart.h"

#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QVBoxLayout>

#include <cmath>

namespace helixor
{

CHydroView::CHydroView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("HelixorHydroView"));
    m_chart = new HydroChart({QStringLiteral("Expansion")}, 10000, this);
    m_chart->setTimeAutomatic(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_chart->view());
}

void CHydroView::setSamples(const QVector<CHydroAcqSingleDataNode> &samples)
{
    QList<QPointF> expansion, pressure;
    for (const CHydroAcqSingleDataNode &s : samples) {
        // A reading beyond any jacket's range is not a reading.
        if (std::fabs(s.expansion) <= 10000)
            expansion.append({s.time, s.expansion});
        pressure.append({s.time, s.pressure});
    }
    m_chart->series(0)->replace(expansion);
    m_chart->pressureSeries()->replace(pressure);
    m_chart->rescale();
    // An inspection without a hydro test shows the empty chart over the
    // first two minutes and says so, rather than a time axis of two seconds.
    if (samples.isEmpty())
        m_chart->setTimeRange(0, 120);
    m_chart->chart()->setTitle(
        samples.isEmpty() ? QStringLiteral("Hydro Test (no hydro test with this inspection)")
                          : QStringLiteral("Hydro Test"));
}

} // namespace helixor
