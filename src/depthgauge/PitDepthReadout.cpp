/*
 * Reads the Helixor instrument's oscillator and sets its gain and zero frequency for the pit depth
 * window. The window's reads share a port with Acquisition's stream, so the stream is stopped
 * before reading, and again before tuning.
 */
#include "depthgauge/PitDepthReadout.h"

#include "calibration/FrequencyCalibration.h"
#include "devices/Acquisition.h"
#include "devices/CHelixorXP.h"

namespace helixor
{

PitDepthReadout::PitDepthReadout(CHelixorXP &instrument, Acquisition &acquisition,
                                 CFrequencySweepData &sweep, Prompter &prompter)
    : m_instrument(instrument), m_acquisition(acquisition), m_sweep(sweep), m_prompter(prompter)
{
}

bool PitDepthReadout::connected() const
{
    return m_instrument.isPortOpen();
}

void PitDepthReadout::takePort()
{
    // Nothing happens when no acquisition is running.
    if (m_acquisition.isRunning())
        m_acquisition.StopAcquisition(true);
}

std::optional<double> PitDepthReadout::readMean()
{
    if (!connected())
        return std::nullopt;
    double sum = 0.0;
    // One failed read discards all the readings taken so far.
    for (int i = 0; i < kReadings; ++i) {
        quint16 value = 0;
        if (!m_instrument.ReadOscillator(value))
            return std::nullopt;
        sum += value;
    }
    // For example, ten readings summing to 5123 give a mean of 512.3.
    return sum / kReadings;
}

QString PitDepthReadout::oscillatorText(double mean)
{
    return QString::asprintf("Osc Value: %.2f", mean);
}

std::optional<QString> PitDepthReadout::calibrateZero()
{
    // Tuning runs only after the stream has stopped; if the stop fails, nothing is tuned.
    if (!stopStream())
        return std::nullopt;
    return tuneFrequency();
}

bool PitDepthReadout::stopStream()
{
    return m_acquisition.StopAcquisition(true);
}

std::optional<QString> PitDepthReadout::tuneFrequency()
{
    if (!AutoCalibrateFrequency(m_instrument, m_sweep, true, m_prompter))
        return std::nullopt;
    // The frequency is read in Hz and shown in kHz: 12345 becomes "12.345KHz".
    return QString::asprintf("Calibrated Frequency: %.3fKHz", m_instrument.frequency(1) / 1000.0);
}

QString PitDepthReadout::setGain(bool high)
{
    // A closed port gives the same error text as a failed SetGain.
    if (connected() && m_instrument.SetGain(high))
        return QString();
    return high ? QStringLiteral("Error setting high gain.")
                : QStringLiteral("Error setting low gain.");
}

} // namespace helixor
