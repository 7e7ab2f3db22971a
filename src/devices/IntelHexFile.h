#pragma once

#include <QByteArray>
#include <QString>

namespace helixor
{

// A firmware image as the instruments' bootloaders take it: 8192 bytes of
// flash, of which the first 112 blocks of 64 bytes are programmed.
struct FirmwareImage {
    static constexpr int kImageSize = 8192;
    static constexpr int kWordsPerBlock = 32;
    static constexpr int kBlockSize = 2 * kWordsPerBlock;
    static constexpr int kBlockCount = 112;
    static constexpr int kProgrammedSize = kBlockSize * kBlockCount; // 7168

    QByteArray bytes = QByteArray(kImageSize, '\0');
    bool endOfFileSeen = false;
    // What the file put where, for a report of the image.
    int dataRecords = 0;
    int dataBytes = 0;            // counted once per record byte, overlaps included
    int lowestAddress = -1;       // -1: no data at all
    int highestAddress = -1;      // last byte written
    int bytesNeverProgrammed = 0; // record bytes at 7168 and above

    // The 8-bit sum of block b's 64 bytes, as the bootloader's "g" reports it.
    quint8 blockSum(int block) const;
};

struct IntelHexResult {
    bool ok = false;
    QString message;    // the refusal, empty on success
    int lineNumber = 0; // 1-based line of the refusal; 0 when it concerns the whole file
    FirmwareImage image;
};

// Intel HEX text as the bootloaders' images are written: data records (type 0)
// with 16-bit addresses below 8192 and an end-of-file record (type 1). Lines
// after the end-of-file record are not read; later records overwrite earlier
// ones where they overlap.
class CIntelHEXFile
{
public:
    // Far more than any image of 8192 bytes takes even in one-byte records;
    // a larger file is not an image, and is not read into memory.
    static constexpr qint64 kMaxFileSize = 1024 * 1024;

    // The reader as a pure function over the file's bytes.
    static IntelHexResult parse(const QByteArray &text);

    // Reads the file; on failure message() says why and the image loaded
    // before stays as it was.
    bool LoadFile(const QString &path);
    const FirmwareImage &image() const { return m_image; }
    QString message() const { return m_message; }
    int lineNumber() const { return m_lineNumber; } // of the refusal; 0: the whole file

private:
    FirmwareImage m_image;
    QString m_message;
    int m_lineNumber = 0;
};

} // namespace helixor
