#pragma once

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;

namespace helixor
{

class CHelixorODBCDatabase;

// "Lookup Valve Tracking Number": a serial number typed (or scanned) and
// Enter shows the valve tracking number of the cylinder's latest hydro test.
class CValveLookupDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CValveLookupDlg(CHelixorODBCDatabase &db, QWidget *parent = nullptr);

    QLineEdit *serialEdit() const { return m_serial; }
    QPlainTextEdit *resultView() const { return m_result; }

private:
    CHelixorODBCDatabase &m_db;
    QLineEdit *m_serial;
    QPlainTextEdit *m_result;
};

} // namespace helixor
