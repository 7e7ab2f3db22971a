/*
 * Shows the instrument's port, its connection status and a speed gauge. A timer started in the
 * constructor calls refreshGauge every kRefreshMilliseconds. refreshGauge pulls values from the
 * source set by setGaugeSource, stores them in m_values only when they differ, and asks the gauge
 * to repaint. The gauge widget keeps a reference to m_values, so each paint draws what was stored
 * last. The port line is an eliding label whose tool tip holds the full text.
 */
#include "app/CInstrumentInfoView.h"

#include <QGridLayout>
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

// One line that always fits its width: a text too long for it loses its
// middle, so that both the start of a path and the device's own name stay in
// sight; the whole text is in the tool tip.
class ElidedLabel : public QLabel
{
public:
    explicit ElidedLabel(QWidget *parent) : QLabel(parent)
    {
        // An Ignored width lets the layout give the label less than its text needs; fit then
        // shortens the text to the width it got.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }
    void setFullText(const QString &text)
    {
        m_full = text;
        setToolTip(text);
        fit();
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        fit();
    }

private:
    void fit()
    {
        // A contents width below zero, as in a label squeezed under its margins, is clamped to 0.
        const QString shown =
            fontMetrics().elidedText(m_full, Qt::ElideMiddle, qMax(0, contentsRect().width()));
        // Only a changed text is set, so repeated resizes to the same width cause no redundant
        // setText.
        if (shown != text())
            setText(shown);
    }

    QString m_full;
};

bool sameValues(const SpeedGauge::Values &a, const SpeedGauge::Values &b)
{
    // A change in any one of these seven fields, not only the speed, leads to a repaint.
    return a.speed == b.speed && a.peakSpeed == b.peakSpeed && a.serialNumber == b.serialNumber &&
           a.probeType == b.probeType && a.instrumentNumber == b.instrumentNumber &&
           a.firmware == b.firmware && a.software == b.software;
}

} // namespace

CInstrumentInfoView::CInstrumentInfoView(QWidget *parent)
    : QWidget(parent), m_port(new ElidedLabel(this)), m_status(new QLabel(this)),
      m_gauge(new GaugeArea(m_values, this)), m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("instrumentInfoView"));
    // The pane is a quarter of the bottom row: the port has a line of its own
    // beside the status, and a long path is shortened rather than widening it.
    m_port->setObjectName(QStringLiteral("instrumentPort"));
    auto *lines = new QGridLayout;
    lines->setHorizontalSpacing(6);
    lines->setVerticalSpacing(0);
    lines->addWidget(new QLabel(QStringLiteral("Port:"), this), 0, 0);
    lines->addWidget(m_port, 0, 1);
    lines->addWidget(new QLabel(QStringLiteral("Status:"), this), 1, 0);
    lines->addWidget(m_status, 1, 1);
    lines->setColumnStretch(1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(2);
    layout->addLayout(lines);
    layout->addWidget(m_gauge, 1);
    // The status reads "not connected" until a caller reports a connection.
    setConnected(false);
    connect(m_timer, &QTimer::timeout, this, &CInstrumentInfoView::refreshGauge);
    m_timer->start(kRefreshMilliseconds);
}

QString CInstrumentInfoView::devicePath(const QString &port)
{
    // Matches COM1 to COM999 in any case; COM0 and a leading zero, as in COM03, do not match and
    // pass through unchanged.
    static const QRegularExpression com(QStringLiteral("^COM([1-9][0-9]{0,2})$"),
                                        QRegularExpression::CaseInsensitiveOption);
    const auto m = com.match(port.trimmed());
    if (!m.hasMatch())
        return port;
    // The number is lowered by one, so " com3 " becomes "/dev/ttyS2"; a port that does not match
    // is returned untrimmed.
    return QStringLiteral("/dev/ttyS%1").arg(m.captured(1).toInt() - 1);
}

void CInstrumentInfoView::setPort(const QString &port)
{
    const QString path = devicePath(port);
    // The cast holds because the constructor creates m_port as an ElidedLabel; a mapped port shows
    // both forms, as in "COM3 (/dev/ttyS2)".
    static_cast<ElidedLabel *>(m_port)->setFullText(
        path == port ? port : QStringLiteral("%1 (%2)").arg(port, path));
}

void CInstrumentInfoView::setConnected(bool connected)
{
    m_status->setText(connected ? QStringLiteral("connected") : QStringLiteral("not connected"));
}

QString CInstrumentInfoView::portText() const
{
    // The tool tip holds the full text, while text() may be the elided form.
    return m_port->toolTip();
}

QString CInstrumentInfoView::shownPortText() const
{
    return m_port->text();
}

QLabel *CInstrumentInfoView::portLabel() const
{
    return m_port;
}

QString CInstrumentInfoView::statusText() const
{
    return m_status->text();
}

void CInstrumentInfoView::setGaugeSource(std::function<SpeedGauge::Values()> source)
{
    m_source = std::move(source);
    // Refreshing at once shows the new source without waiting for the next tick.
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
    // Uses the gauge's current rectangle and font height, so the plan follows the pane's size.
    return SpeedGauge::plan(m_values, m_gauge->rect(), m_gauge->fontMetrics().height(), true);
}

} // namespace helixor
