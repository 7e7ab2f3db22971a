#pragma once

#include "document/HydroAcqSingleData.h"

#include <QDateTime>
#include <QString>
#include <QVector>

namespace helixor
{

class CHelixorODBCDatabase;
class Prompter;
class SettingsStore;

// The people of one hydro test, as the inspector selection gave them.
struct HydroTestPeople {
    QString operatorName;
    int operatorId = 0;
    QString supervisorName;
    int supervisorId = 0;
};

// What is stored for one jacket's cylinder.
struct HydroJacketRecord {
    int jacket = 0; // index; the test time is offset by this many seconds
    qint64 inspectionRecordId = 0;
    int hydroRecordId = 0;
    int dataFileId = 0;
    // A retest is stored as a new inspection of the cylinder.
    bool retest = false;
    int dataEntryById = 0;
    int visualInspectionById = 0;

    double targetPressure = 0.0; // psi
    double testPressure = 0.0;   // psi
    double ree = 0.0;
    double rejectPercentage = 0.0;
    double holdTime = 0.0; // s
    double totalExpansion = 0.0;
    double permanentExpansion = 0.0;
    bool plus = false;
    bool star = false;
    QString remarks;
    QString code;
    QVector<CHydroAcqSingleDataNode> samples;
};

// Stores a jacket's result into the cylinder's records: its inspection
// document (hydro fields and samples) and its inspection, hydro and data
// file rows, all in one transaction, so that a failure leaves no part of it
// stored. The user is told every failure.
class HydroResultStore
{
public:
    HydroResultStore(CHelixorODBCDatabase *db, SettingsStore &settings, Prompter &prompter);

    bool SaveJacket(const HydroTestPeople &people, const HydroJacketRecord &record,
                    const QDateTime &now);

private:
    CHelixorODBCDatabase *m_db;
    SettingsStore &m_settings;
    Prompter &m_prompter;
};

} // namespace helixor
