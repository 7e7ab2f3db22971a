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
// Folder of the running program.
QString applicationFolder();
// A file shipped with the program (a label template, the blank database), by
// its path relative to the shipped data: beside the program in a build folder
// or a portable copy, else in the installation's shared data folder
// (<prefix>/share/helixor/ for a program in <prefix>/bin/). The path beside the
// program when neither exists. programFolder: applicationFolder() when empty.
QString sharedFile(const QString &relativePath, const QString &programFolder = QString());
// Makes sure a folder text ends with a separator.
QString withTrailingSeparator(const QString &folder);

} // namespace AppPaths
} // namespace helixor
