#pragma once

#include "records/AlloyRule.h"

#include <QDateTime>
#include <QString>

#include <functional>

namespace helixor
{

class CHelixorDoc;
class CHelixorODBCDatabase;
class InspectionRecordWorkflow;
class Prompter;

// What the data entry window shows, as typed.
struct HydroEntryFields {
    QString serialNumber;
    QString month; // "Mfg. Date (M/Y)": month and year, both empty for no date
    QString year;
    QString manufacturer;
    QString valveTrackingNumber;
    QString ree; // cc
    QString reeSource;
    QString customer;
    int customerId = 0; // the chosen list entry's ID (0: typed)
    QString customerTrackingNumber;
    QString agency;
    QString specification;
    QString pressure;
    QString size;
    QString gas;
    QString market;
    QString comments;
};

// The data entry station of the hydro workflow, without its window: data
// entry only (mode 0), data entry with visual inspection (mode 1) or visual
// inspection of a cylinder entered before (mode 2). Each store writes its
// part of the cylinder's inspection record with its workflow flags, so that
// the next station finds the cylinder by serial number. The object lives on
// while the eddy-current inspection it handed a cylinder to is made.
class HydroDataEntryStation
{
public:
    enum Mode { DataEntryOnly = 0, DataEntryAndVisual = 1, VisualOnly = 2 };
    enum Result { Pass = 0, Reject = 1, Condemn = 2 };
    // The field a failed validation names, for the window's focus.
    enum class Field { None, Serial, Customer, Gas, Market, Month, Year, Result };

    struct Person {
        QString name;
        int id = 0;
    };

    // Hooks of the application (all optional).
    struct Hooks {
        // A new inspection in the document (the views follow it).
        std::function<void()> newInspection;
        // Opens a stored inspection into the document by record ID.
        std::function<bool(qint64)> openRecord;
        // Prints the bar-code label of the document's cylinder `copies` times.
        std::function<void(CHelixorDoc &, int copies)> printLabels;
        // Asks for the cylinder model when the alloy rule needs it.
        AlloyModelChooser chooseModel;
        // "Inspection Saved" (title, text).
        std::function<void(const QString &, const QString &)> confirmSaved;
        // The time of a store (tests fix it).
        std::function<QDateTime()> now;
    };

    HydroDataEntryStation(Mode mode, Person person, CHelixorDoc &doc, Prompter &prompter);

    static QString caption() { return QStringLiteral("Hydro Data Entry"); }
    static QString selectPrompt(Mode mode);
    static QString resultText(int result);

    void setDatabase(CHelixorODBCDatabase *db) { m_db = db; }
    void setHooks(Hooks hooks) { m_hooks = std::move(hooks); }
    // HydroBarcodeLabelsToPrint (kept within 1 to 20).
    void setLabelCopies(int copies);

    Mode mode() const { return m_mode; }
    const Person &person() const { return m_person; }
    HydroEntryFields &fields() { return m_fields; }
    const HydroEntryFields &fields() const { return m_fields; }
    int result() const { return m_result; }
    int storeCounter() const { return m_storeCounter; }
    QString log() const { return m_log; }
    bool reentry() const { return m_reentry; }
    bool previouslyRejected() const { return m_previouslyRejected; }
    qint64 inspectionRecordId() const { return m_inspectionRecordId; }
    int hydroRecordId() const { return m_hydroRecordId; }
    int dataFileId() const { return m_dataFileId; }
    Field lastProblem() const { return m_problem; }

    // What the window enables.
    bool serialEnabled() const;
    bool cylinderFieldsEnabled() const; // description group, dates, tracking numbers, REE
    bool resultEnabled() const { return m_resultEnabled; }
    bool commentsEnabled() const { return m_commentsEnabled; }
    bool handOffEnabled() const { return m_mode != DataEntryOnly; }
    bool lockBoxShown() const { return m_mode != VisualOnly; }
    // In mode 2: waiting for a serial number to look up.
    bool lookupState() const { return m_mode == VisualOnly && m_inspectionRecordId == 0; }

    // --- operations ------------------------------------------------------
    // Mode 2, Enter in the serial number: looks the cylinder up and takes it
    // over, or refuses it (the serial number is then cleared).
    bool LookUp();
    // "Pass (F10)", "Reject (F11)", "Condemn (F12)": only when enabled and
    // the other fields pass validation.
    bool SetResult(int result);
    // "Store Record (F2)".
    bool StoreRecord();
    // "Inspect with Helixor": the fields into a new inspection of the
    // document; true when the window is to close and be kept.
    bool HandOff();
    // The kept window shown again after the eddy-current inspection.
    void Reenter();
    // "Clear All Fields (F5)".
    void ClearAll();

private:
    bool validate();
    bool blank(Field field);
    // The alloy rule on a "3AL" cylinder of the markets it applies to: false
    // (the user told) when an eddy-current inspection is still due.
    bool alloyAllowsPass(const QString &manufacturer, const QString &mfgDate, bool hasTrace);
    int alloyDemand(const QString &specification, const QString &market,
                    const QString &manufacturer, const QDateTime &made, QString model);
    bool hasConnection();
    bool StoreRecordVisualOnly();
    bool writeVisualOnly(int customerId);
    void copyIntoDocument(const QDateTime &now, bool setPeople);
    void takeOver(const QList<QVariant> &row);
    void printLabels();
    void addLogLine(const QString &line);
    void clearAfterStore();
    QDateTime now() const;
    QDateTime manufactured() const; // from month and year; invalid when none
    bool documentHasTrace() const;

    Mode m_mode;
    Person m_person;
    CHelixorDoc &m_doc;
    Prompter &m_prompter;
    CHelixorODBCDatabase *m_db = nullptr;
    Hooks m_hooks;
    int m_labelCopies = 1;

    HydroEntryFields m_fields;
    int m_result = Pass;
    bool m_resultEnabled = false;
    bool m_commentsEnabled = false;
    bool m_reentry = false;
    bool m_previouslyRejected = false;
    qint64 m_inspectionRecordId = 0;
    int m_hydroRecordId = 0;
    int m_dataFileId = 0;
    int m_storedFlags = 0;
    int m_storeCounter = 0;
    QString m_log;
    Field m_problem = Field::None;
};

} // namespace helixor
