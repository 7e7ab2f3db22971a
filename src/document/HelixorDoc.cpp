#include "document/HelixorDoc.h"

#include "core/AppPaths.h"
#include "core/FileAccess.h"
#include "core/Prompter.h"
#include "document/FileNaming.h"
#include "document/InspectionContent.h"
#include "document/VisFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <algorithm>
#include <cerrno>

namespace helixor
{

namespace
{
const QString kNotEntered = QStringLiteral("NOT ENTERED");

// The copy of the file being replaced, made before the new file takes its
// place: the old contents are always either at the path or in the backup, on
// the disk, whenever the process is stopped. A file that cannot be copied
// stops the save. (If the new file then fails to go in place, the backup
// already holds the file's contents, which are still at the path too.)
class Backup
{
public:
    // Copies path (when it is a file) to a temporary file beside its backup
    // with the same permissions. False with error set when it cannot.
    bool prepare(const QString &path, QString *error)
    {
        m_path = path;
        const QFileInfo info(path);
        if (!info.exists() || !info.isFile())
            return true; // nothing of value to keep
        QFile old(path);
        m_copy = std::make_unique<QTemporaryFile>(FileNaming::backupPath(path) +
                                                  QStringLiteral(".XXXXXX"));
        if (!old.open(QIODevice::ReadOnly)) {
            *error = old.errorString();
            return false;
        }
        if (!m_copy->open()) {
            *error = m_copy->errorString();
            return false;
        }
        while (!old.atEnd()) {
            const QByteArray chunk = old.read(1 << 20);
            if (chunk.isEmpty() && old.error() != QFileDevice::NoError) {
                *error = old.errorString();
                return false;
            }
            if (m_copy->write(chunk) != chunk.size()) {
                *error = m_copy->errorString();
                return false;
            }
        }
        if (!m_copy->setPermissions(old.permissions()) || !FileAccess::syncToDisk(*m_copy)) {
            *error = m_copy->errorString();
            return false;
        }
        return true;
    }

    // Puts the copy in place of the backup path.
    bool install(QString *error)
    {
        if (!m_copy)
            return true;
        m_copy->close();
        if (!FileAccess::renameOver(m_copy->fileName(), FileNaming::backupPath(m_path), error))
            return false;
        m_copy->setAutoRemove(false);
        return true;
    }

private:
    QString m_path;
    std::unique_ptr<QTemporaryFile> m_copy;
};
} // namespace

CHelixorDoc::CHelixorDoc(SettingsStore &settings, Prompter &prompter)
    : m_settings(settings), m_prompter(prompter), m_content(std::make_unique<InspectionContent>()),
      m_secondProbePosition(std::make_unique<CAccelerometer>()),
      m_baselineSweep(std::make_unique<CFrequencySweepData>())
{
    m_preferences.dataDirectory = AppPaths::defaultDataDirectory();
    DeleteContents();
}

CHelixorDoc::~CHelixorDoc() = default;

DocumentFields &CHelixorDoc::fields()
{
    return m_content->fields;
}

const DocumentFields &CHelixorDoc::fields() const
{
    return m_content->fields;
}

CAngularTrace &CHelixorDoc::inspectionTrace()
{
    return m_content->inspectionTrace;
}

CAngularTrace &CHelixorDoc::calibrationTrace()
{
    return m_content->calibrationTrace;
}

CAngularTrace &CHelixorDoc::currentTrace()
{
    return fields().dataSource == 1 ? calibrationTrace() : inspectionTrace();
}

CAccelerometer &CHelixorDoc::probePosition()
{
    return m_content->probePosition;
}

CAccelerometer &CHelixorDoc::secondProbePosition()
{
    return *m_secondProbePosition;
}

CFrequencySweepData &CHelixorDoc::frequencySweep()
{
    return m_content->frequencySweep;
}

CFrequencySweepData &CHelixorDoc::baselineSweep()
{
    return *m_baselineSweep;
}

CCalibrationResult &CHelixorDoc::calibrationResult()
{
    return m_content->calibrationResult;
}

CCalibrationResult &CHelixorDoc::depthGaugeCalibrationResult()
{
    return m_content->depthGaugeCalibrationResult;
}

CPSIFormData &CHelixorDoc::inspectionForm()
{
    return m_content->inspectionForm;
}

CHydroAcqSingleData &CHelixorDoc::hydroSamples()
{
    return m_content->hydroSamples;
}

CKTMeasurementList &CHelixorDoc::depthMeasurements(int list)
{
    switch (list) {
    case 1:
        return m_content->depthMeasurementsB;
    case 2:
        return m_content->depthMeasurementsC;
    default:
        return m_content->depthMeasurementsA;
    }
}

QString CHelixorDoc::customerTrackingNumber() const
{
    return m_content->inspectionForm.text(100);
}

void CHelixorDoc::setCustomerTrackingNumber(const QString &number)
{
    m_content->inspectionForm.setText(100, number);
}

void CHelixorDoc::setPathName(const QString &path)
{
    m_pathName = path;
    m_title = path.isEmpty() ? QStringLiteral("Untitled.vis") : QFileInfo(path).fileName();
}

void CHelixorDoc::clearFields(DocumentFields &f)
{
    f.formatVersion = DocumentFields::CurrentFormatVersion;
    for (QString *t :
         {&f.serialNumber, &f.comment, &f.manufacturer, &f.specification, &f.reservedText,
          &f.shopName, &f.shopAddress1, &f.shopAddress2, &f.shopCityStateZip, &f.shopState,
          &f.shopZip, &f.shopPhone, &f.shopEmail, &f.shopCode, &f.shopRegistrationNumber})
        t->clear();
    for (QString &t : f.keltoTexts)
        t.clear();
    f.inspectionDate = DateValue::currentDateTime();
    f.inspectionStatus = 0;
    f.displayScrollPosition = 0;
    const QDate today = QDate::currentDate();
    const QDate monthStart(today.year(), today.month(), 1);
    f.originalManufacturingDate = DateValue::fromDate(monthStart);
    f.lastHydroDate = DateValue::fromDate(monthStart);
    f.lastEddyCurrentDate = DateValue::fromDate(QDate(1970, 1, 1));
    f.factoryCalibrationDate = DocumentFields::notProgrammedCalibrationDate();
    f.depthGaugeFactoryCalibrationDate = DocumentFields::notProgrammedCalibrationDate();
    f.calibrationValues[1] = 0;
    f.calibrationValues[2] = 0;
}

void CHelixorDoc::clearContent(InspectionContent &c, bool traces) const
{
    clearFields(c.fields);
    c.inspectionForm.reset();
    for (CAngularTrace *t : {&c.inspectionTrace, &c.calibrationTrace}) {
        if (!traces)
            continue;
        // A file may have given a trace another capacity; recording needs the
        // usual one. The scratch content keeps whatever the reader last needed.
        if (c.restoreCapacityOnClear && t->Count() != CAngularTrace::kDefaultCount)
            t->TryAllocate(CAngularTrace::kDefaultCount);
        t->Clear();
    }
    c.calibrationResult = CCalibrationResult();
    c.depthGaugeCalibrationResult = CCalibrationResult();
    c.frequencySweep.clear();
    c.hydroSamples.clear();
    c.depthMeasurementsA.clear();
    c.depthMeasurementsB.clear();
    c.depthMeasurementsC.clear();
}

void CHelixorDoc::DeleteContents()
{
    clearContent(*m_content);
}

void CHelixorDoc::LoadPreferences()
{
    m_preferences = DocumentPreferences::load(m_settings);
}

bool CHelixorDoc::OnNewDocument()
{
    DeleteContents();
    setPathName(QString());
    LoadPreferences();
    if (m_copyLastCalibration)
        m_copyLastCalibration(*this);
    DocumentFields &f = fields();
    if (m_preferences.prefillWithNotEntered) {
        f.customerName = kNotEntered;
        f.serialNumber = kNotEntered;
        f.manufacturer = QStringLiteral("Other");
    }
    if (m_preferences.useKeltoPanel) {
        f.customerName = kNotEntered;
        f.manufacturer = QStringLiteral("Other");
    }
    recordIds = RecordIds();
    workflow = Workflow();
    remeasureAllowed = true;
    hydroMeasured = false;
    f.savedToDatabase = 0;
    if (m_loadShopRecord)
        m_loadShopRecord(*this);
    inspectorFormNumber.clear();
    m_modified = false;
    m_loadedInspection = false;
    if (m_contentsChanged)
        m_contentsChanged();
    return true;
}

QByteArray CHelixorDoc::Serialize(QString *error)
{
    if (m_takePanel && !m_takePanel()) {
        if (error)
            *error = QString(); // the panel has told the user already
        return {};
    }
    VisFile::WriteResult written = VisFile::write(*m_content);
    if (!written.ok) {
        if (error)
            *error = written.error;
        return {};
    }
    return written.bytes;
}

bool CHelixorDoc::loadFromBytes(QByteArrayView bytes, QString *error, QStringList *warnings)
{
    // A fresh content holds empty traces and records; values the file may not
    // carry keep what a cleared document holds.
    // The scratch content is kept between loads so that opening files does
    // not allocate and free the large trace arrays each time.
    if (!m_scratch) {
        m_scratch = std::make_unique<InspectionContent>();
        m_scratch->restoreCapacityOnClear = false;
    }
    InspectionContent *loaded = m_scratch.get();
    // The reader sets every trace itself (and only the raw positions the file
    // does not fill), so they are not cleared here first.
    clearContent(*loaded, false);
    loaded->fields = fields();
    clearFields(loaded->fields);
    loaded->probePosition.CopyFrom(probePosition());
    const VisFile::ReadResult result = VisFile::read(bytes, *loaded);
    if (!result.ok) {
        DeleteContents();
        if (error)
            *error = result.error;
        return false;
    }
    // The arrays change hands: the scratch keeps the old ones for the next file.
    m_content->takeFrom(*loaded);
    if (warnings)
        *warnings = result.warnings;
    return true;
}

bool CHelixorDoc::OnOpenDocument(const QString &path)
{
    auto refuse = [&](const QString &text) {
        DeleteContents();
        m_prompter.showMessage(text, Prompter::Icon::Error);
        if (m_contentsChanged)
            m_contentsChanged();
        return false;
    };
    const FileAccess::ReadResult file = FileAccess::readRegularFile(path, MaxFileSize);
    if (file.status == FileAccess::ReadResult::Status::TooLarge)
        return refuse(QStringLiteral("The file %1 is too large to be an inspection data file.")
                          .arg(QDir::toNativeSeparators(path)));
    if (!file.ok())
        return refuse(QStringLiteral("Unable to open the file %1.\n%2")
                          .arg(QDir::toNativeSeparators(path), file.error));
    QString error;
    QStringList warnings;
    if (!loadFromBytes(file.bytes, &error, &warnings))
        return refuse(QStringLiteral("Unable to read the file %1: it is not an inspection data "
                                     "file or it is damaged (%2).")
                          .arg(QDir::toNativeSeparators(path), error));
    for (const QString &w : warnings)
        m_prompter.showMessage(w, Prompter::Icon::Warning);
    recordIds = RecordIds();
    workflow = Workflow();
    setPathName(path);
    m_loadedInspection = true;
    m_modified = false;
    if (m_contentsChanged)
        m_contentsChanged();
    return true;
}

bool CHelixorDoc::OnSaveDocument(const QString &path)
{
    if (m_writeRecord && !m_writeRecord(*this, path))
        return false;
    QString error;
    const QByteArray bytes = Serialize(&error);
    if (bytes.isEmpty()) {
        if (!error.isEmpty())
            m_prompter.showMessage(error, Prompter::Icon::Error);
        return false;
    }
    QSaveFile file(path);
    auto fail = [&](const QString &reason) {
        file.cancelWriting();
        m_prompter.showMessage(QStringLiteral("Unable to save the file %1.\n%2")
                                   .arg(QDir::toNativeSeparators(path), reason),
                               Prompter::Icon::Error);
        return false;
    };
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    if (file.write(bytes) != bytes.size() || !file.flush())
        return fail(file.errorString());
    Backup backup;
    QString reason;
    if (!backup.prepare(path, &reason) || !backup.install(&reason))
        return fail(QStringLiteral("The backup copy %1 could not be made: %2")
                        .arg(QDir::toNativeSeparators(FileNaming::backupPath(path)), reason));
    if (!FileAccess::commit(file))
        return fail(file.errorString());
    setPathName(path);
    m_modified = false;
    return true;
}

QString CHelixorDoc::saveTargetProblem(const QString &path, qint64 bytes)
{
    const QFileInfo info(path);
    if (info.isDir())
        return qt_error_string(EISDIR);
    // The save writes its own temporary file beside the target, then the
    // backup copy; a trial file of both sizes there shows whether they fit.
    QTemporaryFile trial(path + QStringLiteral(".XXXXXX"));
    if (!trial.open())
        return trial.errorString();
    qint64 left = bytes + (info.isFile() ? info.size() : 0);
    const QByteArray chunk(qsizetype(std::min<qint64>(std::max<qint64>(left, 1), 1 << 20)), '\0');
    while (left > 0) {
        // A write cut short by a full disk says why only when it is tried again.
        const qint64 n = trial.write(chunk.constData(), std::min<qint64>(left, chunk.size()));
        if (n <= 0)
            return trial.errorString();
        left -= n;
    }
    if (!trial.flush())
        return trial.errorString();
    return {};
}

QString CHelixorDoc::suggestedFileName() const
{
    return FileNaming::suggestedFileName(fields(), m_preferences);
}

QString CHelixorDoc::saveAsSuggestion()
{
    if (fields().serialNumber.isEmpty())
        return {};
    LoadPreferences();
    if (m_preferences.storeFilesForEachCustomerInSepDirs)
        QDir().mkpath(FileNaming::suggestedFolder(fields(), m_preferences));
    return suggestedFileName();
}

} // namespace helixor
