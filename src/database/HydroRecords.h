#pragma once

#include "database/Recordset.h"

namespace helixor
{

// One row per hydrostatic test.
class CHydroRecords : public CRecordset
{
public:
    enum Column {
        ID,
        TestDate,
        TestedByID,
        TestDurationSEC,
        SpecifiedPressure,
        ActualPressure,
        PressureUnits,
        REE,
        RejectPercPermExp,
        REESource,
        CodePlusStar,
        TotalExpCC,
        PermanentExpCC,
        ElasticExpCC,
        PercentPermanentExp,
        Remarks,
        AvgWallStressCalc,
        ReTestOriginalDate,
        DispositionCode,
        CodePlus,
        CodeStar
    };
    explicit CHydroRecords(CHelixorODBCDatabase &db);

    // Saves values: into row existingId (> 0) or a new row. Values are given
    // as (column, value) pairs; a null retest date clears the stored one.
    // The row's ID, or -1.
    qint64 Save(qint64 existingId, const QList<std::pair<int, QVariant>> &values);
};

class CHydroRecordsREEandREESource : public CRecordset
{
public:
    enum Column { ID, REE, REESource };
    explicit CHydroRecordsREEandREESource(CHelixorODBCDatabase &db);
};

class CHydroRecordsUpdateElasticAndPercPerm : public CRecordset
{
public:
    enum Column { ID, TotalExpCC, PermanentExpCC, ElasticExpCC, PercentPermanentExp };
    explicit CHydroRecordsUpdateElasticAndPercPerm(CHelixorODBCDatabase &db);
};

// The key of the last insert, for the two original dialects (the others get
// it from the insert itself, see CHelixorODBCDatabase::insertReturningId).
class CGetIdentityValue
{
public:
    static QString query() { return QStringLiteral("SELECT @@IDENTITY AS 'Identity'"); }
};

// A single integer from a caller's query (a "SELECT COUNT(*) ..." and the like).
class CGetSingleLongValueFromDatabase
{
public:
    explicit CGetSingleLongValueFromDatabase(CHelixorODBCDatabase &db) : m_db(db) {}
    bool Get(const QString &sql, const QVariantList &values, qint64 &result);

private:
    CHelixorODBCDatabase &m_db;
};

} // namespace helixor
