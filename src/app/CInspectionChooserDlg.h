#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QTableView;

namespace helixor
{

class CHelixorODBCDatabase;
class InspectionListModel;
class InspectionSearchFilter;
class Prompter;
class SettingsStore;

// "Inspection List" in the one form opening a record needs: the inspections
// the search filter selects, with the report columns of the settings, the
// current inspection preselected, and "Open Record" (or a double click) to
// choose one. The list's own tools (columns, printing, report files,
// exports, delete) are not part of it.
class CInspectionChooserDlg : public QDialog
{
    Q_OBJECT
public:
    CInspectionChooserDlg(CHelixorODBCDatabase &db, const InspectionSearchFilter &filter,
                          SettingsStore &settings, Prompter &prompter, qint64 currentRecordId,
                          QWidget *parent = nullptr);
    ~CInspectionChooserDlg() override;

    // The chosen record after Open Record; 0 before.
    qint64 chosenRecordId() const { return m_chosen; }
    // False (error() says why) when the list could not be read.
    bool isValid() const { return m_valid; }
    QString error() const { return m_error; }

    QTableView *table() const { return m_table; }
    QLabel *totalLabel() const { return m_total; }
    QPushButton *openButton() const { return m_open; }

    // Runs the dialog: the chosen record, or 0 when cancelled or when the
    // list could not be read (the user has been told then).
    static qint64 choose(CHelixorODBCDatabase &db, const InspectionSearchFilter &filter,
                         SettingsStore &settings, Prompter &prompter, qint64 currentRecordId,
                         QWidget *parent);

private:
    void openSelected();

    Prompter &m_prompter;
    InspectionListModel *m_model;
    QTableView *m_table;
    QLabel *m_total;
    QPushButton *m_open;
    qint64 m_chosen = 0;
    bool m_valid = false;
    QString m_error;
};

} // namespace helixor
