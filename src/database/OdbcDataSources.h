#pragma once

#include <QList>
#include <QString>

namespace helixor
{

// The data sources and drivers the ODBC driver manager (unixODBC) knows.
namespace OdbcDataSources
{

struct DataSource {
    QString name;
    QString description; // usually the driver name
};

// User and system data sources; empty when the driver manager has none or
// cannot be asked.
QList<DataSource> dataSources();
// Installed drivers; false when the list cannot be read.
bool installedDrivers(QList<QString> &drivers);
// The text after "DSN=" up to the next ";" of a connect string; empty when
// "DSN=" is absent or no ";" follows it.
QString dsnFromConnectString(const QString &connectString);

// The connect string with every PWD=/PASSWORD= attribute removed (braced values
// included), so that a password typed into a connect string never reaches the
// settings file.
QString withoutPassword(const QString &connectString);

} // namespace OdbcDataSources
} // namespace helixor
