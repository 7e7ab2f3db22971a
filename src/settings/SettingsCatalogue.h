#pragma once

#include <QList>
#include <QString>

namespace helixor
{

class SettingsStore;

// Every section, value and default of the settings tree in one table. A name containing "%d"
// is a pattern for a numbered family of values (DataPortHydroScale1 .. 4).
struct SettingDefinition {
    enum class Type { Integer, Flag, Text };
    QString section;
    QString name;
    Type type = Type::Integer;
    int intDefault = 0;
    QString textDefault; // "%d" in a pattern's default is replaced by the number too
    int firstNumber = 0; // numbered families: the numbers in use (0, 0: any number)
    int lastNumber = 0;

    bool isPattern() const { return name.contains(QStringLiteral("%d")); }
    bool isInteger() const { return type != Type::Text; }
};

namespace SettingsCatalogue
{

QString databaseSection();        // "Database"
QString shopInformationSection(); // "Shop Information"
QString preferencesSection();     // "Preferences"
QString defaultsSection();        // "Defaults"
QString settingsSection();        // "Settings"
QString probeSerialSection();     // "Probe Serial Numbers"
QString calStdSerialSection();    // "Cal.Std. Serial Numbers"
QString recentFileSection();      // "Recent File List"
QString mainWindowSection();      // "Main Window"
QString retestIntervalsSection(); // "Retest Intervals"

// The whole table. The Data Directory default depends on the data folder, so the table is
// built on each call.
QList<SettingDefinition> all();

// The definition of a value (a numbered name such as "HydroJacketName3" matches its pattern);
// nullptr-like: found = false when the value is not in the table.
bool find(const QString &section, const QString &name, SettingDefinition *out);

// Reads a value of the table with the table's default (programming error when it is not in
// the table: the default is then 0 or empty).
int readInt(const SettingsStore &store, const QString &section, const QString &name);
bool readFlag(const SettingsStore &store, const QString &section, const QString &name);
QString readText(const SettingsStore &store, const QString &section, const QString &name);

// The default of a value of the table, numbered names resolved ("HydroJacketName2" -> "J2").
int defaultInt(const QString &section, const QString &name);
QString defaultText(const QString &section, const QString &name);

} // namespace SettingsCatalogue
} // namespace helixor
