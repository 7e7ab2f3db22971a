/*
 * Binds the main window's inspection database commands to an InspectionRecordWorkflow and supplies
 * the dialogs that workflow asks through: the status question, the saved notice, the search dialog
 * and the record list. Each dialog is held as a function that tests can swap. Every command
 * reaches the workflow through workflow(), which first points it at the connection and shop id as
 * they are at that moment, so a database opened or closed after construction is used on the next
 * command. The constructor also hooks the document so each file save writes an inspection record,
 * and the destructor removes that hook.
 */
#include "app/InspectionRecordCommands.h"

#include "app/CMainFrame.h"
#include "app/ShellServices.h"
#include "core/Prompter.h"
#include "database/HelixorODBCDatabase.h"
#include "document/HelixorDoc.h"
#include "reports/InspectionListReport.h"
#include "reports/InspectionSearchFilter.h"
#include "reports/QueryChoices.h"
#include "reports/ui/CComingDueDlg.h"
#include "reports/ui/CInspectionListGridDlg.h"
#include "reports/ui/CInspectionRecordQueryDlg.h"
#include "settings/SettingsStore.h"
#include "settings/SettingsValues.h"
#include "settings/ui/CRetestIntervalsDlg.h"
#include "shell/CommandRouter.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace helixor
{

namespace
{

InspectionRecordWorkflow::StatusAnswer askStatusBox(QWidget *parent)
{
    using A = InspectionRecordWorkflow::StatusAnswer;
    // The box has no standard answer buttons, and the three answers all share AcceptRole, so the
    // answer is found by comparing clickedButton() with each button pointer, not from exec()'s
    // return value.
    QMessageBox box(QMessageBox::Question, InspectionRecordWorkflow::setStatusTitle(),
                    InspectionRecordWorkflow::setStatusQuestion(), QMessageBox::NoButton, parent);
    QPushButton *pass = box.addButton(QStringLiteral("Pass"), QMessageBox::AcceptRole);
    QPushButton *fail = box.addButton(QStringLiteral("Fail"), QMessageBox::AcceptRole);
    QPushButton *open = box.addButton(QStringLiteral("Not Determined"), QMessageBox::AcceptRole);
    QPushButton *cancel = box.addButton(QMessageBox::Cancel);
    // Enter gives Not Determined. Escape gives Cancel, which is also the result at the end
    // whenever none of the three answer buttons was clicked.
    box.setDefaultButton(open);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == pass)
        return A::Pass;
    if (box.clickedButton() == fail)
        return A::Fail;
    if (box.clickedButton() == open)
        return A::NotDetermined;
    return A::Cancel;
}

// Closes by itself after a second, with the program's sound.
void showSavedBox(QWidget *parent, const QString &title, const QString &text)
{
    QMessageBox box(QMessageBox::Information, title, text, QMessageBox::Ok, parent);
    // The timer is a child of the box, so it is dropped with the box if OK is pressed first.
    // Otherwise accept() ends exec() after 1000 ms.
    QTimer::singleShot(1000, &box, &QMessageBox::accept);
    QApplication::beep();
    box.exec();
}

} // namespace

InspectionRecordCommands::InspectionRecordCommands(CMainFrame &frame, ShellServices &services,
                                                   CHelixorDoc &doc)
    : QObject(&frame), m_frame(frame), m_services(services), m_doc(doc),
      m_workflow(doc, services.prompter), m_filter(std::make_unique<InspectionSearchFilter>())
{
    // These defaults open their dialogs over the main window. Any of them can be replaced later
    // through the setters.
    m_askStatus = [this] { return askStatusBox(&m_frame); };
    m_runQuery = [this](InspectionSearchFilter &filter, const InspectionQueryChoices &choices) {
        CInspectionRecordQueryDlg dlg(filter, choices, false, &m_frame);
        return dlg.exec() == QDialog::Accepted;
    };
    m_chooseRecord = [this](CHelixorODBCDatabase &db, InspectionSearchFilter &filter,
                            qint64 current) -> qint64 {
        InspectionListReport report(db, m_services.settings, m_services.prompter, filter, {});
        CInspectionListGridDlg dlg(report, m_services.prompter, current, &m_frame);
        // Cancelling returns 0, which openFromDatabase treats as no choice because it rejects ids
        // of 0 or less.
        return dlg.exec() == QDialog::Accepted ? dlg.chosenRecordId() : 0;
    };
    m_workflow.setTakeFormContents([this] { return m_frame.takePanelContents(); });
    m_workflow.setSaveModified([this] { return m_frame.saveModified(); });
    m_workflow.setOpenDataFile([this](const QString &path) { return m_frame.openFile(path); });
    // An empty function makes setConfirmation install the self-closing box, so a confirmation is
    // always in place after construction.
    setConfirmation({});
    // Every file save records the inspection with the file's path.
    m_doc.setWriteInspectionRecord([this](CHelixorDoc &, const QString &path) {
        SaveToDatabaseOptions options;
        options.check = true;
        // The call goes through workflow() rather than m_workflow, so the record is written with
        // the connection and shop id current at the time of the save.
        return workflow().WriteInspectionRecord(path, 0, options);
    });
}

InspectionRecordCommands::~InspectionRecordCommands()
{
    // The document's hook captures this, so it is cleared here. Otherwise a later save would call
    // into a destroyed object.
    m_doc.setWriteInspectionRecord({});
}

void InspectionRecordCommands::setConfirmation(
    std::function<void(const QString &, const QString &)> show)
{
    if (!show)
        show = [this](const QString &title, const QString &text) {
            showSavedBox(&m_frame, title, text);
        };
    m_workflow.setShowConfirmation(std::move(show));
}

InspectionRecordWorkflow &InspectionRecordCommands::workflow()
{
    CHelixorODBCDatabase *db = m_services.databaseOpen ? m_services.connection : nullptr;
    m_workflow.setDatabase(db);
    // A nonzero configured shop id wins; otherwise the open database's current shop is used. With
    // no database the configured value, 0 included, is passed through. Example: shopId 0 with a
    // database open gives db->currentShopId(); shopId 5 gives 5.
    m_workflow.setShopId(m_services.shopId != 0 || !db ? m_services.shopId : db->currentShopId());
    return m_workflow;
}

void InspectionRecordCommands::bind(CommandRouter &router)
{
    router.bind(Handler::SaveToDatabase, [this](const CommandSpec &) { saveToDatabase(); });
    router.bind(Handler::OpenFromDatabase,
                [this](const CommandSpec &) { openFromDatabase(false); });
    router.bind(Handler::DatabaseSearch, [this](const CommandSpec &) { openFromDatabase(true); });
    router.bind(Handler::ComingDue, [this](const CommandSpec &) { showComingDue(); });
}

void InspectionRecordCommands::showComingDue()
{
    if (!m_services.databaseOpen || !m_services.connection)
        return;
    CComingDueDlg dlg(*m_services.connection, RetestIntervals::load(m_services.settings),
                      m_services.prompter, &m_frame);
    // The hook captures the local dlg by reference, so it is meant for use during the exec()
    // below. Edited intervals are saved and synced to the settings before they are returned to the
    // list.
    dlg.hooks().editIntervals =
        [this, &dlg](const RetestIntervals &current) -> std::optional<RetestIntervals> {
        CRetestIntervalsDlg edit(current, m_services.prompter, &dlg);
        if (edit.exec() != QDialog::Accepted)
            return std::nullopt;
        edit.intervals().save(m_services.settings);
        m_services.settings.sync();
        return edit.intervals();
    };
    dlg.exec();
}

bool InspectionRecordCommands::saveToDatabase()
{
    // The frame is notified only on a successful save, but the views are refreshed whether the
    // save succeeded, failed or was cancelled.
    const bool saved = workflow().SaveCommand(m_askStatus);
    if (saved)
        m_frame.notifyInspectionSaved(QString());
    m_frame.refreshViews();
    return saved;
}

bool InspectionRecordCommands::saveToDatabase(const SaveToDatabaseOptions &options)
{
    // Unlike the menu command, this overload asks no status question and does not refresh the
    // views.
    const bool saved = workflow().SaveToDatabase(options);
    if (saved)
        m_frame.notifyInspectionSaved(QString());
    return saved;
}

bool InspectionRecordCommands::openRecord(qint64 recordId)
{
    // Ids of 0 or less, or a closed database, return false before the workflow is touched.
    if (!m_services.databaseOpen || !m_services.connection || recordId <= 0)
        return false;
    const bool opened = workflow().OpenFromDatabase(recordId);
    m_frame.refreshViews();
    return opened;
}

bool InspectionRecordCommands::openFromDatabase(bool search)
{
    // workflow() runs first, so the workflow is pointed at the current connection even when the
    // command then stops for lack of a database.
    InspectionRecordWorkflow &records = workflow();
    CHelixorODBCDatabase *db = m_services.databaseOpen ? m_services.connection : nullptr;
    if (!db)
        return false;
    if (search) {
        InspectionQueryChoices choices;
        QString error;
        // A failed load only warns. The search dialog still opens with whatever choices were
        // filled in.
        if (!InspectionQueryChoices::Load(*db, choices, &error))
            m_services.prompter.showMessage(
                QStringLiteral("The customers, inspectors and shops could not be read from the "
                               "database.\n\n") +
                    error,
                Prompter::Icon::Warning);
        // m_filter lasts for the whole run. Search entries therefore carry over to later searches,
        // and a plain Open lists with the last filter unchanged.
        if (!m_runQuery(*m_filter, choices))
            return false;
    }
    // The document's current inspection record id is passed to the list as its current record.
    const qint64 id = m_chooseRecord(*db, *m_filter, m_doc.recordIds.inspectionRecordID);
    if (id <= 0)
        return false;
    const bool opened = records.OpenFromDatabase(id);
    m_frame.refreshViews();
    return opened;
}

} // namespace helixor
