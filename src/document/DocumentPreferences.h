#pragma once

#include <QString>

namespace helixor
{

class SettingsStore;

// The Preferences values the document uses when it starts an inspection and
// names its file.
struct DocumentPreferences {
    QString dataDirectory; // ends with a separator
    bool addFailedCommentToFileName = true;
    bool changeFileNameToCustomerSerialNo = true;
    bool storeFilesForEachCustomerInSepDirs = true;
    bool prefillWithNotEntered = false;
    bool useKeltoPanel = false; // UsePipeMfgSizeWaterCapMainScreen

    // Reads the values (with their defaults); the data directory gets a
    // trailing separator and is created when missing.
    static DocumentPreferences load(const SettingsStore &settings);
    bool operator==(const DocumentPreferences &) const = default;
};

} // namespace helixor
