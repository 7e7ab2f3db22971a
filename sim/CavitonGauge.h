#pragma once

#include "CavitonOptions.h"
#include "SimDevice.h"

#include <QMap>

namespace helixor::sim
{

// The Caviton depth gauge on its own line: its commands and replies, the
// probe selection, the zero, the LED and the Iriscam's position stream
// following the scripted movement.
class CavitonGauge final : public SimDevice
{
public:
    static constexpr int kFramesPerSecond = 768; // 38400 baud, 10 bits a byte, 5 bytes
    static constexpr int kPartialCommandMs = 500;

    CavitonGauge(const CavitonOptions &options, qint64 startMs);

    QString name() const override { return QStringLiteral("caviton"); }
    void receive(const QByteArray &bytes, qint64 nowMs) override;
    bool tick(qint64 nowMs) override;
    bool busy() const override { return m_streaming || line().pending() > 0; }

    // The sensor's reading at an angle in degrees.
    void sensorAt(double degrees, int &x, int &y) const;

private:
    void onByte(char c, qint64 nowMs);
    void execute(const QByteArray &command, const QByteArray &argument, qint64 nowMs);
    void reply(const QByteArray &command, const QByteArray &text);
    double depth() const;

    CavitonOptions m_options;
    qint64 m_startMs;
    QByteArray m_command;
    QByteArray m_argument;
    qint64 m_commandStartMs = 0;

    int m_probe = 0;
    double m_zero[3] = {0.0, 0.0, 0.0};
    double m_heldDepth = 0.0;
    int m_brightness = 512;
    QMap<quint16, quint16> m_store;
    double m_lastAngle = 0.0;
    bool m_streaming = false;
    bool m_stalled = false;
    qint64 m_streamStartMs = 0;
    qint64 m_framesSent = 0;
    qint64 m_framesTotal = 0;
};

} // namespace helixor::sim
