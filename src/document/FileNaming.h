#pragma once

#include <QString>

namespace helixor
{

struct DocumentFields;
struct DocumentPreferences;

namespace FileNaming
{

// The folder a new data file goes to: the data directory, or the customer's
// folder inside it when files are kept per customer.
QString suggestedFolder(const DocumentFields &fields, const DocumentPreferences &prefs);
// Full path of the suggested data file name. The name is not cleaned of
// characters a file system refuses; the save dialog shows it for editing.
QString suggestedFileName(const DocumentFields &fields, const DocumentPreferences &prefs);
// The backup copy made of an existing file before it is replaced.
QString backupPath(const QString &path);

} // namespace FileNaming
} // namespace helixor
