#pragma once

#include "editors/ShopSelection.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLineEdit;

namespace helixor
{

// The shop details: every column of a shop.
class CShopDetailsDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CShopDetailsDlg(const ShopFields &fields, QWidget *parent = nullptr);
    ShopFields fields() const;
    QList<QLineEdit *> edits() const { return m_edits; }

private:
    QList<QLineEdit *> m_edits;
};

// "Shop Information": the shops in a drop-down with the current one chosen, Add New, Edit and
// Delete (protected); OK makes the chosen shop the current one.
class CSelectShopDlg : public QDialog
{
    Q_OBJECT
public:
    // allowProtected asks for the administrator password when one is set (true: go ahead);
    // editDetails shows the details dialog (replaceable for tests).
    CSelectShopDlg(CHelixorODBCDatabase *db, Prompter &prompter, SettingsStore &settings,
                   qint64 currentShopId, std::function<bool()> allowProtected,
                   QWidget *parent = nullptr);

    void setDetailsEditor(std::function<bool(ShopFields &)> edit) { m_editDetails = edit; }
    QComboBox *shopList() const { return m_list; }
    void addNew();
    void edit();
    void remove();
    void accept() override;

private:
    void reload(qint64 select);
    qint64 selectedId() const;

    CShopSelection m_shops;
    SettingsStore &m_settings;
    std::function<bool()> m_allowProtected;
    std::function<bool(ShopFields &)> m_editDetails;
    QComboBox *m_list = nullptr;
    QList<ShopRow> m_rows;
};

} // namespace helixor
