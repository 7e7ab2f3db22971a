/*
 * Converts between SqlDialect and text: from the product name a driver reports to the enum, and
 * from the enum to a display name.
 */
#include "database/SqlDialect.h"

namespace helixor
{

bool dialectFromDbmsName(const QString &dbmsName, SqlDialect &dialect)
{
    // Trimming and upper-casing first lets ' sqlite ' or 'PostgreSQL' match; anything else,
    // including a longer product string, returns false.
    const QString name = dbmsName.trimmed().toUpper();
    if (name == QLatin1String("ACCESS"))
        dialect = SqlDialect::Access;
    else if (name == QLatin1String("MICROSOFT SQL SERVER"))
        dialect = SqlDialect::SqlServer;
    else if (name == QLatin1String("SQLITE"))
        dialect = SqlDialect::SQLite;
    else if (name == QLatin1String("POSTGRESQL"))
        dialect = SqlDialect::PostgreSQL;
    else
        return false;
    return true;
}

QString dialectName(SqlDialect dialect)
{
    switch (dialect) {
    case SqlDialect::Access:
        return QStringLiteral("Access");
    case SqlDialect::SqlServer:
        return QStringLiteral("SQL Server");
    case SqlDialect::SQLite:
        return QStringLiteral("SQLite");
    case SqlDialect::PostgreSQL:
        return QStringLiteral("PostgreSQL");
    }
    return QStringLiteral("unknown");
}

} // namespace helixor
