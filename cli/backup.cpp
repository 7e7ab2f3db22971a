// helixor-cli backup: Backup All Data for scheduled backups.
#include "BackupRun.h"

#include "core/AppPaths.h"
#include "settings/SettingsStore.h"
#include "settings/SettingsValues.h"

#include <QDate>
#include <QLocale>

namespace helixor::cli
{

namespace
{

int backupCommand(const QStringList &args, QTextStream &out, QTextStream &err)
{
    CommandLine cl(QStringLiteral("backup"),
                   QStringLiteral("Usage: helixor-cli backup FILE.hxbak [--progress]\n"),
                   QStringLiteral("Writes the settings, a consistent copy of the database (also "
                                  "while Helixor\nis writing to it) and every data file into one "
                                  "archive. With a database\nserver only the settings and data "
                                  "files are saved; the server's own backup\nsaves the "
                                  "database. FILE is replaced only when the archive is "
                                  "complete.\n"),
                   QStringLiteral("Exit status: 0 when the backup is complete, 1 when it failed "
                                  "or was\nstopped (Ctrl+C, SIGTERM), 2 on a usage error.\n"));
    cl.flag(QStringLiteral("progress"), QStringLiteral("print each step and percentage"));
    if (const int rc = cl.parse(args, out, err); rc != CommandLine::GoOn)
        return rc;
    // The one operand is the archive path.
    if (cl.operands().size() != 1)
        return cl.usageError(err);

    SettingsStore store;
    // Database settings and preferences come from the same store that the settings script is built
    // from.
    const DatabaseSettings database = DatabaseSettings::load(store);
    BackupRequest request;
    request.archivePath = cl.operands().first();
    request.dataFolder = AppPaths::dataFolder();
    request.dataDirectory = PreferenceValues::load(store).dataDirectory;
    // The connection type travels with the request; with a database server, the archive holds only
    // the settings and data files.
    request.connectionType = database.connectionType;
    request.settingsScript = BackupArchive::settingsScript(store);
    // BackupAll runs inside runBackupOperation, which receives the --progress flag and the status
    // object. The lambda captures request by reference, so the request must outlive the call,
    // which it does here.
    const int rc = runBackupOperation(cl, cl.isSet(QStringLiteral("progress")), out, err,
                                      [&](BackupStatus &s) { return BackupAll(request, s); });
    // The backup reminder moves only after a complete backup, dated today in the default locale. A
    // failed or stopped run leaves it where it was.
    if (rc == ExitOk)
        BackupArchive::moveReminder(store, QDate::currentDate(), QLocale());
    return rc;
}

} // namespace

HELIXOR_CLI_CORE_COMMAND("backup",
                         "save the settings, the database and the data files in one "
                         "archive",
                         backupCommand);

} // namespace helixor::cli
