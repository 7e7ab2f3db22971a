#pragma once

#include "database/Recordset.h"

namespace helixor
{

// The reference tables: customers, inspectors, shops, the database's own
// settings and version, and the pick lists of the inspection form.

class CCustomersRecordset : public CRecordset
{
public:
    enum Column { ID, Name, Address, City, State, ZipCode, Phone, IsDeleted, Certification, Email };
    explicit CCustomersRecordset(CHelixorODBCDatabase &db);

    struct Data {
        QString name, address, city, state, zipCode, phone, certification, email;
    };
    bool OpenList();                      // not deleted, by name
    bool FindByName(const QString &name); // not deleted
    // Inserts with IsDeleted 0; the new ID, or -1.
    qint64 Insert(const Data &data);
    bool SetDeleted(qint64 id, bool deleted);
};

class CInspectors : public CRecordset
{
public:
    enum Column { ID, Name, IsDeleted, PSIInspectorNumber };
    explicit CInspectors(CHelixorODBCDatabase &db);

    bool OpenList(); // not deleted, by name
    bool FindByName(const QString &name, int isDeleted);
    qint64 Insert(const QString &name, const QString &psiInspectorNumber, int isDeleted);
    bool SetDeleted(qint64 id, bool deleted);
};

class CShopInfoRecordset : public CRecordset
{
public:
    enum Column {
        ID,
        Name,
        Address,
        Address2,
        City,
        State,
        ZipCode,
        Phone,
        Email,
        IsDeleted,
        ShopCode,
        RIN
    };
    explicit CShopInfoRecordset(CHelixorODBCDatabase &db);

    struct Data {
        QString name, address, address2, city, state, zipCode, phone, email, shopCode, rin;
    };
    bool OpenList(); // not deleted
    qint64 Insert(const Data &data);
    bool SetDeleted(qint64 id, bool deleted);

protected:
    CShopInfoRecordset(CHelixorODBCDatabase &db, bool withRin);
};

// The shop table as it was before the RIN column (used while upgrading).
class CShopInfoRecordsetV9 : public CShopInfoRecordset
{
public:
    explicit CShopInfoRecordsetV9(CHelixorODBCDatabase &db) : CShopInfoRecordset(db, false) {}
};

class CSettingsRecordset : public CRecordset
{
public:
    enum Column { ID, Name, Val };
    explicit CSettingsRecordset(CHelixorODBCDatabase &db);
    bool FindByName(const QString &name);
};

class CDatabaseVersionRecords : public CRecordset
{
public:
    enum Column { ID, Version };
    explicit CDatabaseVersionRecords(CHelixorODBCDatabase &db);
};

class CSelectionValues : public CRecordset
{
public:
    enum Column { ID, ValueType, Val };
    explicit CSelectionValues(CHelixorODBCDatabase &db);
    bool OpenType(int valueType);
    qint64 Insert(int valueType, const QString &text);
};

class CSpecificationData : public CRecordset
{
public:
    enum Column { ID, SpecID, HTargetPressureNumerator, HTargetPressureDenominator };
    explicit CSpecificationData(CHelixorODBCDatabase &db);
    bool FindBySpecID(int specId);
    // The data of the cylinder-specification selection value with this text.
    bool FindBySpecText(const QString &specification);
};

} // namespace helixor
