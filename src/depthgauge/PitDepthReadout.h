#pragma once

#include <QString>

#include <optional>

namespace helixor
{

class Acquisition;
class CFrequencySweepData;
class CHelixorXP;
class Prompter;

// The pit depth window without its widgets: the Helixor instrument's
// oscillator reading, its zero calibration and its gain. The prompter must
// take messages from any thread (the instrument session's does).
class PitDepthReadout
{
public:
    static constexpr int kReadings = 10;
    static constexpr int kTimerId = 43232;
    static constexpr int kTickMs = 250;

    PitDepthReadout(CHelixorXP &instrument, Acquisition &acquisition, CFrequencySweepData &sweep,
                    Prompter &prompter);

    bool connected() const;
    // On opening: a running stream is stopped, since the readings share its
    // port (its frames would be read as replies).
    void takePort();
    // Ten oscillator readings, stopping at the first failure; their mean
    // when all ten came. Runs on the instrument's worker.
    std::optional<double> readMean();
    static QString oscillatorText(double mean); // "Osc Value: %.2f"
    // "Calibrate Zero": the stream stopped, then the probe frequency tuned
    // for steel; the text to show, or nothing when a step failed.
    std::optional<QString> calibrateZero();
    // Its two halves: the stop waits for the stream's thread and delivers its
    // messages, so it runs on the window's thread; the tuning (several
    // sweeps) may run on the instrument's worker.
    bool stopStream();
    std::optional<QString> tuneFrequency();
    // "High Gain" / "Low Gain": empty when done, else the error text.
    QString setGain(bool high);

private:
    CHelixorXP &m_instrument;
    Acquisition &m_acquisition;
    CFrequencySweepData &m_sweep;
    Prompter &m_prompter;
};

} // namespace helixor
