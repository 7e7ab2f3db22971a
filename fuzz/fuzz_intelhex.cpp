// libFuzzer target for the Intel HEX reader of the firmware images: any bytes
// end in an image with its end record or in a refusal that says why, and the
// same bytes are always judged the same way.
#include "devices/IntelHexFile.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

using namespace helixor;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char *>(data), qsizetype(size));
    const IntelHexResult r = CIntelHEXFile::parse(text);
    if (r.image.bytes.size() != FirmwareImage::kImageSize)
        std::abort();
    if (r.ok) {
        if (!r.message.isEmpty() || r.lineNumber != 0 || !r.image.endOfFileSeen)
            std::abort();
        const FirmwareImage &im = r.image;
        if ((im.lowestAddress < 0) != (im.highestAddress < 0) ||
            im.highestAddress >= FirmwareImage::kImageSize - 1 ||
            im.lowestAddress > im.highestAddress || im.bytesNeverProgrammed > im.dataBytes)
            std::abort();
        for (int b = 0; b < FirmwareImage::kBlockCount; ++b)
            im.blockSum(b);
    } else if (r.message.isEmpty() || r.lineNumber < 0) {
        std::abort();
    }
    const IntelHexResult again = CIntelHEXFile::parse(text);
    if (again.ok != r.ok || again.message != r.message || again.image.bytes != r.image.bytes)
        std::abort();
    return 0;
}
