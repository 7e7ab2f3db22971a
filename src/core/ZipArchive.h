#pragma once

#include <QList>
#include <QString>

#include <functional>

struct zip;

namespace helixor
{

// One entry of a ZIP archive as its central directory declares it. Nothing here is trusted:
// ZipEntryCheck says whether an entry may be written below a folder.
struct ZipEntry {
    qint64 index = -1;
    QString name;               // as stored, UTF-8 or the archive's guessed encoding
    quint64 size = 0;           // declared uncompressed size
    quint64 compressedSize = 0; // declared compressed size
    int method = 0;             // ZIP compression method
    quint32 unixMode = 0;       // file type and permission bits; 0 when the archive says none
    bool encrypted = false;

    bool isDirectory() const { return name.endsWith(u'/'); }
};

namespace ZipEntryCheck
{
// Why the entry cannot be written below a folder, in words for the user; empty when it can.
// Refused: empty names, absolute paths and drive letters, backslashes, "." and ".." and empty
// path components, anything but plain files and folders (links, devices, pipes), encryption,
// compression methods other than stored and deflate, and a declared size that the compressed
// bytes cannot hold (deflate cannot expand more than about 1032 to 1).
QString problem(const ZipEntry &entry);
} // namespace ZipEntryCheck

// Writes a new archive. Entries are collected first and written by close(), into a temporary
// file beside the target that replaces it only when complete: a failed or cancelled archive
// leaves whatever was at the path before.
class ZipWriter
{
public:
    ZipWriter() = default;
    ~ZipWriter();
    ZipWriter(const ZipWriter &) = delete;
    ZipWriter &operator=(const ZipWriter &) = delete;

    bool open(const QString &path);
    // The bytes are copied; names use '/' between folders.
    bool addBytes(const QString &name, const QByteArray &bytes);
    // The file is read when close() writes the archive.
    bool addFile(const QString &name, const QString &sourcePath);
    int entryCount() const { return m_count; }

    // progress receives the share written so far (0 to 1); cancel returning true stops the
    // writing, and the archive is then discarded.
    using Progress = std::function<void(double)>;
    using Cancel = std::function<bool()>;
    bool close(const Progress &progress = {}, const Cancel &cancel = {});
    // Drops the archive without writing anything.
    void discard();
    bool wasCancelled() const { return m_cancelled; }
    QString errorString() const { return m_error; }

private:
    bool fail(const QString &what);

    zip *m_zip = nullptr;
    int m_count = 0;
    bool m_cancelled = false;
    QString m_error;
    Progress m_progress;
    Cancel m_cancel;
};

// Reads an archive. The central directory is read by open(); extraction checks the real bytes
// against what the entry declared.
class ZipReader
{
public:
    ZipReader() = default;
    ~ZipReader();
    ZipReader(const ZipReader &) = delete;
    ZipReader &operator=(const ZipReader &) = delete;

    bool open(const QString &path);
    void close();
    const QList<ZipEntry> &entries() const { return m_entries; }

    // Writes the entry's bytes into a new file at targetPath (an existing name is removed first,
    // never written through, so a hard link elsewhere keeps its content). Fails when the data
    // holds more or fewer bytes than declared or its checksum is wrong; the file is then removed.
    // onBytes is told the bytes written so far and returns false to stop.
    bool extractTo(const ZipEntry &entry, const QString &targetPath,
                   const std::function<bool(qint64)> &onBytes = {});
    // The entry's bytes, when it declares no more than maxBytes.
    bool readAll(const ZipEntry &entry, qint64 maxBytes, QByteArray &bytes);
    bool wasStopped() const { return m_stopped; }
    QString errorString() const { return m_error; }

private:
    bool fail(const QString &what);

    zip *m_zip = nullptr;
    QList<ZipEntry> m_entries;
    bool m_stopped = false;
    QString m_error;
};

} // namespace helixor
