#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <functional>

namespace helixor
{

class CHelixorDoc;
class CHelixorODBCDatabase;
class Prompter;

// The optional values of a save besides the document: the hydro stations name
// the people of their stations; the save commands ask for the pre-check and
// the confirmation, the automation call for neither.
struct SaveToDatabaseOptions {
    bool check = true;
    int dataEntryByID = 0;
    int visualInspectionByID = 0;
    int hydroTestingSupervisorID = 0;
    bool showConfirmation = false;
    bool noTrace = false;
    // The hydro stations keep the cylinder's own hydro row (REE, disposition
    // and the date that orders its history) before any test is made.
    bool ownHydroRow = false;
};

// What an inspection row says about its data file.
struct StoredInspection {
    qint64 id = 0;
    int dataFileID = 0;
    QString filePathName; // trimmed
    int workflowFlags = 0;
    int customerID = 0;
    QDateTime inspectionDate;
    QByteArray dataFile; // the stored bytes when dataFileID is not 0
};

// Stores the open inspection in the shop database and opens stored ones
// again: the data file as a DataFiles row (or the path of its file on disk),
// the hydro test as a HydroRecords row and the InspectionRecords row that
// ties them to the customer, inspector, calibration and shop. Every write of
// one save is one transaction: a save that fails part of the way leaves no
// rows of it behind and the document as it was before the save.
class InspectionRecordWorkflow
{
public:
    static QString setStatusTitle() { return QStringLiteral("Set Inspection Status"); }
    static QString setStatusQuestion()
    {
        return QStringLiteral("Are you sure you want to save the file without first passing or "
                              "failing the inspection?");
    }
    static QString savedTitle() { return QStringLiteral("Inspection Saved"); }
    static QString savedText()
    {
        return QStringLiteral("Inspection has been saved to the database.");
    }
    // The path a row holds when its data file is stored in DataFiles.
    static QString storedInDatabasePath() { return QStringLiteral("-None-"); }
    // The document's path after an open from the database.
    static QString databasePathName() { return QStringLiteral("Database"); }

    enum class StatusAnswer { Pass, Fail, NotDetermined, Cancel };

    InspectionRecordWorkflow(CHelixorDoc &doc, Prompter &prompter);

    // The connection (nullptr or a closed one: there is none) and the shop
    // new rows belong to.
    void setDatabase(CHelixorODBCDatabase *db) { m_db = db; }
    void setShopId(int shopId) { m_shopId = shopId; }

    // --- hooks of the windows (all optional) -------------------------------
    // The pre-check's first step: the panel's and form's contents into the
    // document; false when they cannot be read back (the save stops).
    void setTakeFormContents(std::function<bool()> hook) { m_takeForm = std::move(hook); }
    // Shows the confirmation after a save (title, text); without a hook the
    // text is a message.
    void setShowConfirmation(std::function<void(const QString &, const QString &)> hook)
    {
        m_confirm = std::move(hook);
    }
    // Offers to save unsaved changes before an open; false when cancelled.
    void setSaveModified(std::function<bool()> hook) { m_saveModified = std::move(hook); }
    // Opens a data file from disk as File Open does; false when it could not.
    void setOpenDataFile(std::function<bool(const QString &)> hook)
    {
        m_openFile = std::move(hook);
    }

    // --- operations ----------------------------------------------------------
    // The save command's database branch: asks for the status while it is not
    // determined, then saves with the pre-check and the confirmation. False
    // when cancelled or when nothing was saved.
    bool SaveCommand(const std::function<StatusAnswer()> &askStatus);
    // The save. True when the inspection is in the database (or, for an
    // inspection opened from a file or the database, when there was nothing
    // to write); false after telling the user why not.
    bool SaveToDatabase(const SaveToDatabaseOptions &options);
    // The hydro and inspection rows of an inspection whose data file is path
    // (a file save), or stored as dataFileID (empty path). True without
    // writing for an opened inspection or without a connection.
    bool WriteInspectionRecord(const QString &path, int dataFileID,
                               const SaveToDatabaseOptions &options);
    // The required fields; preCheck first takes the form's contents.
    bool ValidateInspection(bool preCheck);
    // Opens the inspection of a record (the choice of the record is the
    // window's). False, with the user told why, when it could not be opened.
    bool OpenFromDatabase(qint64 recordId);

    // The record's file information and stored data file; false after
    // telling the user why it cannot be opened.
    bool ReadStoredInspection(qint64 recordId, StoredInspection &stored);

private:
    bool hasConnection() const;
    // The rows of WriteInspectionRecord, inside the caller's transaction.
    bool writeRows(const QString &path, int dataFileID, const SaveToDatabaseOptions &options);
    // Runs write in one database transaction: committed when it succeeds,
    // otherwise rolled back with the document's record state restored.
    bool inOneTransaction(const std::function<bool()> &write);
    bool writeHydroRow(bool always);
    bool writeInspectionRow(const QString &path, int dataFileID,
                            const SaveToDatabaseOptions &options);
    bool loadStored(const StoredInspection &stored);
    void afterLoad();

    CHelixorDoc &m_doc;
    Prompter &m_prompter;
    CHelixorODBCDatabase *m_db = nullptr;
    int m_shopId = 0;
    std::function<bool()> m_takeForm;
    std::function<void(const QString &, const QString &)> m_confirm;
    std::function<bool()> m_saveModified;
    std::function<bool(const QString &)> m_openFile;
};

} // namespace helixor
