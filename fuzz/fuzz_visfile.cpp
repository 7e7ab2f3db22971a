// libFuzzer target for the inspection data file reader: any input must end in a
// complete load or a refusal, never a crash, hang or unbounded allocation; a
// file that loads and is written again must load again.
#include "document/HelixorDoc.h"
#include "document/MessageLogPrompter.h"
#include "settings/SettingsStore.h"

#include <QDir>

#include <cstdint>
#include <cstdlib>

using namespace helixor;

namespace
{
struct Harness {
    SettingsStore settings{QDir::tempPath() + QStringLiteral("/helixor-fuzz-settings.ini")};
    MessageLogPrompter prompter;
    CHelixorDoc doc{settings, prompter};
    CHelixorDoc again{settings, prompter};
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Harness *h = new Harness;
    QString error;
    const bool loaded = h->doc.loadFromBytes(
        QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)), &error);
    if (loaded) {
        const QByteArray written = h->doc.Serialize(&error);
        // A trace the coder cannot represent refuses to save; anything written
        // must read back.
        if (!written.isEmpty() && !h->again.loadFromBytes(written, &error))
            std::abort();
    } else if (error.isEmpty()) {
        std::abort(); // every refusal says why
    }
    h->prompter.take();
    return 0;
}
