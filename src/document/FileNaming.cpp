/*
 * Builds the suggested folder and file path for a data file from the document fields and the
 * preferences, and the path of the backup copy.
 */
#include "document/FileNaming.h"

#include "core/AppPaths.h"
#include "document/DocumentFields.h"
#include "document/DocumentPreferences.h"

namespace helixor::FileNaming
{

QString suggestedFolder(const DocumentFields &f, const DocumentPreferences &p)
{
    QString folder = AppPaths::withTrailingSeparator(p.dataDirectory);
    // With an empty customer name the file stays in the data directory, even when files are kept
    // per customer.
    if (p.storeFilesForEachCustomerInSepDirs && !f.customerName.isEmpty())
        folder = AppPaths::withTrailingSeparator(folder + f.customerName);
    return folder;
}

QString suggestedFileName(const DocumentFields &f, const DocumentPreferences &p)
{
    QString name;
    // The Kelto naming wins over customer naming. Example: codes "AB", "12", "W" and batch "B7"
    // with serial "S1" give "AB_12W_B7_S1".
    if (p.useKeltoPanel) {
        const auto &k = f.keltoTexts;
        name = QStringLiteral("%1_%2%3_%4_%5")
                   .arg(k[DocumentFields::PipeManufacturerCode], k[DocumentFields::PipeSizeCode],
                        k[DocumentFields::WaterCapacityCode], k[DocumentFields::BatchNumber],
                        f.serialNumber);
    } else if (p.changeFileNameToCustomerSerialNo && !f.customerName.isEmpty() &&
               !f.serialNumber.isEmpty()) {
        // The inspection date is written month first with dashes.
        name = f.customerName + QLatin1Char('-') + f.serialNumber + QLatin1Char('-') +
               f.inspectionDate.date().toString(QStringLiteral("MM-dd-yyyy"));
    } else {
        name = f.serialNumber.isEmpty() ? QStringLiteral("Untitled") : f.serialNumber;
    }
    // Status 2 is failed, so only failed inspections get the suffix.
    if (p.addFailedCommentToFileName && f.inspectionStatus == 2)
        name += QStringLiteral("-Failed");
    // Every suggested name gets the ".vis" extension.
    return suggestedFolder(f, p) + name + QStringLiteral(".vis");
}

QString backupPath(const QString &path)
{
    return path + QStringLiteral(".bak");
}

} // namespace helixor::FileNaming
