#pragma once

#include <QByteArray>
#include <QSettings>

namespace helixor
{

// The settings file on platforms without a registry: a registry script of the whole tree
// ("[HKEY_CURRENT_USER\Software\Quorlin\Helixor\Database]" ...), so that every value keeps its
// type (32-bit integer, text, binary) the way the registry keeps it, and a text that looks like
// a number stays a text. A plain INI file would lose that.
namespace SettingsFile
{

// The QSettings format for the file, registered once per process on first use.
QSettings::Format format();

// The file's text for a flat map of "Group/Sub/name" keys (CR LF line ends, UTF-8).
QByteArray write(const QSettings::SettingsMap &map);
// Reads what write() wrote. Lines it cannot understand are skipped rather than dropping the
// whole file: a damaged line costs that value only, never every setting of the user.
QSettings::SettingsMap read(const QByteArray &bytes);

} // namespace SettingsFile
} // namespace helixor
