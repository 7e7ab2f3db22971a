#pragma once

#include <QString>

namespace helixor
{

class CHelixorODBCDatabase;

// What a worker thread needs to open a connection of its own to the database that a
// connection of the window's thread is open on (a connection belongs to the thread that
// opened it). Taken on that thread; opened on the worker's.
struct WorkerConnection {
    QString driver;
    QString target; // the file, or the connect string
    int blankCalibrationRecordId = 0;
    int blankHydroRecordId = 0;
    int currentShopId = 0;

    static WorkerConnection of(CHelixorODBCDatabase &db);
    // Opens db, made on the worker's thread, without any upgrade (the schema is the one the
    // source connection brought up to date) and with the source's program-wide values. False
    // after db's prompter was told why.
    bool open(CHelixorODBCDatabase &db) const;
};

} // namespace helixor
