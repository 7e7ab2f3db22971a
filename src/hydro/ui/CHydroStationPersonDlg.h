#pragma once

#include <QDialog>

class QComboBox;

namespace helixor
{

class CHelixorODBCDatabase;
class Prompter;

// Asks which inspector works a hydro station (the prompt names the station).
class CHydroStationPersonDlg : public QDialog
{
    Q_OBJECT
public:
    CHydroStationPersonDlg(CHelixorODBCDatabase &db, Prompter &prompter, const QString &prompt,
                           QWidget *parent = nullptr);

    QString name() const { return m_name; }
    int id() const { return m_id; }
    QComboBox *nameBox() const { return m_box; }

public slots:
    void accept() override;

private:
    CHelixorODBCDatabase &m_db;
    Prompter &m_prompter;
    QComboBox *m_box;
    QString m_name;
    int m_id = 0;
};

} // namespace helixor
