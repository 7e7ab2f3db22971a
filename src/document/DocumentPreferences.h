#pragma once

#include <QString>

namespace helixor
{

class SettingsStore;
struct PreferenceValues;

// The Preferences values the document uses when it starts an inspection and
// names its file.
struct DocumentPreferences {
    QString dataDirectory; // ends with a separator
    bool addFailedCommentToFileName;
    bool changeFileNameToCustomerSerialNo;
    bool storeFilesForEachCustomerInSepDirs;
    bool prefillWithNotEntered;
    bool useKeltoPanel; // UsePipeMfgSizeWaterCapMainScreen

    DocumentPreferences(); // the defaults of the settings catalogue
    explicit DocumentPreferences(const PreferenceValues &values);

    // Reads the values (PreferenceValues::load): the data directory gets a
    // trailing separator and, when it is an absolute path, is created.
    static DocumentPreferences load(const SettingsStore &settings);
    bool operator==(const DocumentPreferences &) const = default;
};

} // namespace helixor
