#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

namespace helixor
{

class CHelixorDoc;
class CHelixorODBCDatabase;
class Prompter;

// The manual entry of a calibration cylinder's hydro results, without its
// window: each store is a whole inspection of the cylinder, data-entered,
// visually inspected and hydro tested at once.
class HydroCalibrationEntry
{
public:
    struct Person {
        QString name;
        int id = 0;
    };
    struct Fields {
        QString serialNumber;
        QString customer;
        double totalExpansion = 0.0;     // cc
        double permanentExpansion = 0.0; // cc
        double testPressure = 0.0;
        int code = 0; // index into codeTexts(); -1 none chosen
        QString remarks;
    };

    HydroCalibrationEntry(Person operatorPerson, Person supervisor, CHelixorDoc &doc,
                          Prompter &prompter);

    static QString caption() { return QStringLiteral("Hydro Calibration Data Entry"); }
    // The "Test Result Code" list; the item data is the first letter.
    static QStringList codeTexts();

    void setDatabase(CHelixorODBCDatabase *db) { m_db = db; }
    void setNewInspection(std::function<void()> hook) { m_newInspection = std::move(hook); }
    void setConfirmSaved(std::function<void(const QString &, const QString &)> hook)
    {
        m_confirm = std::move(hook);
    }
    void setClock(std::function<QDateTime()> now) { m_now = std::move(now); }

    Fields &fields() { return m_fields; }
    const Person &operatorPerson() const { return m_operator; }
    const Person &supervisor() const { return m_supervisor; }
    int storeCounter() const { return m_storeCounter; }
    QString log() const { return m_log; }
    // The field a failed validation names: 0 none, 1 serial number, 2 customer.
    int lastProblem() const { return m_problem; }

    // "Store Record (F2)".
    bool StoreRecord();
    // "Clear All Fields (F5)".
    void ClearAll();

private:
    Person m_operator;
    Person m_supervisor;
    CHelixorDoc &m_doc;
    Prompter &m_prompter;
    CHelixorODBCDatabase *m_db = nullptr;
    std::function<void()> m_newInspection;
    std::function<void(const QString &, const QString &)> m_confirm;
    std::function<QDateTime()> m_now;
    Fields m_fields;
    int m_storeCounter = 0;
    QString m_log;
    int m_problem = 0;
};

} // namespace helixor
