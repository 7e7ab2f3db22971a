/*
 * Lets the user pick the current shop from a combo box and add, edit or delete shops through a
 * small details dialog. m_rows holds the shops in the same order as the combo entries, so a combo
 * index selects its row. Each successful change calls reload, which fetches the shops again and
 * selects a given ID. OK stores the selected shop through CShopSelection::accept and closes.
 */
#include "editors/ui/CSelectShopDlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace helixor
{

namespace
{
// The labels follow the ShopFields order, which texts() and fields() also rely on by index.
const QStringList kLabels{QStringLiteral("Name"),      QStringLiteral("Address"),
                          QStringLiteral("Address 2"), QStringLiteral("City"),
                          QStringLiteral("State"),     QStringLiteral("Zip Code"),
                          QStringLiteral("Phone"),     QStringLiteral("Email"),
                          QStringLiteral("Shop Code"), QStringLiteral("RIN")};

QStringList texts(const ShopFields &f)
{
    return {f.name,    f.address, f.address2, f.city,     f.state,
            f.zipCode, f.phone,   f.email,    f.shopCode, f.rin};
}
} // namespace

CShopDetailsDlg::CShopDetailsDlg(const ShopFields &fields, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Shop Details"));
    auto *form = new QFormLayout;
    const QStringList values = texts(fields);
    for (int i = 0; i < kLabels.size(); ++i) {
        auto *edit = new QLineEdit(values.at(i), this);
        m_edits << edit;
        form->addRow(kLabels.at(i), edit);
    }
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

ShopFields CShopDetailsDlg::fields() const
{
    QStringList t;
    for (QLineEdit *e : m_edits)
        t << e->text();
    return {t.at(0), t.at(1), t.at(2), t.at(3), t.at(4),
            t.at(5), t.at(6), t.at(7), t.at(8), t.at(9)};
}

CSelectShopDlg::CSelectShopDlg(CHelixorODBCDatabase *db, Prompter &prompter,
                               SettingsStore &settings, qint64 currentShopId,
                               std::function<bool()> allowProtected, QWidget *parent)
    : QDialog(parent), m_shops(db, prompter), m_settings(settings),
      m_allowProtected(std::move(allowProtected))
{
    setWindowTitle(QStringLiteral("Shop Information"));
    // The edit step is kept in a std::function. It returns false on Cancel, leaving the passed
    // fields untouched, and otherwise replaces them with the dialog's values.
    m_editDetails = [this](ShopFields &fields) {
        CShopDetailsDlg dlg(fields, this);
        if (dlg.exec() != QDialog::Accepted)
            return false;
        fields = dlg.fields();
        return true;
    };
    m_list = new QComboBox(this);
    m_list->setMinimumWidth(280);
    auto *add = new QPushButton(QStringLiteral("Add New"), this);
    auto *edit = new QPushButton(QStringLiteral("Edit"), this);
    auto *remove = new QPushButton(QStringLiteral("Delete"), this);
    connect(add, &QPushButton::clicked, this, &CSelectShopDlg::addNew);
    connect(edit, &QPushButton::clicked, this, &CSelectShopDlg::edit);
    connect(remove, &QPushButton::clicked, this, &CSelectShopDlg::remove);
    auto *row = new QHBoxLayout;
    row->addWidget(m_list, 1);
    row->addWidget(add);
    row->addWidget(edit);
    row->addWidget(remove);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CSelectShopDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(buttons);
    reload(currentShopId);
}

void CSelectShopDlg::reload(qint64 select)
{
    m_rows = m_shops.shops();
    m_list->clear();
    // An ID not found in the list falls back to the first shop.
    int index = 0;
    for (int i = 0; i < m_rows.size(); ++i) {
        m_list->addItem(m_rows.at(i).fields.name, m_rows.at(i).id);
        if (m_rows.at(i).id == select)
            index = i;
    }
    // With no shops the combo has no current entry, which selectedId turns into 0.
    m_list->setCurrentIndex(m_rows.isEmpty() ? -1 : index);
}

qint64 CSelectShopDlg::selectedId() const
{
    return m_list->currentIndex() < 0 ? 0 : m_list->currentData().toLongLong();
}

void CSelectShopDlg::addNew()
{
    ShopFields fields;
    if (!m_editDetails(fields))
        return;
    const qint64 id = m_shops.add(fields);
    // add gives a negative ID on failure, so the list is reloaded only for a new shop.
    if (id > 0)
        reload(id);
}

void CSelectShopDlg::edit()
{
    const int i = m_list->currentIndex();
    if (i < 0)
        return;
    ShopFields fields = m_rows.at(i).fields;
    // Both the edit and the update must succeed before the list is refilled. The ID argument is
    // evaluated before reload replaces m_rows.
    if (m_editDetails(fields) && m_shops.update(m_rows.at(i).id, fields))
        reload(m_rows.at(i).id);
}

void CSelectShopDlg::remove()
{
    const int i = m_list->currentIndex();
    // When a protection check is set, it must return true before anything is deleted.
    if (i < 0 || (m_allowProtected && !m_allowProtected()))
        return;
    if (m_shops.remove(m_rows.at(i)))
        reload(m_rows.size() > 1 ? m_rows.at(i == 0 ? 1 : 0).id : 0);
}

void CSelectShopDlg::accept()
{
    // The result of storing is not checked; the dialog closes either way.
    m_shops.accept(selectedId(), m_settings);
    QDialog::accept();
}

} // namespace helixor
