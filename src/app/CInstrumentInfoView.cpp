#include "app/CInstrumentInfoView.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace helixor
{

CInstrumentInfoView::CInstrumentInfoView(QWidget *parent)
    : QWidget(parent), m_port(new QLabel(this)), m_status(new QLabel(this))
{
    setObjectName(QStringLiteral("instrumentInfoView"));
    auto *group = new QGroupBox(QStringLiteral("Instrument"), this);
    auto *form = new QFormLayout(group);
    form->addRow(QStringLiteral("Port:"), m_port);
    form->addRow(QStringLiteral("Status:"), m_status);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(group);
    layout->addStretch(1);
    setConnected(false);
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
    const QString path = devicePath(port);
    m_port->setText(path == port ? port : QStringLiteral("%1 (%2)").arg(port, path));
}

void CInstrumentInfoView::setConnected(bool connected)
{
    m_status->setText(connected ? QStringLiteral("connected") : QStringLiteral("not connected"));
}

QString CInstrumentInfoView::portText() const
{
    return m_port->text();
}

QString CInstrumentInfoView::statusText() const
{
    return m_status->text();
}

} // namespace helixor
