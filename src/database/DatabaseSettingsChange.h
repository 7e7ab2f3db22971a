#pragma once

#include "settings/SettingsValues.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace helixor
{

class Prompter;
class SettingsStore;

// What the "Database Settings" dialog does with the "Database" section beyond being a form:
// the reminder frequencies it offers, the consequences of OK and the data source field.
namespace DatabaseSettingsChange
{

QStringList frequencyChoices();

// Stores what the dialog edits (connection type, data source, files to the database, previous
// inspections, reminders) of edited over the stored section; before is the section as the
// dialog showed it. When the reminder changed, the next reminder becomes today + the
// frequency. Returns true when the program must exit for the change to take effect (after
// telling the user so).
bool apply(SettingsStore &store, const DatabaseSettings &edited, const DatabaseSettings &before,
           const QDate &today, Prompter &prompter);

// The text for a DSN field from a connect string the chooser returned.
QString dsnFieldFromConnectString(const QString &connectString);

} // namespace DatabaseSettingsChange
} // namespace helixor
