// helixor-cli restore: Restore All Data from an archive of helixor-cli backup or the program.
#include "BackupRun.h"

#include "core/AppPaths.h"
#include "settings/SettingsStore.h"
#include "settings/SettingsValues.h"

#include <csignal>

namespace helixor::cli
{

namespace
{

// Parses the command line, fills a RestoreRequest from the current settings and hands it to
// RestoreAll through runBackupOperation, which produces the exit status. A parse result other than
// GoOn, such as after help or a bad option, is returned as it stands.
int restoreCommand(const QStringList &args, QTextStream &out, QTextStream &err)
{
    CommandLine cl(QStringLiteral("restore"),
                   QStringLiteral("Usage: helixor-cli restore FILE.hxbak [--progress]\n"),
                   QStringLiteral("Replaces the database and data files with those of the "
                                  "archive and imports\nits settings. Every entry is checked "
                                  "before anything is written; the archive\nis unpacked beside "
                                  "the data folder and swapped in only when complete, so a\n"
                                  "failed, stopped or killed restore leaves the data as it was. "
                                  "Data files\nthat the archive does not hold are kept. Helixor "
                                  "must not be running.\n"),
                   QStringLiteral("Exit status: 0 when the data was restored, 1 when nothing "
                                  "was changed\n(refused archive, failure, Ctrl+C, SIGTERM), 2 on "
                                  "a usage error.\n"));
    cl.flag(QStringLiteral("progress"), QStringLiteral("print each step and percentage"));
    if (const int rc = cl.parse(args, out, err); rc != CommandLine::GoOn)
        return rc;
    // Exactly one operand is accepted, and it is taken as the archive path; none or two or more is
    // a usage error.
    if (cl.operands().size() != 1)
        return cl.usageError(err);

    // The same store supplies the data directory and connection type and is passed as
    // request.settings, so the restore works with the store these values were read from.
    SettingsStore store;
    RestoreRequest request;
    request.archivePath = cl.operands().first();
    request.dataFolder = AppPaths::dataFolder();
    request.dataDirectory = PreferenceValues::load(store).dataDirectory;
    request.connectionType = DatabaseSettings::load(store).connectionType;
    request.settings = &store;
    // The tests stop the process at a named point of the restore, as a kill there would.
    const QString stopAt = qEnvironmentVariable("HELIXOR_TEST_RESTORE_KILL_AT");
    if (!stopAt.isEmpty()) {
        // The lambda holds its own copy of stopAt. SIGKILL cannot be caught, so no cleanup runs at
        // the named point, just as when the process is killed from outside.
        request.checkpoint = [stopAt](const QString &point) {
            if (point == stopAt)
                std::raise(SIGKILL);
        };
    }
    // The lambda captures request by reference; this is sound because runBackupOperation returns
    // before request goes out of scope.
    return runBackupOperation(cl, cl.isSet(QStringLiteral("progress")), out, err,
                              [&](BackupStatus &s) { return RestoreAll(request, s); });
}

} // namespace

// Registers restoreCommand under the name "restore" with its one-line summary.
HELIXOR_CLI_CORE_COMMAND("restore", "replace the data with that of a backup archive",
                         restoreCommand);

} // namespace helixor::cli
