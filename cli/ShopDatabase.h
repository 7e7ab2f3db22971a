#pragma once

#include "CommandLine.h"

#include "core/AppPaths.h"
#include "database/HelixorODBCDatabase.h"

#include <QString>
#include <QTextStream>

namespace helixor::cli
{

// --dsn and --file, the database a command opens instead of the settings' one.
inline void addDatabaseOptions(CommandLine &cl)
{
    cl.option(QStringLiteral("dsn"), QStringLiteral("NAME|CONNECT-STRING"),
              QStringLiteral("the ODBC data source (or a connect string) to open"));
    cl.option(QStringLiteral("file"), QStringLiteral("PATH"),
              QStringLiteral("the SQLite database file to open"));
}

// The values of --dsn and --file; GoOn, or ExitUsage when both were given.
inline int databaseOptions(const CommandLine &cl, QTextStream &err, QString &dsn, QString &file)
{
    dsn = cl.value(QStringLiteral("dsn"));
    file = cl.value(QStringLiteral("file"));
    if (!dsn.isEmpty() && !file.isEmpty()) {
        err << cl.prefix() << "give either --dsn or --file, not both\n";
        return ExitUsage;
    }
    return CommandLine::GoOn;
}

// Opens the database a db command names: a file (--file), a data source
// (--dsn), or else the one the settings choose. False after saying so on err.
inline bool openShopDatabase(CHelixorODBCDatabase &db, const QString &file, const QString &dsn,
                             bool createFile, const CommandLine &cl, QTextStream &err)
{
    bool opened = false;
    if (!file.isEmpty())
        opened = db.OpenFile(file, createFile);
    else if (!dsn.isEmpty())
        opened = db.OpenDataSource(dsn);
    else
        opened = db.OpenFromSettings(AppPaths::dataFolder());
    if (!opened)
        err << cl.prefix() << "the database could not be opened\n";
    return opened;
}

} // namespace helixor::cli
