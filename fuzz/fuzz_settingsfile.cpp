// libFuzzer target for the settings file reader: any bytes give a map of the
// values it could read, never a crash or a hang, and what it read writes and
// reads back the same.
#include "settings/SettingsFile.h"

#include <cstdint>
#include <cstdlib>

using namespace helixor;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QSettings::SettingsMap map = SettingsFile::read(
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)));
    const QSettings::SettingsMap again = SettingsFile::read(SettingsFile::write(map));
    if (again != map)
        std::abort();
    return 0;
}
