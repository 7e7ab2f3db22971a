/*
 * Shows a dialog listing the ODBC data sources from OdbcDataSources and keeps an editable connect
 * string in step with the selection. The dialog's result is whatever the edit holds, trimmed,
 * whether it came from a list row or was typed.
 */
#include "database/ui/DataSourceChooserDlg.h"

#include "database/OdbcDataSources.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace helixor
{

CDataSourceChooserDlg::CDataSourceChooserDlg(QWidget *parent)
    : QDialog(parent), m_list(new QListWidget(this)), m_connect(new QLineEdit(this))
{
    setWindowTitle(tr("Select Data Source"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Data sources:"), this));
    layout->addWidget(m_list);
    layout->addWidget(new QLabel(tr("Connect string:"), this));
    m_connect->setPlaceholderText(
        QStringLiteral("DRIVER={PostgreSQL Unicode};SERVER=host;PORT=5432;DATABASE=helixor;"));
    layout->addWidget(m_connect);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The connect string is built from the name stored in UserRole, not the shown text, which may
    // carry a description; row -1, as when the list is cleared, leaves the edit untouched.
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            m_connect->setText(QStringLiteral("DSN=") +
                               m_list->item(row)->data(Qt::UserRole).toString() + u';');
    });
    connect(m_list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    // OK is enabled only while the edit holds something besides whitespace; it is called once
    // after reload so OK starts disabled for the empty edit.
    auto updateOk = [this, buttons] {
        buttons->button(QDialogButtonBox::Ok)->setEnabled(!m_connect->text().trimmed().isEmpty());
    };
    connect(m_connect, &QLineEdit::textChanged, this, updateOk);
    reload();
    updateOk();
}

void CDataSourceChooserDlg::reload()
{
    m_list->clear();
    for (const auto &source : OdbcDataSources::dataSources()) {
        // A source with a description shows as "name (description)"; only the bare name is stored
        // for the connect string.
        auto *item =
            new QListWidgetItem(source.description.isEmpty() ? source.name
                                                             : source.name + QStringLiteral(" (") +
                                                                   source.description + u')',
                                m_list);
        item->setData(Qt::UserRole, source.name);
    }
}

QString CDataSourceChooserDlg::connectString() const
{
    return m_connect->text().trimmed();
}

} // namespace helixor
