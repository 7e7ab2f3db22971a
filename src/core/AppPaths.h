#pragma once

#include <QString>

namespace helixor
{

// Where the program keeps its files. Folder texts end in '/'.
namespace AppPaths
{

// The machine's shared data folder + "Helixor/"; HELIXOR_DATA_DIR overrides it.
// Empty when the system folder cannot be obtained.
QString dataFolder();
// dataFolder() + "Data/": the default folder for data files and the print log.
QString defaultDataDirectory();
// Folder holding the settings file; HELIXOR_CONFIG_DIR overrides it.
QString configFolder();
// Folder of the running program (where shipped files such as templates live).
QString applicationFolder();
// Makes sure a folder text ends with a separator.
QString withTrailingSeparator(const QString &folder);

} // namespace AppPaths
} // namespace helixor
