// libFuzzer target for the registry-script import: any text ends in a
// complete import or a refusal with a message, never a crash or a hang.
#include "core/Prompter.h"
#include "settings/RegistryImporter.h"
#include "settings/SettingsStore.h"

#include <QDir>

#include <cstdint>
#include <cstdlib>

using namespace helixor;

namespace
{
// Takes every message; a fuzzer has nobody to ask.
class QuietPrompter : public Prompter
{
public:
    void showMessage(const QString &text, Icon) override { said = !text.isEmpty(); }
    bool askYesNo(const QString &, Icon) override { return false; }
    bool askOkCancel(const QString &, Icon) override { return false; }
    Answer askYesNoCancel(const QString &, Icon) override { return Answer::Cancel; }
    bool said = false;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static SettingsStore *store =
        new SettingsStore(QDir::tempPath() + QStringLiteral("/helixor-fuzz-reg.ini"));
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    QuietPrompter prompter;
    RegistryImporter importer(*store);
    const bool imported = importer.importFromText(text, size > 0 && data[0] == 'W', prompter);
    if (!imported && !prompter.said)
        std::abort(); // a refusal says why
    return 0;
}
