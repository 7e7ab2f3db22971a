/*
 * Holds the bench's gauge and one heap-allocated scale per jacket, all built with the same
 * prompter. The constructor takes the jacket names and enable mask from default PortSettings, and
 * applySettings later overwrites those along with the devices' ports. A recorded table replaces
 * the instruments only after it loads.
 */
#include "hydro/HydroBench.h"

namespace helixor
{

HydroBench::HydroBench(Prompter &prompter) : m_gauge(prompter)
{
    const PortSettings defaults;
    for (int j = 0; j < kJackets; ++j) {
        m_scales[j] = std::make_unique<CHydroScale>(prompter);
        m_names[j] = defaults.hydroJacketName[j];
    }
    m_enableMask = defaults.hydroJacketEnableMask;
}

void HydroBench::applySettings(const PortSettings &settings)
{
    applyHydroPortText(m_gauge, settings.dataPortHydroPressureGauge);
    for (int j = 0; j < kJackets; ++j) {
        applyHydroPortText(*m_scales[j], settings.dataPortHydroScale[j]);
        m_names[j] = settings.hydroJacketName[j];
    }
    m_enableMask = settings.hydroJacketEnableMask;
}

void HydroBench::setTiming(const HydroBenchTiming &timing)
{
    m_gauge.setTiming(timing);
    for (auto &s : m_scales)
        s->setTiming(timing);
}

bool HydroBench::startSimulation(const QString &path, QString &error)
{
    HydroSimulationTable table;
    // On a load failure the previous table and the on/off state stay unchanged.
    if (!table.load(path, error))
        return false;
    m_simulation = std::move(table);
    m_simulationOn = true;
    return true;
}

void HydroBench::stopSimulation()
{
    m_simulationOn = false;
    m_simulation.clear();
}

} // namespace helixor
