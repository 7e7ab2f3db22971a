/*
 * Picks the database file a data folder starts with and records that folder's Data subfolder as
 * the Preferences data directory. prepare keeps an existing readable file, else copies an older
 * installation's file from the program folder together with its old data directory. Failing that,
 * it copies the delivered blank database, else it returns the path for the caller to fill. The two
 * flags it resets and sets tell the caller, through createdEmpty and isNewDatabase, which case
 * ran.
 */
#include "database/FirstRunCopy.h"

#include "core/AppPaths.h"
#include "core/Prompter.h"
#include "database/HelixorODBCDatabase.h"
#include "settings/SettingsStore.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace helixor
{

namespace
{
const QString kPreferences = QStringLiteral("Preferences");
const QString kDataDirectory = QStringLiteral("Data Directory");
} // namespace

void FirstRunCopy::setDataDirectory(const QString &dataFolder)
{
    // dataFolder already ends in a separator here, so '/shop/' is stored as '/shop/Data'.
    m_settings.writeString(kPreferences, kDataDirectory, dataFolder + QStringLiteral("Data"));
}

QString FirstRunCopy::prepare(const QString &dataFolderIn, const QString &programFolderIn)
{
    // Reset so the flags from an earlier prepare on the same object never describe this one.
    m_createdEmpty = false;
    m_copiedBlank = false;
    const QString dataFolder = AppPaths::withTrailingSeparator(dataFolderIn);
    const QString programFolder = AppPaths::withTrailingSeparator(
        programFolderIn.isEmpty() ? AppPaths::applicationFolder() : programFolderIn);
    const QString file = dataFolder + CHelixorODBCDatabase::databaseFileName();
    const QString legacy = programFolder + CHelixorODBCDatabase::databaseFileName();
    const QString blank =
        AppPaths::sharedFile(CHelixorODBCDatabase::blankDatabaseFileName(), programFolder);

    QFile probe(file);
    // A readable file is used as it is: nothing is copied and the data directory setting is left
    // unchanged.
    if (probe.open(QIODevice::ReadOnly)) {
        probe.close();
        return file;
    }
    // A file that exists but cannot be read is neither replaced nor copied over; the empty return
    // tells the caller there is no database.
    if (probe.exists()) {
        m_prompter.showMessage(QStringLiteral("Could not open database file '") + file +
                                   QStringLiteral("'. Database functions will not be available."),
                               Prompter::Icon::Error);
        return {};
    }
    QDir().mkpath(dataFolder);

    // QFile::copy never overwrites: the "fail if it exists" of the first run.
    if (QFileInfo::exists(legacy) && QFile::copy(legacy, file)) {
        // The older installation's data directory is read before setDataDirectory overwrites it,
        // so its contents are copied into the new folder first.
        const QString oldData = m_settings.readString(kPreferences, kDataDirectory, QString());
        if (!oldData.isEmpty())
            copyFolderInto(oldData, dataFolder);
        setDataDirectory(dataFolder);
        return file;
    }
    if (QFileInfo::exists(blank)) {
        if (!QFile::copy(blank, file)) {
            m_prompter.showMessage(QStringLiteral("Database ") + file +
                                       QStringLiteral(" does not exist and blank database ") +
                                       blank + QStringLiteral(" could not be copied."),
                                   Prompter::Icon::Error);
            return {};
        }
        // Adding owner write covers a blank file that arrived read-only with the program.
        QFile::setPermissions(file, QFile::permissions(file) | QFile::WriteOwner);
        m_copiedBlank = true;
        setDataDirectory(dataFolder);
        return file;
    }
    // No blank database delivered: the caller creates the base tables.
    m_createdEmpty = true;
    setDataDirectory(dataFolder);
    return file;
}

bool FirstRunCopy::copyFolderInto(const QString &folderIn, const QString &target)
{
    // cleanPath drops a trailing separator so fileName gives the folder's own name.
    const QFileInfo source(QDir::cleanPath(folderIn));
    if (!source.isDir())
        return false;
    const QString from = source.canonicalFilePath();
    const QString destRoot = QDir::cleanPath(target) + u'/' + source.fileName();
    // A target that does not exist yet has an empty canonical path and passes the self-copy check
    // below.
    const QString destCanonical = QFileInfo(QDir::cleanPath(target)).canonicalFilePath();
    // A folder copied into itself or below itself would never end.
    if (destCanonical == from || destCanonical.startsWith(from + u'/'))
        return false;
    // Errors accumulate in ok while copying goes on, so one failed entry does not stop the rest.
    // Files that already exist at the destination are kept, not overwritten, and count as success.
    bool ok = QDir().mkpath(destRoot);
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        // Symbolic links are neither followed nor recreated.
        if (info.isSymLink())
            continue;
        // Example: from/a/b.txt goes to target/<folder name>/a/b.txt.
        const QString dest = destRoot + u'/' + QDir(from).relativeFilePath(info.filePath());
        if (info.isDir())
            ok = QDir().mkpath(dest) && ok;
        else if (!QFileInfo::exists(dest))
            ok = QFile::copy(info.filePath(), dest) && ok;
    }
    return ok;
}

} // namespace helixor
