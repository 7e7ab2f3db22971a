#pragma once

#include "database/SqlDialect.h"

#include <QStringList>

namespace helixor
{

class CHelixorODBCDatabase;

// The tables and columns of a new database before any upgrade step, with its
// Version row at 1: what the blank database delivered with the program holds.
namespace BaseSchema
{

QStringList statements(SqlDialect dialect);
// Creates them in one transaction; false leaves nothing behind.
bool create(CHelixorODBCDatabase &db);

} // namespace BaseSchema
} // namespace helixor
