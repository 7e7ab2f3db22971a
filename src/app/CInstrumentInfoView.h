#pragma once

#include <QWidget>

class QLabel;

namespace helixor
{

// Instrument status: the port the instrument is expected on and whether it is
// connected. The live values and the speed gauge join with the acquisition.
class CInstrumentInfoView : public QWidget
{
    Q_OBJECT
public:
    explicit CInstrumentInfoView(QWidget *parent = nullptr);

    // The `DataPort` setting; a legacy "COMn" is shown with its device path.
    void setPort(const QString &port);
    void setConnected(bool connected);

    QString portText() const;
    QString statusText() const;

    // "COM3" -> "/dev/ttyS2"; anything else unchanged.
    static QString devicePath(const QString &port);

private:
    QLabel *m_port;
    QLabel *m_status;
};

} // namespace helixor
