#pragma once

#include <QDialog>

class QLineEdit;
class QListWidget;

namespace helixor
{

// Picks an ODBC data source from those unixODBC knows, or takes a connect
// string typed by hand. connectString() is "DSN=<name>;" for a listed source.
class CDataSourceChooserDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CDataSourceChooserDlg(QWidget *parent = nullptr);
    QString connectString() const;
    void reload();

private:
    QListWidget *m_list;
    QLineEdit *m_connect;
};

} // namespace helixor
