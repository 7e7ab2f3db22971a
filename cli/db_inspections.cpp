// helixor-cli db save / db open: data files stored in the shop database as
// inspections, the way the program's save and open commands store and open them.
#include "CliCommand.h"
#include "CommandLine.h"
#include "ShopDatabase.h"

#include "core/FileAccess.h"
#include "core/StreamPrompter.h"
#include "database/HelixorODBCDatabase.h"
#include "document/HelixorDoc.h"
#include "records/InspectionRecordWorkflow.h"
#include "settings/SettingsStore.h"
#include "settings/SettingsValues.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace helixor::cli
{

namespace
{

const char kUsage[] =
    "Usage: helixor-cli db save FILE.vis... [--dsn NAME|CONNECT-STRING | --file PATH] [--json]\n"
    "       helixor-cli db open ID --out FILE.vis [--dsn NAME|CONNECT-STRING | --file PATH] "
    "[--json]\n";

const char kDescription[] =
    "  save  stores each data file as a new inspection, as Save To Database does: the\n"
    "        required fields are checked, the customer and inspector names get their\n"
    "        rows, and the data file, hydro test and inspection row are written\n"
    "        together or not at all. One line per file; exit status 1 when any\n"
    "        file was not stored.\n"
    "  open  writes the data file of inspection ID as it is stored (from the database,\n"
    "        or from the path the record names) to FILE.vis.\n";

} // namespace

// Called from dbCommand with the arguments still led by "save" or "open", so the first operand is
// the action.
int dbInspectionCommand(const QStringList &args, QTextStream &out, QTextStream &err)
{
    CommandLine cl(QStringLiteral("db"), QString::fromLatin1(kUsage),
                   QString::fromLatin1(kDescription),
                   QStringLiteral("Without --dsn or --file the database of the settings (section "
                                  "\"Database\") is used.\n"));
    addDatabaseOptions(cl);
    cl.option(QStringLiteral("out"), QStringLiteral("FILE.vis"),
              QStringLiteral("open: the data file to write"));
    cl.flag(QStringLiteral("json"), QStringLiteral("print JSON instead of text"));
    if (const int rc = cl.parse(args, out, err); rc != CommandLine::GoOn)
        return rc;
    QStringList operands = cl.operands();
    // takeFirst removes the action; what remains are the data files for save, or the ID for open.
    const QString action = operands.isEmpty() ? QString() : operands.takeFirst();
    const QString target = cl.value(QStringLiteral("out"));
    const bool json = cl.isSet(QStringLiteral("json"));
    const bool save = action == QLatin1String("save");
    qint64 recordId = 0;
    if (save) {
        // save needs at least one file and rejects --out.
        if (operands.isEmpty() || !target.isEmpty())
            return cl.usageError(err);
    } else {
        // Any action other than save is handled as open. It needs exactly one operand that parses
        // as a positive integer, plus --out: "0", "-3" and "12a" are all usage errors.
        bool number = false;
        recordId = operands.value(0).toLongLong(&number);
        if (operands.size() != 1 || !number || recordId <= 0 || target.isEmpty())
            return cl.usageError(err);
    }
    QString dsn, file;
    if (const int rc = databaseOptions(cl, err, dsn, file); rc != CommandLine::GoOn)
        return rc;

    SettingsStore settings;
    StreamPrompter prompter(err, QStringLiteral("helixor-cli db: "));
    CHelixorODBCDatabase db(settings, prompter);
    const int shopId = ShopInformation::load(settings).shopId;
    db.setCurrentShopId(shopId);
    // createFile is false: db save and db open never create the SQLite file of --file.
    if (!openShopDatabase(db, file, dsn, false, cl, err))
        return ExitFailure;

    CHelixorDoc doc(settings, prompter);
    InspectionRecordWorkflow workflow(doc, prompter);
    workflow.setDatabase(&db);
    // The shop ID is read back from the database after the open, so the workflow stores under the
    // shop the open settled on, not only the one in the settings.
    workflow.setShopId(db.currentShopId());

    if (!save) {
        StoredInspection stored;
        if (!workflow.ReadStoredInspection(recordId, stored))
            return ExitFailure;
        QByteArray bytes = stored.dataFile;
        // A dataFileID of 0 means the bytes are not in the database; the record's path is the only
        // other source.
        if (stored.dataFileID == 0) {
            if (stored.filePathName.isEmpty()) {
                prompter.showMessage(QStringLiteral("Could not locate data file for this record "
                                                    "in the database or on disk."));
                return ExitFailure;
            }
            const FileAccess::ReadResult read =
                FileAccess::readRegularFile(stored.filePathName, CHelixorDoc::MaxFileSize);
            if (!read.ok()) {
                prompter.showMessage(
                    QStringLiteral("Unable to open the file %1.\n%2")
                        .arg(QDir::toNativeSeparators(stored.filePathName), read.error));
                return ExitFailure;
            }
            bytes = read.bytes;
        }
        // Only a data file the program can open is handed out as one.
        QString error;
        // The bytes are only parsed as a test. The file written below is the stored bytes
        // unchanged, not a re-saved document.
        if (!doc.loadFromBytes(bytes, &error)) {
            prompter.showMessage(QStringLiteral("The data file of inspection %1 is damaged (%2).")
                                     .arg(recordId)
                                     .arg(error));
            return ExitFailure;
        }
        QSaveFile outFile(target);
        // QSaveFile replaces the target only when the commit succeeds; a short write is also
        // treated as a failure, so a failed open leaves any existing FILE.vis in place.
        if (!outFile.open(QIODevice::WriteOnly) || outFile.write(bytes) != bytes.size() ||
            !FileAccess::commit(outFile)) {
            prompter.showMessage(QStringLiteral("Unable to save the file %1.\n%2")
                                     .arg(QDir::toNativeSeparators(target), outFile.errorString()));
            return ExitFailure;
        }
        // source is "database", or the path the record names when the bytes came from disk.
        const QString source =
            stored.dataFileID != 0 ? QStringLiteral("database") : stored.filePathName;
        if (json)
            out << QJsonDocument(QJsonObject{{"inspectionRecordId", recordId},
                                             {"dataFileId", stored.dataFileID},
                                             {"source", source},
                                             {"out", target},
                                             {"bytes", bytes.size()}})
                       .toJson(QJsonDocument::Indented);
        else
            out << "inspection " << recordId << ": " << bytes.size() << " bytes from " << source
                << " written to " << target << '\n';
        return ExitOk;
    }

    int failures = 0;
    QJsonArray results;
    for (const QString &path : operands) {
        // Each result starts as not saved and is filled in only after a successful store.
        QJsonObject result{{"file", path}, {"saved", false}};
        // Each file is an inspection of its own: no row of the last one is
        // edited. (The data file itself replaces everything it carries.)
        doc.recordIds = CHelixorDoc::RecordIds();
        doc.workflow = CHelixorDoc::Workflow();
        doc.customerID = 0;
        doc.inspectorID = 0;
        const FileAccess::ReadResult read =
            FileAccess::readRegularFile(path, CHelixorDoc::MaxFileSize);
        QString error;
        QStringList warnings;
        bool saved = false;
        // A read failure, a parse failure or a refused save all leave saved false. Their reasons
        // go through the prompter onto err, and the file is counted as a failure.
        if (!read.ok()) {
            prompter.showMessage(QStringLiteral("Unable to open the file %1.\n%2")
                                     .arg(QDir::toNativeSeparators(path), read.error));
        } else if (!doc.loadFromBytes(read.bytes, &error, &warnings)) {
            prompter.showMessage(QStringLiteral("Unable to read the file %1: it is not an "
                                                "inspection data file or it is damaged (%2).")
                                     .arg(QDir::toNativeSeparators(path), error));
        } else {
            // Warnings of a file that did load are passed on, but they do not stop the save.
            for (const QString &w : warnings)
                prompter.showMessage(w);
            doc.setModified(true);
            SaveToDatabaseOptions options;
            // check makes SaveToDatabase check the required fields first, as Save To Database
            // does.
            options.check = true;
            saved = workflow.SaveToDatabase(options);
        }
        if (saved) {
            result.insert(QStringLiteral("saved"), true);
            // The new IDs are read from doc.recordIds, which the save fills in; they are reset
            // before the next file.
            result.insert(QStringLiteral("inspectionRecordId"), doc.recordIds.inspectionRecordID);
            result.insert(QStringLiteral("dataFileId"), doc.recordIds.dataFileID);
            if (!json)
                out << path << ": saved as inspection " << doc.recordIds.inspectionRecordID
                    << ", data file " << doc.recordIds.dataFileID << '\n';
        } else {
            ++failures;
            if (!json)
                out << path << ": not saved\n";
        }
        if (json)
            results << result;
        // Flushing after each file lets a text line appear while later files are still being
        // stored.
        out.flush();
    }
    // With --json, save prints one indented array holding every file's result at the end, not a
    // line per file.
    if (json)
        out << QJsonDocument(results).toJson(QJsonDocument::Indented);
    // Exit status 1 when any file was not stored, even if the others were.
    return failures == 0 ? ExitOk : ExitFailure;
}

} // namespace helixor::cli
