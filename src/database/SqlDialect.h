#pragma once

#include <QString>

namespace helixor
{

// The SQL a connection speaks. Access and SQL Server are the shops' original
// back ends; SQLite is the embedded file and PostgreSQL the shared server here.
enum class SqlDialect { Access = 0, SqlServer = 1, SQLite = 2, PostgreSQL = 3 };

// Maps the driver's DBMS name (trimmed, any case). False when the product is
// unknown; dialect is then left unchanged.
bool dialectFromDbmsName(const QString &dbmsName, SqlDialect &dialect);

QString dialectName(SqlDialect dialect);

} // namespace helixor
