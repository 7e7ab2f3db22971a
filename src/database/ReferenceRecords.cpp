/*
 * Defines the record sets of the reference tables by handing the base class a table name and a
 * column list whose order matches each class's Column enum, because column indexes are positions
 * in that list. Query helpers only set a '?' filter, its values and a sort before opening. Insert
 * helpers go through AddNew, setValue and Update on the set itself. SetDeleted writes the
 * IsDeleted flag directly by ID and leaves any open set untouched.
 */
#include "database/ReferenceRecords.h"

#include "database/HelixorODBCDatabase.h"

namespace helixor
{

namespace
{
constexpr int kText = 255; // the binding size of the original text columns

// Only the listed columns become dirty, so the INSERT names exactly these columns. A failed Update
// gives -1, leaves the set in add mode with the values it was given, and puts the reason in
// lastError.
qint64 insertRow(CRecordset &rs, const QList<std::pair<int, QVariant>> &values)
{
    rs.AddNew();
    for (const auto &[column, value] : values)
        rs.setValue(column, value);
    return rs.Update() ? rs.insertedId() : -1;
}
} // namespace

// Name through Phone are bound at kText characters, Certification and Email at 250; longer text is
// cut on read and refused by Update.
CCustomersRecordset::CCustomersRecordset(CHelixorODBCDatabase &db)
    : CRecordset(db, QStringLiteral("Customers"),
                 {{"ID", ColumnType::Int},
                  {"Name", ColumnType::Text, kText},
                  {"Address", ColumnType::Text, kText},
                  {"City", ColumnType::Text, kText},
                  {"State", ColumnType::Text, kText},
                  {"ZipCode", ColumnType::Text, kText},
                  {"Phone", ColumnType::Text, kText},
                  {"IsDeleted", ColumnType::Int},
                  {"Certification", ColumnType::Text, 250},
                  {"Email", ColumnType::Text, 250}})
{
}

bool CCustomersRecordset::OpenList()
{
    // IsDeleted works as a soft-delete flag: lists and lookups show only rows where it is 0.
    return OpenWhere(QStringLiteral("IsDeleted = 0"), {}, QStringLiteral("Name"));
}

bool CCustomersRecordset::FindByName(const QString &name)
{
    return OpenWhere(QStringLiteral("Name = ? AND IsDeleted = 0"), {name});
}

qint64 CCustomersRecordset::Insert(const Data &d)
{
    // IsDeleted is set explicitly to 0, so a new customer appears in OpenList and FindByName.
    return insertRow(*this, {{Name, d.name},
                             {Address, d.address},
                             {City, d.city},
                             {State, d.state},
                             {ZipCode, d.zipCode},
                             {Phone, d.phone},
                             {Certification, d.certification},
                             {Email, d.email},
                             {IsDeleted, 0}});
}

bool CCustomersRecordset::SetDeleted(qint64 id, bool deleted)
{
    // Soft delete or restore by ID runs its own UPDATE and does not refresh a set that is already
    // open.
    return db().exec(QStringLiteral("UPDATE Customers SET IsDeleted = ? WHERE ID = ?"),
                     {deleted ? 1 : 0, id});
}

CInspectors::CInspectors(CHelixorODBCDatabase &db)
    : CRecordset(db, QStringLiteral("Inspectors"),
                 {{"ID", ColumnType::Int},
                  {"Name", ColumnType::Text, kText},
                  {"IsDeleted", ColumnType::Int},
                  {"PSIInspectorNumber", ColumnType::Text, 50}})
{
}

bool CInspectors::OpenList()
{
    return OpenWhere(QStringLiteral("IsDeleted = 0"), {}, QStringLiteral("Name"));
}

bool CInspectors::FindByName(const QString &name, int isDeleted)
{
    // Unlike the customer lookup, the caller chooses whether deleted or active inspectors match.
    return OpenWhere(QStringLiteral("Name = ? AND IsDeleted = ?"), {name, isDeleted});
}

qint64 CInspectors::Insert(const QString &name, const QString &psi, int isDeleted)
{
    return insertRow(*this, {{Name, name}, {PSIInspectorNumber, psi}, {IsDeleted, isDeleted}});
}

bool CInspectors::SetDeleted(qint64 id, bool deleted)
{
    return db().exec(QStringLiteral("UPDATE Inspectors SET IsDeleted = ? WHERE ID = ?"),
                     {deleted ? 1 : 0, id});
}

namespace
{
// With withRin false the list stops at ShopCode, giving the 11-column layout of the shop table
// from before RIN existed.
QList<ColumnDef> shopColumns(bool withRin)
{
    QList<ColumnDef> c = {{"ID", ColumnType::Int},
                          {"Name", ColumnType::Text, 50},
                          {"Address", ColumnType::Text, 200},
                          {"Address2", ColumnType::Text, 200},
                          {"City", ColumnType::Text, 100},
                          {"State", ColumnType::Text, 50},
                          {"ZipCode", ColumnType::Text, 20},
                          {"Phone", ColumnType::Text, 40},
                          {"Email", ColumnType::Text, 100},
                          {"IsDeleted", ColumnType::Int},
                          {"ShopCode", ColumnType::Text, 200}};
    if (withRin)
        c.append({"RIN", ColumnType::Text, 20});
    return c;
}
} // namespace

// The public constructor always binds RIN.
CShopInfoRecordset::CShopInfoRecordset(CHelixorODBCDatabase &db) : CShopInfoRecordset(db, true) {}

CShopInfoRecordset::CShopInfoRecordset(CHelixorODBCDatabase &db, bool withRin)
    : CRecordset(db, QStringLiteral("ShopInfo"), shopColumns(withRin))
{
}

bool CShopInfoRecordset::OpenList()
{
    // Rows where IsDeleted is 0, with no ORDER BY.
    return OpenWhere(QStringLiteral("IsDeleted = 0"), {});
}

qint64 CShopInfoRecordset::Insert(const Data &d)
{
    QList<std::pair<int, QVariant>> values = {
        {Name, d.name},   {Address, d.address},  {Address2, d.address2}, {City, d.city},
        {State, d.state}, {ZipCode, d.zipCode},  {Phone, d.phone},       {Email, d.email},
        {IsDeleted, 0},   {ShopCode, d.shopCode}};
    // RIN is set only when that column is bound: columnCount() is 12 for the full layout and 11
    // for the older one, so the older table gets no RIN in its INSERT.
    if (columnCount() > RIN)
        values.append({RIN, d.rin});
    return insertRow(*this, values);
}

bool CShopInfoRecordset::SetDeleted(qint64 id, bool deleted)
{
    return db().exec(QStringLiteral("UPDATE ShopInfo SET IsDeleted = ? WHERE ID = ?"),
                     {deleted ? 1 : 0, id});
}

CSettingsRecordset::CSettingsRecordset(CHelixorODBCDatabase &db)
    : CRecordset(db, QStringLiteral("Settings"),
                 {{"ID", ColumnType::Int},
                  {"Name", ColumnType::Text, 200},
                  {"Val", ColumnType::Text, 200}})
{
}

bool CSettingsRecordset::FindByName(const QString &name)
{
    // Opens the settings row or rows with exactly this name; a name that is not stored leaves the
    // set at EOF.
    return OpenWhere(QStringLiteral("Name = ?"), {name});
}

CDatabaseVersionRecords::CDatabaseVersionRecords(CHelixorODBCDatabase &db)
    : CRecordset(db, QStringLiteral("Version"),
                 {{"ID", ColumnType::Int}, {"Version", ColumnType::Int}})
{
}

// ValueType groups the values into separate pick lists, and OpenType opens one group.
CSelectionValues::CSelectionValues(CHelixorODBCDatabase &db)
    : CRecordset(
          db, QStringLiteral("SelectionValues"),
          {{"ID", ColumnType::Int}, {"ValueType", ColumnType::Int}, {"Val", ColumnType::Text, 200}})
{
}

bool CSelectionValues::OpenType(int valueType)
{
    return OpenWhere(QStringLiteral("ValueType = ?"), {valueType});
}

qint64 CSelectionValues::Insert(int valueType, const QString &text)
{
    return insertRow(*this, {{ValueType, valueType}, {Val, text}});
}

// The ID column is bound with its table prefix. columnIndex("ID") still finds it, and FindById
// filters on the qualified name.
CSpecificationData::CSpecificationData(CHelixorODBCDatabase &db)
    : CRecordset(db, QStringLiteral("SpecificationData"),
                 {{"SpecificationData.ID", ColumnType::Int},
                  {"SpecID", ColumnType::Int},
                  {"HTargetPressureNumerator", ColumnType::Int},
                  {"HTargetPressureDenominator", ColumnType::Int}})
{
}

bool CSpecificationData::FindBySpecID(int specId)
{
    return OpenWhere(QStringLiteral("SpecID = ?"), {specId});
}

// Matches SpecID against every selection value with this text, so several matching values give
// several rows.
bool CSpecificationData::FindBySpecText(const QString &specification)
{
    // Same meaning as the join of the two tables, with the text bound.
    return OpenWhere(QStringLiteral("SpecID IN (SELECT SelectionValues.ID FROM SelectionValues "
                                    "WHERE SelectionValues.Val = ?)"),
                     {specification});
}

} // namespace helixor
