#pragma once

#include "reports/QueryChoices.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;

namespace helixor
{

class InspectionSearchFilter;

// "Inspection Record Query": edits the search filter in the mode of the list
// it was opened from. OK stores every entry in the filter; Cancel leaves the
// filter as it was.
class CInspectionRecordQueryDlg : public QDialog
{
    Q_OBJECT
public:
    CInspectionRecordQueryDlg(InspectionSearchFilter &filter, const InspectionQueryChoices &choices,
                              bool hydroMode, QWidget *parent = nullptr);

    void accept() override;

    // A date bound: a check box that enables it and its picker.
    struct DateBound {
        QCheckBox *enabled = nullptr;
        QDateEdit *date = nullptr;
    };

    QLineEdit *serialNumberEdit() const { return m_serial; }
    QLineEdit *trackingNumberEdit() const { return m_tracking; }
    QComboBox *manufacturerBox() const { return m_manufacturer; }
    QComboBox *customerBox() const { return m_customer; }
    QComboBox *inspectorBox() const { return m_inspector; }
    QComboBox *shopBox() const { return m_shop; }
    QComboBox *resultBox() const { return m_result; }
    QComboBox *eddyCurrentBox() const { return m_eddyCurrent; }
    QCheckBox *showDeletedBox() const { return m_showDeleted; }
    const DateBound &mfgFrom() const { return m_mfgFrom; }
    const DateBound &mfgTo() const { return m_mfgTo; }
    const DateBound &dateFrom() const { return m_dateFrom; }
    const DateBound &dateTo() const { return m_dateTo; }
    QLabel *inspectorLabel() const { return m_inspectorLabel; }
    QLabel *dateLabel() const { return m_dateLabel; }
    QLabel *resultLabel() const { return m_resultLabel; }

private:
    DateBound makeBound(int enabled, const QDate &date, bool monthYear);
    void fill(QComboBox *box, const QList<QueryChoice> &choices);

    InspectionSearchFilter &m_filter;
    bool m_hydro;
    QLineEdit *m_serial;
    QLineEdit *m_tracking;
    QComboBox *m_manufacturer;
    QComboBox *m_customer;
    QComboBox *m_inspector;
    QComboBox *m_shop;
    QComboBox *m_result;
    QComboBox *m_eddyCurrent;
    QCheckBox *m_showDeleted;
    DateBound m_mfgFrom, m_mfgTo, m_dateFrom, m_dateTo;
    QLabel *m_inspectorLabel;
    QLabel *m_dateLabel;
    QLabel *m_resultLabel;
};

} // namespace helixor
