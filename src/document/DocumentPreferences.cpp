#include "document/DocumentPreferences.h"

#include "core/AppPaths.h"
#include "settings/SettingsStore.h"

#include <QDir>

namespace helixor
{

DocumentPreferences DocumentPreferences::load(const SettingsStore &settings)
{
    const QString section = QStringLiteral("Preferences");
    DocumentPreferences p;
    p.dataDirectory = settings.readString(section, QStringLiteral("Data Directory"),
                                          AppPaths::defaultDataDirectory());
    if (!p.dataDirectory.isEmpty()) {
        p.dataDirectory = AppPaths::withTrailingSeparator(p.dataDirectory);
        QDir().mkpath(p.dataDirectory);
    }
    p.addFailedCommentToFileName =
        settings.readInt(section, QStringLiteral("AddFailedCommentToFileName"), 1) != 0;
    p.changeFileNameToCustomerSerialNo =
        settings.readInt(section, QStringLiteral("ChangeFileNameToCustomerSerialNo"), 1) != 0;
    p.storeFilesForEachCustomerInSepDirs =
        settings.readInt(section, QStringLiteral("StoreFilesForEachCustomerInSepDirs"), 1) != 0;
    p.prefillWithNotEntered =
        settings.readInt(section, QStringLiteral("PrefillWithNOTENTERED"), 0) != 0;
    p.useKeltoPanel =
        settings.readInt(section, QStringLiteral("UsePipeMfgSizeWaterCapMainScreen"), 0) != 0;
    return p;
}

} // namespace helixor
