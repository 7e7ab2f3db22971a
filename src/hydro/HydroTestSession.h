#pragma once

#include "core/DateValue.h"
#include "hydro/HydroResultStore.h"
#include "hydro/HydroResults.h"
#include "hydro/HydroTestRun.h"

#include <QString>
#include <QVector>

namespace helixor
{

class CHelixorODBCDatabase;
class HydroBench;
class Prompter;
class SettingsStore;

// One jacket's column of the preparation and results window.
struct HydroJacketColumn {
    // What the cylinder's records say.
    QString serial;
    QString ree;
    QString owner;
    QString specification;
    QString servicePressure;
    QString mfgDate; // "MM/yyyy"
    QString manufacturer;
    QString size;
    QString gas;
    QString visualInspection;
    QString target;
    // The run's figures and the evaluation.
    HydroJacketOutcome outcome;
    bool plus = false;
    bool star = false;
    QString code;
    QString remarks;

    qint64 inspectionRecordId = 0;
    int hydroRecordId = 0;
    int dataFileId = 0;
    bool retest = false;
    DateValue earlierTestDate;
    int dataEntryById = 0;
    int visualInspectionById = 0;
    bool saved = false; // stored by a save that stopped at a later jacket

    bool loaded() const { return inspectionRecordId != 0; }
};

// The preparation and results window without its widgets: cylinders loaded
// into jackets with their checks, the test run's parameters, the evaluation,
// the override, the save into each cylinder's records and the clearing.
class HydroTestSession
{
public:
    HydroTestSession(CHelixorODBCDatabase *db, SettingsStore &settings, HydroBench &bench,
                     Prompter &prompter, const HydroTestPeople &people);

    // Loads the cylinder with this serial number into a jacket (0-based); an
    // empty serial clears the jacket. False (the jacket empty) when refused.
    bool LoadCylinder(int jacket, const QString &serial);
    void ClearJacket(int jacket);

    // The run's parameters; false (with the message) when no jacket is loaded.
    bool PrepareTest(HydroTestParameters &parameters) const;
    // Takes the finished run's results and marks the codes.
    void Evaluate(HydroTestEnd end, const HydroTestRun &run);
    // Asks, then sets the jacket's code to E.
    bool Override(int jacket);
    bool SaveResults(const QDateTime &now);
    void ClearData();

    const HydroJacketColumn &jacket(int j) const { return m_jackets[j]; }
    HydroJacketColumn &jacket(int j) { return m_jackets[j]; }
    int jacketCount() const { return int(m_jackets.size()); }
    double targetPressure() const { return m_target; }
    bool extendedMode() const { return m_extendedMode; }
    void setExtendedMode(bool on) { m_extendedMode = on; }
    double holdTime() const { return m_holdTime; }
    void setHoldTime(double seconds) { m_holdTime = seconds; }
    double rejectPercentage() const { return m_rejectPercentage; }
    int extendedPeriod() const { return m_extendedPeriod; }
    bool reeDisabled() const { return m_reeDisabled; }

    bool locked() const { return m_locked; }
    bool startEnabled() const { return m_startEnabled; }
    QString startText() const { return m_startText; }
    bool saveEnabled() const { return m_saveEnabled; }
    bool clearEnabled() const { return m_clearEnabled; }

    // The test pressure ratio the specification table gives a specification;
    // false when the table has none (or there is no database).
    static bool specificationFraction(CHelixorODBCDatabase *db, const QString &spec, int &numerator,
                                      int &denominator);

private:
    bool refuse(int jacket, const QString &message);

    CHelixorODBCDatabase *m_db;
    SettingsStore &m_settings;
    HydroBench &m_bench;
    Prompter &m_prompter;
    HydroTestPeople m_people;
    QVector<HydroJacketColumn> m_jackets;
    QVector<CHydroAcqDataNode> m_samples;
    double m_target = 0.0;
    double m_holdTime = 30.0;
    double m_rejectPercentage = 10.0;
    bool m_extendedMode = true;
    int m_extendedPeriod = 10;
    bool m_reeDisabled = false;
    int m_units = 0;
    int m_country = 0;
    bool m_locked = false;
    bool m_startEnabled = true;
    QString m_startText;
    bool m_saveEnabled = false;
    bool m_clearEnabled = true;
};

} // namespace helixor
