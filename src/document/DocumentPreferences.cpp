/*
 * Copies the Preferences values the document uses out of a PreferenceValues. load() reads those
 * values from the settings store first.
 */
#include "document/DocumentPreferences.h"

#include "settings/SettingsValues.h"

namespace helixor
{

// Delegates to a default-constructed PreferenceValues, so the defaults come from there.
DocumentPreferences::DocumentPreferences() : DocumentPreferences(PreferenceValues()) {}

DocumentPreferences::DocumentPreferences(const PreferenceValues &values)
    : dataDirectory(values.dataDirectory),
      addFailedCommentToFileName(values.addFailedCommentToFileName),
      changeFileNameToCustomerSerialNo(values.changeFileNameToCustomerSerialNo),
      storeFilesForEachCustomerInSepDirs(values.storeFilesForEachCustomerInSepDirs),
      prefillWithNotEntered(values.prefillWithNOTENTERED),
      useKeltoPanel(values.usePipeMfgSizeWaterCapMainScreen)
{
}

DocumentPreferences DocumentPreferences::load(const SettingsStore &settings)
{
    return DocumentPreferences(PreferenceValues::load(settings));
}

} // namespace helixor
