/*
 * Starts a simulated instrument and connects the probe control to its control path. The probe
 * guide sends its programs through that control.
 */
#include "session/SimulatedRun.h"

#include "core/Prompter.h"

namespace helixor
{

SimulatedRun::SimulatedRun()
    : m_probeGuide([this](const QByteArray &program) { m_probeControl.send(program); })
{
}

bool SimulatedRun::start(Prompter &prompter, const QString &program)
{
    if (!m_instrument.start(program)) {
        prompter.showMessage(
            QStringLiteral("Cannot start the simulated instrument: %1").arg(m_instrument.error()),
            Prompter::Icon::Error);
        return false;
    }
    // Connected only after a successful start.
    m_probeControl.connectTo(m_instrument.controlPath());
    return true;
}

} // namespace helixor
