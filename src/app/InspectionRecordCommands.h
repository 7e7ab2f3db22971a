#pragma once

#include "records/InspectionRecordWorkflow.h"

#include <QObject>

#include <functional>
#include <memory>

namespace helixor
{

class CHelixorDoc;
class CHelixorODBCDatabase;
class CMainFrame;
class CommandRouter;
class InspectionSearchFilter;
struct InspectionQueryChoices;
struct ShellServices;

// The main window's database commands on the inspection: Save To Database
// (F8 or Alt+F8, whichever the setting gives it), Open From Database (Alt+O)
// and Search (Alt+S), and the inspection row every file save records. The
// search entries are kept for the whole run. Lives as long as its window.
class InspectionRecordCommands : public QObject
{
    Q_OBJECT
public:
    using StatusAnswer = InspectionRecordWorkflow::StatusAnswer;

    InspectionRecordCommands(CMainFrame &frame, ShellServices &services, CHelixorDoc &doc);
    ~InspectionRecordCommands() override;

    void bind(CommandRouter &router);

    // The commands themselves.
    bool saveToDatabase();
    bool openFromDatabase(bool search);
    // Opens the inspection with this record id without asking which.
    bool openRecord(qint64 recordId);
    // Database > Coming Due: the list window over the shop database.
    void showComingDue();
    // A save with the options of its caller (the wizard's factory tests).
    bool saveToDatabase(const SaveToDatabaseOptions &options);

    InspectionSearchFilter &searchFilter() { return *m_filter; }

    // Dialogs, replaceable for tests.
    // "Set Inspection Status".
    void setStatusAsker(std::function<StatusAnswer()> asker) { m_askStatus = std::move(asker); }
    // "Inspection Saved" (title, text).
    void setConfirmation(std::function<void(const QString &, const QString &)> show);
    // The search dialog on the filter; false when cancelled.
    void setQueryRunner(
        std::function<bool(InspectionSearchFilter &, const InspectionQueryChoices &)> runner)
    {
        m_runQuery = std::move(runner);
    }
    // The inspection list: the chosen record, 0 when cancelled. The list's
    // date shortcuts, queries and report files change the filter.
    void setRecordChooser(
        std::function<qint64(CHelixorODBCDatabase &, InspectionSearchFilter &, qint64 current)>
            chooser)
    {
        m_chooseRecord = std::move(chooser);
    }

private:
    // The workflow on the connection as it is now.
    InspectionRecordWorkflow &workflow();

    CMainFrame &m_frame;
    ShellServices &m_services;
    CHelixorDoc &m_doc;
    InspectionRecordWorkflow m_workflow;
    std::unique_ptr<InspectionSearchFilter> m_filter;
    std::function<StatusAnswer()> m_askStatus;
    std::function<bool(InspectionSearchFilter &, const InspectionQueryChoices &)> m_runQuery;
    std::function<qint64(CHelixorODBCDatabase &, InspectionSearchFilter &, qint64)> m_chooseRecord;
};

} // namespace helixor
