#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace helixor
{

class CHelixorODBCDatabase;
class Prompter;

// The logic of the factory's "Shipment Entry" window: serial numbers find the latest test
// record of each instrument, probe or calibration standard, and Set Shipment Info stamps all
// listed records with the ship date (LastHXDate) and a comment (Comments).
class CShipmentEntry
{
public:
    enum SerialType { MainUnit = 0, Probe = 1, CalibrationStandard = 2 };
    struct Row {
        QString serial; // as typed
        QDateTime testDate;
        qint64 id = 0;
    };

    CShipmentEntry(CHelixorODBCDatabase *db, Prompter &prompter);

    static QStringList headers();        // "Serial# ", "Test Date ", "ID    "
    static QStringList commentChoices(); // "Initial QC", "Repair QC"

    // Enter in the serial number field: the latest test of that serial number of the given type
    // is appended. False (after a message) when nothing was added; the field is cleared either way.
    bool addSerial(const QString &serial, SerialType type);
    const QList<Row> &rows() const { return m_rows; }
    void removeRow(int row);
    void removeAll() { m_rows.clear(); }
    QString countText() const;

    // Set Shipment Info: the number of records stamped, or -1 when nothing could be (after a
    // message). A record that no longer exists stops the stamping there (after a message, without
    // the success message); those before it keep their stamp.
    int stamp(const QDate &shipDate, const QString &comment);

private:
    CHelixorODBCDatabase *m_db;
    Prompter &m_prompter;
    QList<Row> m_rows;
};

} // namespace helixor
