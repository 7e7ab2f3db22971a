// Backup All Data and Restore All Data of the main window.
#include "CMainFrame.h"
#include "ShellServices.h"

#include "backup/BackupRestore.h"
#include "backup/ui/CBackupProgressDlg.h"
#include "core/AppPaths.h"
#include "core/Prompter.h"
#include "database/HelixorODBCDatabase.h"
#include "settings/BackupReminder.h"
#include "settings/SettingsValues.h"

#include <QDate>
#include <QFileDialog>
#include <QLocale>

namespace helixor
{

namespace
{
QString askArchivePath(QWidget *parent, bool save)
{
    QFileDialog dlg(parent);
    dlg.setNameFilters(
        {QStringLiteral("Helixor Backup (*.hxbak)"), QStringLiteral("All Files (*.*)")});
    dlg.setDefaultSuffix(QStringLiteral("hxbak"));
    dlg.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dlg.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (dlg.exec() != QDialog::Accepted)
        return {};
    return dlg.selectedFiles().value(0);
}
} // namespace

// The archive path comes from the test asker when one is set, else from the file dialog; an empty
// path means the user cancelled, and nothing is written.
bool CMainFrame::backupAllData()
{
    const QString path = m_askBackupPath ? m_askBackupPath(true) : askArchivePath(this, true);
    if (path.isEmpty())
        return false;
    // The data directory is read from the saved preferences on each call, so a change made in
    // Preferences since start-up is taken into the archive.
    BackupRequest request;
    request.archivePath = path;
    request.dataFolder = AppPaths::dataFolder();
    request.dataDirectory = PreferenceValues::load(m_services.settings).dataDirectory;
    request.connectionType = m_services.database.connectionType;
    request.settingsScript = BackupArchive::settingsScript(m_services.settings);
    CBackupProgressDlg dlg(request, this);
    dlg.exec();
    if (dlg.backupResult() != BackupResult::Success)
        return false;
    // Only a successful backup moves the reminder on from today and reloads m_services.database as
    // at start-up, so a failed or cancelled backup leaves the next reminder date where it was.
    const QDate today = QDate::currentDate();
    BackupArchive::moveReminder(m_services.settings, today, QLocale());
    m_services.database = BackupReminder::settingsAtStartup(m_services.settings, today, QLocale());
    return true;
}

void CMainFrame::restoreAllData()
{
    // The order is fixed: confirm, choose the archive, close the database, restore, then either
    // reopen the old database or exit.
    if (!m_services.prompter.askYesNo(
            QStringLiteral("The restore function will OVERWRITE your current database and data "
                           "files. Please be absolutely sure that you want to restore data from "
                           "a backup, erasing all current data. Do you want to continue and "
                           "restore data?")))
        return;
    const QString path = m_askBackupPath ? m_askBackupPath(false) : askArchivePath(this, false);
    if (path.isEmpty())
        return;
    // The database file is replaced under the connection: it closes first.
    if (m_services.closeDatabase)
        m_services.closeDatabase();
    // Marked closed before the restore runs, so whatever reads databaseOpen (commandState() among
    // them) sees no connection while the files are being replaced.
    m_services.databaseOpen = false;
    RestoreRequest request;
    request.archivePath = path;
    request.dataFolder = AppPaths::dataFolder();
    request.dataDirectory = PreferenceValues::load(m_services.settings).dataDirectory;
    request.connectionType = m_services.database.connectionType;
    request.settings = &m_services.settings;
    CBackupProgressDlg dlg(request, this);
    dlg.exec();
    // Nothing was changed: the program goes on with its database.
    if (dlg.backupResult() != BackupResult::Success && m_services.connection &&
        m_services.connection->OpenFromSettings(AppPaths::dataFolder())) {
        // Reached only when the restore did not succeed and the old database reopened from the
        // data folder; if the reopen fails, this falls through to the exit path, as a successful
        // restore does.
        m_services.databaseOpen = true;
        updateCommandUI();
        return;
    }
    m_services.prompter.showMessage(
        QStringLiteral("Helixor needs to exit for database changes to take effect."));
    // The data was just restored: no backup reminder on this way out.
    m_services.database.enableBackupReminders = false;
    // Goes through closeEvent(), so the usual close sequence still runs, now without the reminder.
    close();
}

} // namespace helixor
