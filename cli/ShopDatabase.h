#pragma once

#include "core/AppPaths.h"
#include "database/HelixorODBCDatabase.h"

#include <QString>
#include <QTextStream>

namespace helixor::cli
{

// Opens the database a db command names: a file (--file), a data source
// (--dsn), or else the one the settings choose. False after saying so on err.
inline bool openShopDatabase(CHelixorODBCDatabase &db, const QString &file, const QString &dsn,
                             bool createFile, QTextStream &err)
{
    bool opened = false;
    if (!file.isEmpty())
        opened = db.OpenFile(file, createFile);
    else if (!dsn.isEmpty())
        opened = db.OpenDataSource(dsn);
    else
        opened = db.OpenFromSettings(AppPaths::dataFolder());
    if (!opened)
        err << "helixor-cli db: the database could not be opened\n";
    return opened;
}

} // namespace helixor::cli
