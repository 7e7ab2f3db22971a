#pragma once

#include <QList>
#include <QString>

namespace helixor
{

class CHelixorODBCDatabase;
class Prompter;
class SettingsStore;

// The logic of the shop selection (CSelectShopDlg): the shops, their details, and the choice of
// the current shop, which is stored in the settings with a copy of its values.
struct ShopFields {
    QString name, address, address2, city, state, zipCode, phone, email, shopCode, rin;
};
struct ShopRow {
    qint64 id = 0;
    ShopFields fields;
};

class CShopSelection
{
public:
    CShopSelection(CHelixorODBCDatabase *db, Prompter &prompter);

    QList<ShopRow> shops() const; // not deleted
    qint64 add(const ShopFields &fields);
    bool update(qint64 id, const ShopFields &fields);
    // Asks first (the caller has passed the administrator password).
    bool remove(const ShopRow &shop);
    // OK: the shop becomes the current shop; "ShopID" and the shop's values go to the
    // "Shop Information" settings. shopId 0 when no shop is left.
    bool accept(qint64 shopId, SettingsStore &settings);

private:
    CHelixorODBCDatabase *m_db;
    Prompter &m_prompter;
};

} // namespace helixor
