/*
 * Reads an Intel HEX firmware image into a byte buffer of fixed size. parse walks the text line by
 * line; parseLine checks each record and writes a data record's bytes into the FirmwareImage at
 * its address, and the first end-of-file record ends the walk with success, while a refused record
 * ends it with its message and line number. LoadFile opens the file, reads a bounded amount and
 * keeps the image only on success. The image also collects counts and the address span, and
 * blockSum gives the 8-bit sum of one block.
 */
#include "devices/IntelHexFile.h"

#include "devices/HelixorProtocol.h"

#include <QFile>

namespace helixor
{

namespace
{

// The byte of the two hexadecimal digits at `at`; -1 when they are not digits.
int hexByte(const QByteArray &line, qsizetype at)
{
    // The caller must have checked that both positions lie inside the line.
    const int high = protocol::hexDigitValue(line[at]);
    const int low = protocol::hexDigitValue(line[at + 1]);
    return high < 0 || low < 0 ? -1 : high * 16 + low;
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

QByteArray trimmed(const QByteArray &line)
{
    qsizetype begin = 0;
    qsizetype end = line.size();
    while (begin < end && isSpace(line[begin]))
        ++begin;
    while (end > begin && isSpace(line[end - 1]))
        --end;
    return line.mid(begin, end - begin);
}

QString text(const QByteArray &line)
{
    return QString::fromLatin1(line);
}

enum class Line { Data, Ignored, End, Refused };

// One record into the image. The checks and their order are the ones the
// images have always been read with; the length check is ours, so that a
// record cut short cannot take whatever follows it as data.
Line parseLine(const QByteArray &raw, FirmwareImage &image, QString &message)
{
    const QByteArray line = trimmed(raw);
    if (line.isEmpty())
        return Line::Ignored;
    if (line[0] != ':') {
        message =
            QStringLiteral("Unable to locate a record marker in the following line: ") + text(line);
        return Line::Refused;
    }
    const QString tooShort =
        QStringLiteral("The following record is too short for the byte count it declares: ") +
        text(line);
    const QString notHex =
        QStringLiteral("The following record holds characters that are not hexadecimal digits: ") +
        text(line);
    // Nine characters are the colon plus the eight digits of count, address and type.
    if (line.size() < 9) {
        message = tooShort;
        return Line::Refused;
    }
    const int count = hexByte(line, 1);
    const int addressHigh = hexByte(line, 3);
    const int addressLow = hexByte(line, 5);
    const int type = hexByte(line, 7);
    if (count < 0 || addressHigh < 0 || addressLow < 0 || type < 0) {
        message = notHex;
        return Line::Refused;
    }
    // An end record finishes at once: its remaining digits and checksum are not checked.
    if (type == 1) {
        image.endOfFileSeen = true;
        return Line::End;
    }
    if (type != 0) {
        message = QStringLiteral("The following record type is not supported by this program: ") +
                  text(line);
        return Line::Refused;
    }
    const int address = addressHigh * 256 + addressLow;
    // Refused once address + count reaches kImageSize, before the record's length or data are
    // looked at.
    if (address + count >= FirmwareImage::kImageSize) {
        message = QStringLiteral("The data for record '") + text(line) +
                  QStringLiteral("' falls outside the allowable range.");
        return Line::Refused;
    }
    // Colon, eight header digits, two digits per data byte and two for the checksum: a count of 16
    // needs 43 characters.
    if (line.size() < 11 + 2 * qsizetype(count)) {
        message = tooShort;
        return Line::Refused;
    }
    QByteArray data(count, '\0');
    // The type byte is left out of the sum, which changes nothing since only type 0 gets here.
    int sum = count + addressHigh + addressLow;
    for (int i = 0; i < count; ++i) {
        const int b = hexByte(line, 9 + 2 * i);
        if (b < 0) {
            message = notHex;
            return Line::Refused;
        }
        data[i] = char(b);
        sum += b;
    }
    const int checksum = hexByte(line, 9 + 2 * count);
    if (checksum < 0) {
        message = notHex;
        return Line::Refused;
    }
    // The checksum is the two's complement of the sum's low byte: ":0100000041BE" sums to 0x42 and
    // needs 0xBE.
    if (checksum != ((256 - (sum & 0xFF)) & 0xFF)) {
        message = QStringLiteral("Invalid checksum for record '") + text(line) +
                  QStringLiteral("'. The hex file may be corrupt.");
        return Line::Refused;
    }
    // Later records overwrite earlier ones at the same addresses, while dataBytes counts every
    // record's bytes, overlaps twice.
    image.bytes.replace(address, count, data);
    ++image.dataRecords;
    image.dataBytes += count;
    if (count > 0) {
        const int last = address + count - 1;
        // An empty record leaves the span untouched; a negative lowestAddress means no data has
        // been seen yet.
        if (image.lowestAddress < 0 || address < image.lowestAddress)
            image.lowestAddress = address;
        image.highestAddress = std::max(image.highestAddress, last);
        // Only the part at or above kProgrammedSize counts: a 16-byte record starting 4 bytes
        // below it adds 12.
        if (last >= FirmwareImage::kProgrammedSize)
            image.bytesNeverProgrammed +=
                last - std::max(address, FirmwareImage::kProgrammedSize) + 1;
    }
    return Line::Data;
}

} // namespace

quint8 FirmwareImage::blockSum(int block) const
{
    quint8 sum = 0;
    // A block outside the image sums to 0; the sum wraps modulo 256.
    if (block < 0 || block >= kBlockCount)
        return sum;
    for (int i = 0; i < kBlockSize; ++i)
        sum = quint8(sum + quint8(bytes[block * kBlockSize + i]));
    return sum;
}

IntelHexResult CIntelHEXFile::parse(const QByteArray &text)
{
    IntelHexResult result;
    // The size is checked before any line, so an oversized text is refused with no line number.
    if (text.size() > kMaxFileSize) {
        result.message = QStringLiteral("The file is too large to be a firmware image (more than "
                                        "%1 bytes).")
                             .arg(kMaxFileSize);
        return result;
    }
    FirmwareImage image;
    qsizetype start = 0;
    int lineNumber = 0;
    // Lines are counted from 1, blank ones included, so a reported line number matches the file; a
    // carriage return before the line feed goes with the trimming.
    while (start < text.size()) {
        qsizetype end = text.indexOf('\n', start);
        if (end < 0)
            end = text.size();
        ++lineNumber;
        QString message;
        switch (parseLine(text.mid(start, end - start), image, message)) {
        case Line::Refused:
            result.message = message;
            result.lineNumber = lineNumber;
            return result;
        case Line::End:
            result.ok = true;
            // Text after the first end record is never read.
            result.image = image;
            return result;
        case Line::Data:
        case Line::Ignored:
            break;
        }
        start = end + 1;
    }
    // Reached when the text runs out without an end record, an empty text included.
    result.message = QStringLiteral("End of file found before encountering EOF record.");
    return result;
}

bool CIntelHEXFile::LoadFile(const QString &path)
{
    // Cleared first so a failed load reports only its own error; m_image keeps the previous image
    // when a load fails.
    m_message.clear();
    m_lineNumber = 0;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_message = QStringLiteral("Unable to open file '") + path +
                    QStringLiteral("'. Please make sure the file exists and it's not open by "
                                   "other programs.");
        return false;
    }
    // One byte more than allowed is enough to tell a file that is too large.
    const IntelHexResult result = parse(file.read(kMaxFileSize + 1));
    if (!result.ok) {
        m_message = result.message;
        m_lineNumber = result.lineNumber;
        return false;
    }
    m_image = result.image;
    return true;
}

} // namespace helixor
