/*
 * Wraps libzip for reading and writing archives. ZipEntryCheck::problem screens an entry's
 * declared name, file type, encryption, method and sizes before anything is extracted. ZipWriter
 * opens an archive, queues entries with addBytes or addFile and writes them all in close(), which
 * can report progress and be cancelled; discard drops an unwritten archive. ZipReader::open loads
 * the central directory into ZipEntry records, and readAll and extractTo then read one entry and
 * compare the bytes actually produced with the declared size. Each class records its last failure
 * through fail(), which always returns false so callers can return it directly.
 */
#include "core/ZipArchive.h"

#include <QFile>
#include <QFileInfo>

#include <zip.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace helixor
{

namespace
{

// Turns a libzip error object into text; the caller keeps ownership of the error.
QString libzipError(zip_error_t *error)
{
    return QString::fromUtf8(zip_error_strerror(error));
}

// zip_open reports failure only as a code, so the code is wrapped in a temporary zip_error_t to
// get libzip's message, which is released again before returning.
QString openError(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = libzipError(&error);
    zip_error_fini(&error);
    return text;
}

// Deflate's largest expansion is about 1032 to 1; the slack covers tiny entries.
constexpr quint64 kDeflateRatio = 1032;
// Example: 10 compressed bytes allow a declared size of up to 10 * 1032 + 4096 = 14416 bytes.
constexpr quint64 kDeflateSlack = 4096;
// Extraction reads and writes in pieces of 1 MiB.
constexpr qint64 kChunk = 1 << 20;

} // namespace

// Tests run in order and the first failure wins, so an entry with a bad name is reported for its
// name even when it is also encrypted.
QString ZipEntryCheck::problem(const ZipEntry &e)
{
    const QString &n = e.name;
    if (n.isEmpty())
        return QStringLiteral("it has no name");
    // A leading slash, or a letter followed by a colon as in "C:foo", counts as absolute.
    if (n.startsWith(u'/') || (n.size() >= 2 && n.at(1) == u':' && n.at(0).isLetter()))
        return QStringLiteral("it names an absolute path");
    if (n.contains(u'\\'))
        return QStringLiteral("its name contains a backslash");
    QStringView path(n);
    // A directory name ends in '/', which is dropped so its final empty component is not refused:
    // "a/b/" checks "a" and "b".
    if (e.isDirectory())
        path.chop(1);
    for (const QStringView part : path.split(u'/')) {
        if (part == u"..")
            return QStringLiteral("its name leads outside the folder");
        // Empty parts come from doubled, leading or trailing slashes, such as "a//b" or "a/" on a
        // non-directory.
        if (part.isEmpty() || part == u".")
            return QStringLiteral("its name is not a plain relative path");
    }
    // unixMode is 0 when the archive gives no Unix attributes, and a type of 0 passes.
    const quint32 type = e.unixMode & S_IFMT;
    if (type == S_IFLNK)
        return QStringLiteral("it is a symbolic link");
    if (type != 0 && type != S_IFREG && type != S_IFDIR)
        return QStringLiteral("it is a device or special file");
    if (e.encrypted)
        return QStringLiteral("it is encrypted");
    // A stored entry holds its data uncompressed, so both declared sizes must be equal.
    if (e.method == ZIP_CM_STORE) {
        if (e.size != e.compressedSize)
            return QStringLiteral("its declared size does not match its data");
    } else if (e.method == ZIP_CM_DEFLATE) {
        // The first test keeps compressedSize * kDeflateRatio + kDeflateSlack from overflowing
        // quint64; the second bounds the declared size, e.g. 100 compressed bytes allow at most
        // 107296.
        if (e.compressedSize > (~quint64(0) - kDeflateSlack) / kDeflateRatio ||
            e.size > e.compressedSize * kDeflateRatio + kDeflateSlack)
            return QStringLiteral("it declares %1 bytes, more than its data can hold").arg(e.size);
    } else {
        return QStringLiteral("its compression method is not supported");
    }
    return {};
}

// ---------------------------------------------------------------- writer

ZipWriter::~ZipWriter()
{
    discard();
}

bool ZipWriter::fail(const QString &what)
{
    m_error = what;
    return false;
}

bool ZipWriter::open(const QString &path)
{
    // Drops any archive still open and resets the error, cancel flag and count before checking the
    // new target.
    discard();
    m_error.clear();
    m_cancelled = false;
    m_count = 0;
    // libzip writes nothing before close(): a folder that cannot take the file is found here.
    const QFileInfo target(path);
    if (target.isDir())
        return fail(path + QStringLiteral(": is a folder"));
    // The parent folder needs write and search permission for the file libzip creates there; errno
    // is read straight after access fails.
    if (::access(QFile::encodeName(target.absolutePath()).constData(), W_OK | X_OK) != 0)
        return fail(target.absolutePath() + QStringLiteral(": ") +
                    QString::fromLocal8Bit(std::strerror(errno)));
    int code = 0;
    // ZIP_TRUNCATE starts an empty archive even when a file already exists at the path.
    m_zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!m_zip)
        return fail(openError(code));
    return true;
}

namespace
{
// Returns false when either setting fails; the entry stays added and counted.
bool finishAdd(zip_t *za, zip_int64_t index)
{
    // Deflate at zlib's usual level (libzip's own default is the slowest, level 9, which
    // doubles the time for a few bytes less). Plain files for every reader: readable by all,
    // no set-id bits whatever the source had.
    return zip_set_file_compression(za, zip_uint64_t(index), ZIP_CM_DEFLATE, 6) == 0 &&
           zip_file_set_external_attributes(za, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                            zip_uint32_t(S_IFREG | 0644) << 16) == 0;
}
} // namespace

bool ZipWriter::addBytes(const QString &name, const QByteArray &bytes)
{
    if (!m_zip)
        return fail(QStringLiteral("the archive is not open"));
    // libzip keeps the pointer until close and frees it then.
    void *copy = std::malloc(size_t(qMax<qsizetype>(bytes.size(), 1)));
    // At least one byte is requested, so an empty array still gets a buffer of its own.
    if (!copy)
        return fail(QStringLiteral("out of memory"));
    std::memcpy(copy, bytes.constData(), size_t(bytes.size()));
    // The final 1 hands the buffer to libzip; only when no source can be made does this code free
    // it.
    zip_source_t *source = zip_source_buffer(m_zip, copy, zip_uint64_t(bytes.size()), 1);
    if (!source) {
        std::free(copy);
        return fail(libzipError(zip_get_error(m_zip)));
    }
    const zip_int64_t index =
        zip_file_add(m_zip, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
    // zip_file_add takes over the source only on success, so a failed add frees it here.
    if (index < 0) {
        zip_source_free(source);
        return fail(name + QStringLiteral(": ") + libzipError(zip_get_error(m_zip)));
    }
    // The count rises once the entry is added, even if finishAdd then fails.
    ++m_count;
    // The || turns a failed finishAdd into fail()'s false with libzip's message.
    return finishAdd(m_zip, index) || fail(libzipError(zip_get_error(m_zip)));
}

bool ZipWriter::addFile(const QString &name, const QString &sourcePath)
{
    if (!m_zip)
        return fail(QStringLiteral("the archive is not open"));
    // Offsets 0, 0 take the whole file; it is read only when close() writes, so it must still
    // exist then.
    zip_source_t *source = zip_source_file(m_zip, QFile::encodeName(sourcePath).constData(), 0, 0);
    if (!source)
        return fail(sourcePath + QStringLiteral(": ") + libzipError(zip_get_error(m_zip)));
    const zip_int64_t index =
        zip_file_add(m_zip, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(source);
        return fail(name + QStringLiteral(": ") + libzipError(zip_get_error(m_zip)));
    }
    ++m_count;
    return finishAdd(m_zip, index) || fail(libzipError(zip_get_error(m_zip)));
}

// Registers the callbacks only when given, with this as their state, so the writer must stay alive
// until zip_close returns.
bool ZipWriter::close(const Progress &progress, const Cancel &cancel)
{
    if (!m_zip)
        return fail(QStringLiteral("the archive is not open"));
    // Stored in members so the capture-less callbacks, which receive only this, can reach them.
    m_progress = progress;
    m_cancel = cancel;
    if (m_progress) {
        // 0.001 asks libzip to report progress after each change of at least 0.1 percent.
        zip_register_progress_callback_with_state(
            m_zip, 0.001,
            [](zip_t *, double share, void *self) {
                static_cast<ZipWriter *>(self)->m_progress(share);
            },
            nullptr, this);
    }
    if (m_cancel) {
        zip_register_cancel_callback_with_state(
            m_zip,
            [](zip_t *, void *self) -> int {
                auto *w = static_cast<ZipWriter *>(self);
                // Once cancel has returned true the flag stays set, so later callbacks return 1
                // without asking again.
                if (w->m_cancel())
                    w->m_cancelled = true;
                return w->m_cancelled ? 1 : 0;
            },
            nullptr, this);
    }
    // After a failed zip_close the handle is still valid, so its error is read before zip_discard
    // frees it.
    if (zip_close(m_zip) != 0) {
        const QString why =
            m_cancelled ? QStringLiteral("cancelled") : libzipError(zip_get_error(m_zip));
        zip_discard(m_zip); // removes the temporary file
        m_zip = nullptr;
        return fail(why);
    }
    // A successful zip_close frees the handle itself.
    m_zip = nullptr;
    return true;
}

void ZipWriter::discard()
{
    // Does nothing without an open archive; the handle is cleared either way, so entries added so
    // far are gone.
    if (m_zip)
        zip_discard(m_zip);
    m_zip = nullptr;
}

// ---------------------------------------------------------------- reader

ZipReader::~ZipReader()
{
    close();
}

void ZipReader::close()
{
    if (m_zip)
        zip_discard(m_zip); // opened read-only: nothing to write
    m_zip = nullptr;
    // The entry list is cleared too, so entries() never describes a closed archive.
    m_entries.clear();
}

bool ZipReader::fail(const QString &what)
{
    m_error = what;
    return false;
}

// Closes any previous archive, refuses anything stat does not report as a regular file (folders,
// devices, pipes), then opens read-only with libzip's consistency checks.
bool ZipReader::open(const QString &path)
{
    close();
    m_error.clear();
    struct stat st {
    };
    const QByteArray native = QFile::encodeName(path);
    // stat follows links, so a symbolic link to a regular file is accepted.
    if (::stat(native.constData(), &st) != 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    if (!S_ISREG(st.st_mode))
        return fail(QStringLiteral("not a regular file"));
    int code = 0;
    m_zip = zip_open(native.constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!m_zip)
        return fail(openError(code));
    const zip_int64_t count = zip_get_num_entries(m_zip, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t s;
        zip_stat_init(&s);
        // A failed stat closes the archive and fails the whole open rather than listing only some
        // entries.
        if (zip_stat_index(m_zip, zip_uint64_t(i), 0, &s) != 0) {
            const QString why = libzipError(zip_get_error(m_zip));
            close();
            return fail(why);
        }
        ZipEntry e;
        e.index = i;
        // Fields libzip does not mark valid get neutral values, an empty name, zero sizes and
        // method -1, each of which problem() refuses.
        e.name = (s.valid & ZIP_STAT_NAME) ? QString::fromUtf8(s.name) : QString();
        e.size = (s.valid & ZIP_STAT_SIZE) ? s.size : 0;
        e.compressedSize = (s.valid & ZIP_STAT_COMP_SIZE) ? s.comp_size : 0;
        e.method = (s.valid & ZIP_STAT_COMP_METHOD) ? s.comp_method : -1;
        e.encrypted = (s.valid & ZIP_STAT_ENCRYPTION_METHOD) && s.encryption_method != ZIP_EM_NONE;
        zip_uint8_t opsys = 0;
        zip_uint32_t attributes = 0;
        // Only entries made on Unix carry a mode, in the upper 16 bits; for other systems unixMode
        // stays 0.
        if (zip_file_get_external_attributes(m_zip, zip_uint64_t(i), 0, &opsys, &attributes) == 0 &&
            opsys == ZIP_OPSYS_UNIX)
            e.unixMode = attributes >> 16;
        m_entries.append(e);
    }
    return true;
}

namespace
{
// Closes the libzip file on every return path of readAll and extractTo.
struct ZipFileCloser {
    zip_file_t *f;
    ~ZipFileCloser()
    {
        if (f)
            zip_fclose(f);
    }
};
} // namespace

// Refuses before opening when the declared size exceeds maxBytes, then reads until libzip reports
// the end of data.
bool ZipReader::readAll(const ZipEntry &entry, qint64 maxBytes, QByteArray &bytes)
{
    if (!m_zip)
        return fail(QStringLiteral("the archive is not open"));
    if (entry.size > quint64(maxBytes))
        return fail(QStringLiteral("%1 declares %2 bytes").arg(entry.name).arg(entry.size));
    ZipFileCloser file{zip_fopen_index(m_zip, zip_uint64_t(entry.index), 0)};
    if (!file.f)
        return fail(libzipError(zip_get_error(m_zip)));
    // One byte more than declared shows data that does not end where it says.
    bytes.resize(qsizetype(entry.size) + 1);
    // Reading into size + 1 bytes: a 10-byte entry stops at 10 and passes, while one that yields
    // 11 fails the size test below.
    qint64 got = 0;
    while (got < qint64(bytes.size())) {
        const zip_int64_t n =
            zip_fread(file.f, bytes.data() + got, zip_uint64_t(qint64(bytes.size()) - got));
        if (n < 0)
            return fail(entry.name + QStringLiteral(": ") +
                        libzipError(zip_file_get_error(file.f)));
        // A read of 0 bytes marks the end of the data.
        if (n == 0)
            break;
        got += n;
    }
    if (got != qint64(entry.size))
        return fail(entry.name + QStringLiteral(": the data does not match the declared size"));
    // Drops the unused extra byte; on a failed return bytes keeps whatever was read.
    bytes.resize(qsizetype(got));
    return true;
}

// Clears m_stopped, removes any existing non-folder at targetPath, then streams the entry in
// kChunk pieces into a newly created file.
bool ZipReader::extractTo(const ZipEntry &entry, const QString &targetPath,
                          const std::function<bool(qint64)> &onBytes)
{
    m_stopped = false;
    if (!m_zip)
        return fail(QStringLiteral("the archive is not open"));
    const QByteArray native = QFile::encodeName(targetPath);
    struct stat st {
    };
    // lstat does not follow links, so a link at the target is itself removed and whatever it
    // points to is untouched.
    if (::lstat(native.constData(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return fail(targetPath + QStringLiteral(": a folder has that name"));
        if (::unlink(native.constData()) != 0)
            return fail(targetPath + QStringLiteral(": ") +
                        QString::fromLocal8Bit(std::strerror(errno)));
    }
    ZipFileCloser file{zip_fopen_index(m_zip, zip_uint64_t(entry.index), 0)};
    if (!file.f)
        return fail(entry.name + QStringLiteral(": ") + libzipError(zip_get_error(m_zip)));
    // O_EXCL with O_NOFOLLOW makes the open fail if something appeared at the path again after the
    // unlink, instead of writing through it.
    const int fd =
        ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return fail(targetPath + QStringLiteral(": ") +
                    QString::fromLocal8Bit(std::strerror(errno)));
    // Every failure after the file exists closes and removes it, so no partial file is left
    // behind.
    auto bail = [&](const QString &why) {
        ::close(fd);
        ::unlink(native.constData());
        return fail(why);
    };
    QByteArray buffer(kChunk, Qt::Uninitialized);
    qint64 written = 0;
    for (;;) {
        const zip_int64_t n = zip_fread(file.f, buffer.data(), zip_uint64_t(buffer.size()));
        if (n < 0)
            return bail(entry.name + QStringLiteral(": ") +
                        libzipError(zip_file_get_error(file.f)));
        if (n == 0)
            break;
        // Tested before writing, so bytes beyond the declared size never reach the file.
        if (quint64(written + n) > entry.size)
            return bail(entry.name + QStringLiteral(": holds more data than it declares"));
        // write may store fewer bytes than asked; the loop writes the rest and restarts after
        // EINTR.
        for (qint64 done = 0; done < n;) {
            const ssize_t w = ::write(fd, buffer.constData() + done, size_t(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            // A zero return also counts as failure, so the loop cannot spin without progress.
            if (w <= 0)
                return bail(targetPath + QStringLiteral(": ") +
                            QString::fromLocal8Bit(std::strerror(errno)));
            done += w;
        }
        written += n;
        // onBytes sees the running total after each chunk; returning false removes the file and
        // makes wasStopped() true.
        if (onBytes && !onBytes(written)) {
            m_stopped = true;
            return bail(QStringLiteral("stopped"));
        }
    }
    // Too little data also removes the file.
    if (quint64(written) != entry.size)
        return bail(entry.name + QStringLiteral(": holds less data than it declares"));
    // close can report a delayed write error, so its failure removes the file as well.
    if (::close(fd) != 0) {
        ::unlink(native.constData());
        return fail(targetPath + QStringLiteral(": ") +
                    QString::fromLocal8Bit(std::strerror(errno)));
    }
    return true;
}

} // namespace helixor
