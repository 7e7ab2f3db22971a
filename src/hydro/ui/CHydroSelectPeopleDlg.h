/*
 * Declares the dialog that chooses a hydro test's operator and supervisor. After an accepted exec,
 * people() returns both names with their database ids, and the two box accessors expose the
 * inputs.
 */
#pragma once

#include "hydro/HydroResultStore.h"

#include <QDialog>

class QComboBox;

namespace helixor
{

class CHelixorODBCDatabase;
class Prompter;

// Asks for the hydro operator and supervisor before a hydro test.
class CHydroSelectPeopleDlg : public QDialog
{
    Q_OBJECT
public:
    CHydroSelectPeopleDlg(CHelixorODBCDatabase &db, Prompter &prompter, QWidget *parent = nullptr);

    HydroTestPeople people() const { return m_people; }
    QComboBox *operatorBox() const { return m_operator; }
    QComboBox *supervisorBox() const { return m_supervisor; }

public slots:
    void accept() override;

private:
    CHelixorODBCDatabase &m_db;
    Prompter &m_prompter;
    QComboBox *m_operator;
    QComboBox *m_supervisor;
    HydroTestPeople m_people;
};

} // namespace helixor
