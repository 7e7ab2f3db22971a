#pragma once

#include "hydro/SpecificationTable.h"

#include <QDialog>

class QComboBox;
class QSpinBox;
class QTableWidget;

namespace helixor
{

class Prompter;

// The entry window of one specification's test-pressure ratio: a new one
// (the specification chosen or typed) or the selected row (fixed).
class CHydroSpecDataEntry : public QDialog
{
    Q_OBJECT
public:
    // row null: a new record.
    CHydroSpecDataEntry(SpecificationTable &table, const SpecificationTable::Row *row,
                        QWidget *parent = nullptr);

    QComboBox *specificationBox() const { return m_specification; }
    QSpinBox *numeratorBox() const { return m_numerator; }
    QSpinBox *denominatorBox() const { return m_denominator; }

public slots:
    void accept() override;

private:
    SpecificationTable &m_table;
    int m_rowId = 0;
    QComboBox *m_specification;
    QSpinBox *m_numerator;
    QSpinBox *m_denominator;
};

// "Specification/Special Permit Data": the specification table with its
// add, edit and delete commands.
class CHydroSpecDataDlg : public QDialog
{
    Q_OBJECT
public:
    CHydroSpecDataDlg(SpecificationTable &table, Prompter &prompter, QWidget *parent = nullptr);

    QTableWidget *grid() const { return m_grid; }
    void reload();

private:
    int selectedRowId() const;

    SpecificationTable &m_table;
    Prompter &m_prompter;
    QTableWidget *m_grid;
};

} // namespace helixor
