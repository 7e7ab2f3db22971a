#pragma once

#include "devices/CHydroPressureGauge.h"
#include "devices/CHydroScale.h"
#include "hydro/HydroSimulationTable.h"
#include "settings/SettingsValues.h"

#include <array>
#include <memory>

namespace helixor
{

class Prompter;

// The hydro bench as the program holds it: the pressure gauge, one scale per
// jacket, the jackets' names and enable mask from the settings, and the
// recorded test that can stand in for the instruments.
class HydroBench
{
public:
    static constexpr int kJackets = PortSettings::kJackets;

    explicit HydroBench(Prompter &prompter);

    // Ports, names and enable mask from the "Settings" section; a port text
    // that names no port leaves that device's port as it was.
    void applySettings(const PortSettings &settings);

    CHydroPressureGauge &gauge() { return m_gauge; }
    CHydroScale &scale(int jacket) { return *m_scales[jacket]; }
    void setTiming(const HydroBenchTiming &timing);

    QString jacketName(int jacket) const { return m_names[jacket]; }
    int enableMask() const { return m_enableMask; }
    bool jacketEnabled(int jacket) const { return (m_enableMask >> jacket) & 1; }
    void setEnableMask(int mask) { m_enableMask = mask; }

    // The recorded test: on while a table with data rows is loaded.
    bool simulationOn() const { return m_simulationOn; }
    const HydroSimulationTable &simulation() const { return m_simulation; }
    // Loads a table and turns simulation on; on failure nothing changes.
    bool startSimulation(const QString &path, QString &error);
    void stopSimulation();

private:
    CHydroPressureGauge m_gauge;
    std::array<std::unique_ptr<CHydroScale>, kJackets> m_scales;
    std::array<QString, kJackets> m_names;
    int m_enableMask = 15;
    bool m_simulationOn = false;
    HydroSimulationTable m_simulation;
};

} // namespace helixor
