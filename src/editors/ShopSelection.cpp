/*
 * Reads, adds, changes and soft-deletes rows of the ShopInfo table, and copies the chosen shop
 * into the settings. shops() lists the undeleted rows, and add and update share one value order
 * that matches the SELECT. remove only flags a row as deleted, and only after asking. accept
 * copies the matching row's values into the stored shop information and tells the database which
 * shop is current.
 */
#include "editors/ShopSelection.h"

#include "core/Prompter.h"
#include "database/HelixorODBCDatabase.h"
#include "editors/ReferenceEditors.h"
#include "settings/SettingsStore.h"
#include "settings/SettingsValues.h"

#include <QSqlQuery>

namespace helixor
{

CShopSelection::CShopSelection(CHelixorODBCDatabase *db, Prompter &prompter)
    : m_db(db), m_prompter(prompter)
{
}

QList<ShopRow> CShopSelection::shops() const
{
    QList<ShopRow> out;
    // A closed database or a failed query gives an empty list without a message.
    if (!m_db || !m_db->isOpen())
        return out;
    QSqlQuery q(m_db->connection());
    if (!m_db->select(q, QStringLiteral("SELECT ID, Name, Address, Address2, City, State, "
                                        "ZipCode, Phone, Email, ShopCode, RIN FROM ShopInfo WHERE "
                                        "IsDeleted = 0 ORDER BY ID")))
        return out;
    while (q.next()) {
        ShopRow r;
        r.id = q.value(0).toLongLong();
        // Columns 1 to 10 of the SELECT fill the fields in declaration order; the ID in column 0
        // is kept apart.
        r.fields = {q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                    q.value(4).toString(), q.value(5).toString(), q.value(6).toString(),
                    q.value(7).toString(), q.value(8).toString(), q.value(9).toString(),
                    q.value(10).toString()};
        out.append(r);
    }
    return out;
}

namespace
{
// The order here must match the column lists of both the INSERT and the UPDATE, which bind these
// values by position.
QVariantList values(const ShopFields &f)
{
    return {f.name,    f.address, f.address2, f.city,     f.state,
            f.zipCode, f.phone,   f.email,    f.shopCode, f.rin};
}
} // namespace

qint64 CShopSelection::add(const ShopFields &fields)
{
    if (!m_db || !m_db->isOpen()) {
        m_prompter.showMessage(EditorTexts::databaseClosed(), Prompter::Icon::Warning);
        return -1;
    }
    const qint64 id = m_db->insertReturningId(
        QStringLiteral("INSERT INTO ShopInfo (Name, Address, Address2, City, State, ZipCode, "
                       "Phone, Email, ShopCode, RIN, IsDeleted) VALUES (?, ?, ?, ?, ?, ?, ?, ?, "
                       "?, ?, 0)"),
        values(fields));
    // A negative ID marks failure and reaches the caller unchanged after the error is reported.
    if (id < 0)
        m_db->reportLastError(QStringLiteral("The shop could not be added."));
    return id;
}

bool CShopSelection::update(qint64 id, const ShopFields &fields)
{
    if (!m_db || !m_db->isOpen()) {
        m_prompter.showMessage(EditorTexts::databaseClosed(), Prompter::Icon::Warning);
        return false;
    }
    QVariantList v = values(fields);
    // The ID goes last to fill the WHERE placeholder after the ten SET values.
    v << id;
    if (m_db->exec(QStringLiteral("UPDATE ShopInfo SET Name = ?, Address = ?, Address2 = ?, City "
                                  "= ?, State = ?, ZipCode = ?, Phone = ?, Email = ?, ShopCode = "
                                  "?, RIN = ? WHERE ID = ?"),
                   v))
        return true;
    m_db->reportLastError(QStringLiteral("The shop could not be changed."));
    return false;
}

bool CShopSelection::remove(const ShopRow &shop)
{
    if (!m_db || !m_db->isOpen()) {
        m_prompter.showMessage(EditorTexts::databaseClosed(), Prompter::Icon::Warning);
        return false;
    }
    if (!m_prompter.askYesNo(QStringLiteral("Are you sure that you want to delete shop '") +
                             shop.fields.name + QStringLiteral("'?")))
        return false;
    // Deletion only sets IsDeleted, so the row stays in the table but drops out of shops().
    if (m_db->exec(QStringLiteral("UPDATE ShopInfo SET IsDeleted = 1 WHERE ID = ?"), {shop.id}))
        return true;
    m_db->reportLastError(QStringLiteral("The shop could not be deleted."));
    return false;
}

bool CShopSelection::accept(qint64 shopId, SettingsStore &settings)
{
    // The loaded copy is kept so that save receives both the old and the new values.
    const ShopInformation loaded = ShopInformation::load(settings);
    ShopInformation info = loaded;
    info.shopId = int(shopId);
    // When no listed shop has this ID, for example 0 after the last shop was deleted, only shopId
    // changes. The other values stay as loaded.
    for (const ShopRow &shop : shops()) {
        if (shop.id != shopId)
            continue;
        const ShopFields &f = shop.fields;
        info.shopName = f.name;
        info.shopAddress1 = f.address;
        info.shopAddress2 = f.address2;
        info.shopCityStateZip = f.city;
        info.shopState = f.state;
        info.shopZip = f.zipCode;
        info.shopPhoneNumber = f.phone;
        info.shopEMail = f.email;
        info.shopCode = f.shopCode;
        info.rin = f.rin;
    }
    info.save(settings, loaded);
    settings.sync();
    // The database is told the new shop even when the settings could not be written; the return
    // value reports only whether the settings are writable.
    if (m_db)
        m_db->setCurrentShopId(int(shopId));
    return settings.isWritable();
}

} // namespace helixor
