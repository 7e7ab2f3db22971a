#pragma once

#include <QByteArray>
#include <QString>

class QFileDevice;
class QSaveFile;

namespace helixor::FileAccess
{

// Reading a file named by the user or by another program. A name may point at
// a pipe (open() would wait for a writer for good), at a device such as
// /dev/zero (endless) or at a folder; only a regular file is read, and never
// beyond the size it had when it was opened.
struct ReadResult {
    enum class Status { Ok, CannotOpen, NotRegular, TooLarge, ReadError };
    Status status = Status::CannotOpen;
    QByteArray bytes; // the whole file when Ok
    QString error;    // the system's reason, as a line for the user, when not Ok

    bool ok() const { return status == Status::Ok; }
};

ReadResult readRegularFile(const QString &path, qint64 maxBytes);

// Finishes a QSaveFile: Qt's buffer is written out and checked before the
// rename. (Qt 6.4's commit() ignores a failure to write the last buffered
// bytes and puts a cut-off file in place of the old one.) On failure the
// target is untouched, errorString() says why and the temporary file goes
// with the QSaveFile.
bool commit(QSaveFile &file);

// Pushes what was written to the device down to the disk, so that a rename
// that depends on it never leaves a name pointing at missing data.
bool syncToDisk(QFileDevice &file);

// Gives the file from the name to, replacing what is there in one step (no
// moment without a file of that name). False with the system's reason.
bool renameOver(const QString &from, const QString &to, QString *error);

} // namespace helixor::FileAccess
