#include "app/CInstrumentInfoView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QRegularExpression>
#include <QTimer>
#include <QVBoxLayout>

namespace helixor
{

namespace
{

// Paints the gauge with its texts from the pane's current values.
class GaugeArea : public QWidget
{
public:
    GaugeArea(const SpeedGauge::Values &values, QWidget *parent) : QWidget(parent), m_values(values)
    {
        setObjectName(QStringLiteral("speedGauge"));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setBackground(palette().color(QPalette::Window));
        painter.setPen(palette().color(QPalette::WindowText));
        SpeedGauge::draw(painter, rect(), m_values, true);
    }

private:
    const SpeedGauge::Values &m_values;
};

bool sameValues(const SpeedGauge::Values &a, const SpeedGauge::Values &b)
{
    return a.speed == b.speed && a.peakSpeed == b.peakSpeed && a.serialNumber == b.serialNumber &&
           a.probeType == b.probeType && a.instrumentNumber == b.instrumentNumber &&
           a.firmware == b.firmware && a.software == b.software;
}

} // namespace

CInstrumentInfoView::CInstrumentInfoView(QWidget *parent)
    : QWidget(parent), m_port(new QLabel(this)), m_status(new QLabel(this)),
      m_gauge(new GaugeArea(m_values, this)), m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("instrumentInfoView"));
    // One line for the port, so that the short bottom row keeps its height
    // for the gauge.
    // A long port path is cut rather than widening the pane.
    m_port->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto *line = new QHBoxLayout;
    line->setSpacing(6);
    line->addWidget(new QLabel(QStringLiteral("Port:"), this));
    line->addWidget(m_port, 1);
    line->addWidget(m_status);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(2);
    layout->addLayout(line);
    layout->addWidget(m_gauge, 1);
    setConnected(false);
    connect(m_timer, &QTimer::timeout, this, &CInstrumentInfoView::refreshGauge);
    m_timer->start(kRefreshMilliseconds);
}

QString CInstrumentInfoView::devicePath(const QString &port)
{
    static const QRegularExpression com(QStringLiteral("^COM([1-9][0-9]{0,2})$"),
                                        QRegularExpression::CaseInsensitiveOption);
    const auto m = com.match(port.trimmed());
    if (!m.hasMatch())
        return port;
    return QStringLiteral("/dev/ttyS%1").arg(m.captured(1).toInt() - 1);
}

void CInstrumentInfoView::setPort(const QString &port)
{
    // The pane is narrow: a legacy name shows as such, its device path in the
    // tool tip with the whole text.
    const QString path = devicePath(port);
    const QString full = path == port ? port : QStringLiteral("%1 (%2)").arg(port, path);
    m_port->setText(port);
    m_port->setToolTip(full);
}

void CInstrumentInfoView::setConnected(bool connected)
{
    m_status->setText(connected ? QStringLiteral("connected") : QStringLiteral("not connected"));
}

QString CInstrumentInfoView::portText() const
{
    return m_port->toolTip();
}

QString CInstrumentInfoView::statusText() const
{
    return m_status->text();
}

void CInstrumentInfoView::setGaugeSource(std::function<SpeedGauge::Values()> source)
{
    m_source = std::move(source);
    refreshGauge();
}

void CInstrumentInfoView::refreshGauge()
{
    const SpeedGauge::Values next = m_source ? m_source() : SpeedGauge::Values{};
    if (sameValues(next, m_values))
        return;
    m_values = next;
    m_gauge->update();
}

SpeedGauge::Plan CInstrumentInfoView::gaugePlan() const
{
    return SpeedGauge::plan(m_values, m_gauge->rect(), m_gauge->fontMetrics().height(), true);
}

} // namespace helixor
