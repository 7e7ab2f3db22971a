#pragma once

#include "simulation/ProbeControl.h"
#include "simulation/ProbeGuide.h"
#include "simulation/SimulatedInstrument.h"

#include <QString>

namespace helixor
{

class Prompter;

// The simulated instrument of a `--simulate` run, started the same way for
// every front end: helixor-sim for this run only, its terminal standing in
// for the instrument's port, and the simulated operator's hand on the probe
// steered through its control socket. Everything stops with this object, the
// hand before the simulator it talks to.
class SimulatedRun
{
public:
    SimulatedRun();
    SimulatedRun(const SimulatedRun &) = delete;
    SimulatedRun &operator=(const SimulatedRun &) = delete;

    // Starts the simulator (beside the program, else on PATH) and connects
    // the hand; false after telling the user why it could not be started.
    bool start(Prompter &prompter, const QString &program = SimulatedInstrument::findExecutable());

    QString portPath() const { return m_instrument.portPath(); }
    QString controlPath() const { return m_instrument.controlPath(); }
    QString gaugePath() const { return m_instrument.gaugePath(); }
    SimulatedInstrument &instrument() { return m_instrument; }
    ProbeControl &probeControl() { return m_probeControl; }
    ProbeGuide &probeGuide() { return m_probeGuide; }

private:
    SimulatedInstrument m_instrument;
    ProbeControl m_probeControl;
    ProbeGuide m_probeGuide;
};

} // namespace helixor
