/*
 * Reads files whose names come from outside, and finishes writes so that a name never points at
 * half-written data. On Unix, readRegularFile opens without blocking and checks the opened
 * descriptor before reading. It reads no more than the size found then. Elsewhere the same checks
 * go by path through QFile. commit, syncToDisk and renameOver each report failure instead of
 * hiding it.
 */
#include "core/FileAccess.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace helixor::FileAccess
{

namespace
{
QString notRegularText()
{
    return QStringLiteral("Not a regular file");
}

ReadResult failed(ReadResult::Status status, const QString &error)
{
    ReadResult r;
    r.status = status;
    r.error = error;
    return r;
}
} // namespace

#ifdef Q_OS_UNIX

ReadResult readRegularFile(const QString &path, qint64 maxBytes)
{
    const QByteArray name = QFile::encodeName(path);
    // Without O_NONBLOCK, opening a pipe that has no writer waits for one.
    int fd;
    do {
        // O_NOCTTY keeps a terminal from becoming the process's controlling terminal. O_CLOEXEC
        // keeps the descriptor out of child processes. An open interrupted by a signal is retried.
        fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return failed(ReadResult::Status::CannotOpen, qt_error_string(errno));
    // Closes the descriptor on every return path below.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};

    struct stat st;
    // fstat on the opened descriptor checks the very file that will be read, even if the name is
    // changed to point elsewhere meanwhile.
    if (::fstat(fd, &st) != 0)
        return failed(ReadResult::Status::ReadError, qt_error_string(errno));
    if (!S_ISREG(st.st_mode))
        return failed(ReadResult::Status::NotRegular, notRegularText());
    if (st.st_size > maxBytes)
        return failed(ReadResult::Status::TooLarge, QStringLiteral("File too large"));

    ReadResult r;
    // The buffer is sized from the opening size, and the loop stops there, so a file that grows
    // while it is read yields only that many bytes.
    r.bytes.resize(qsizetype(st.st_size));
    qsizetype done = 0;
    while (done < r.bytes.size()) {
        const ssize_t n = ::read(fd, r.bytes.data() + done, size_t(r.bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return failed(ReadResult::Status::ReadError, qt_error_string(errno));
        if (n == 0)
            break; // shortened since it was opened: what is there is the file
        done += n;
    }
    r.bytes.truncate(done);
    r.status = ReadResult::Status::Ok;
    return r;
}

#else

ReadResult readRegularFile(const QString &path, qint64 maxBytes)
{
    QFile file(path);
    // The existence test comes first so that a missing file is reported as CannotOpen, not as
    // NotRegular.
    if (!file.exists())
        return failed(ReadResult::Status::CannotOpen, QStringLiteral("No such file or directory"));
    if (!QFileInfo(path).isFile())
        return failed(ReadResult::Status::NotRegular, notRegularText());
    if (!file.open(QIODevice::ReadOnly))
        return failed(ReadResult::Status::CannotOpen, file.errorString());
    if (file.size() > maxBytes)
        return failed(ReadResult::Status::TooLarge, QStringLiteral("File too large"));
    ReadResult r;
    // Asks for the size measured before the read; a file that grew meanwhile is cut there.
    r.bytes = file.read(file.size());
    if (file.error() != QFileDevice::NoError)
        return failed(ReadResult::Status::ReadError, file.errorString());
    r.status = ReadResult::Status::Ok;
    return r;
}

#endif

bool commit(QSaveFile &file)
{
    // A failed flush leaves the file open; it is thrown away with the
    // QSaveFile, and errorString() keeps the system's reason.
    return file.flush() && file.commit();
}

bool syncToDisk(QFileDevice &file)
{
    if (!file.flush())
        return false;
#ifdef Q_OS_UNIX
    const int fd = file.handle();
    // A descriptor that cannot be synced, such as a pipe (EINVAL) or one on a read-only file
    // system (EROFS), counts as success. A device with no descriptor skips the sync.
    if (fd >= 0 && ::fsync(fd) != 0 && errno != EINVAL && errno != EROFS)
        return false;
#endif
    return true;
}

bool renameOver(const QString &from, const QString &to, QString *error)
{
#ifdef Q_OS_UNIX
    // rename() replaces an existing target in one step.
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    if (error)
        *error = qt_error_string(errno);
    return false;
#else
    // QFile::rename refuses to replace an existing file, so the target is removed first. A failed
    // removal makes the rename fail and report why.
    QFile::remove(to);
    QFile file(from);
    if (file.rename(to))
        return true;
    if (error)
        *error = file.errorString();
    return false;
#endif
}

} // namespace helixor::FileAccess
