#pragma once

#include <QString>

namespace helixor::DatabaseSnapshot
{

// Copies the embedded database at sourcePath into a new database file at targetPath with the
// database's online backup, in one pass under one read transaction: the copy is the database as
// it was at one moment, even while another connection or program writes to it. False with the
// reason.
bool copy(const QString &sourcePath, const QString &targetPath, QString *why);

// The schema version stored in the database file (its Version row); false with the reason when
// the file is not a database or holds no version.
bool readSchemaVersion(const QString &path, int &version, QString *why);

} // namespace helixor::DatabaseSnapshot
