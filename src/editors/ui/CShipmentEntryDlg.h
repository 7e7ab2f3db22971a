#pragma once

#include "editors/ShipmentEntry.h"

#include <QDialog>

class QButtonGroup;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QTableWidget;

namespace helixor
{

// "Shipment Entry": serial numbers scanned or typed into the field (Enter adds the item's latest
// test), the list of records, and the ship date and comment that Set Shipment Info stamps
// into all of them. Close writes nothing.
class CShipmentEntryDlg : public QDialog
{
    Q_OBJECT
public:
    CShipmentEntryDlg(CHelixorODBCDatabase *db, Prompter &prompter, QWidget *parent = nullptr);

    QLineEdit *serialField() const { return m_serial; }
    QTableWidget *list() const { return m_list; }
    QLabel *countLabel() const { return m_count; }
    QDateEdit *shipDate() const { return m_date; }
    QComboBox *comment() const { return m_comment; }
    void setSerialType(CShipmentEntry::SerialType type);
    void setShipmentInfo();
    void deleteCurrentRecord();
    void removeAllRecords();

private:
    void addSerial();
    void refresh(int selectRow);

    CShipmentEntry m_entry;
    QTableWidget *m_list = nullptr;
    QLineEdit *m_serial = nullptr;
    QButtonGroup *m_types = nullptr;
    QDateEdit *m_date = nullptr;
    QComboBox *m_comment = nullptr;
    QLabel *m_count = nullptr;
};

} // namespace helixor
