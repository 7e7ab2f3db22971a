/*
 * Turns the settings store into registry-script text. keyText maps a key path to a settings group
 * and walks that group and every subgroup into a RegistryScript::KeyNode tree.
 * RegistryScript::appendKey then prints that tree. exportToText puts the header line in front.
 * exportToFile writes either that or, when appending, the key text after the existing file
 * content, all through a QSaveFile.
 */
#include "settings/RegistryExporter.h"

#include "core/FileAccess.h"
#include "core/Prompter.h"
#include "settings/RegistryScript.h"
#include "settings/SettingsStore.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>

namespace helixor
{

namespace
{

void collect(QSettings &settings, RegistryScript::KeyNode &node)
{
    // Values of this group first, then each child group recursively; beginGroup and endGroup are
    // paired so the QSettings group is unchanged on return.
    const QStringList keys = settings.childKeys();
    for (const QString &key : keys)
        node.values[key] = settings.value(key);
    const QStringList groups = settings.childGroups();
    for (const QString &group : groups) {
        settings.beginGroup(group);
        collect(settings, node.children[group]);
        settings.endGroup();
    }
}

// Walks the path one level at a time through childGroups, so asking creates nothing; for "A/B"
// with no B under A, it opens A, fails, and closes A again before returning.
bool groupExists(QSettings &settings, const QString &group)
{
    // An empty group is the tree root itself, which is taken to exist.
    if (group.isEmpty())
        return true;
    const QStringList parts = group.split(u'/');
    int opened = 0;
    bool found = true;
    for (const QString &part : parts) {
        if (!settings.childGroups().contains(part)) {
            found = false;
            break;
        }
        settings.beginGroup(part);
        ++opened;
    }
    for (int i = 0; i < opened; ++i)
        settings.endGroup();
    return found;
}

} // namespace

RegistryExporter::RegistryExporter(SettingsStore &store) : m_store(store) {}

QString RegistryExporter::keyText(const QString &rootName, const QString &keyPath) const
{
    QString group;
    if (RegistryScript::groupOfKeyPath(keyPath, &group) != RegistryScript::KeyPathCheck::Inside)
        return {};
    QSettings &settings = m_store.settings();
    if (!groupExists(settings, group))
        return {};
    RegistryScript::KeyNode node;
    settings.beginGroup(group);
    collect(settings, node);
    settings.endGroup();

    QString path = keyPath;
    // The trailing backslash is dropped so the key line reads "[root\path]"; child keys then
    // append "\name" to it.
    if (path.endsWith(u'\\'))
        path.chop(1);
    QString out;
    RegistryScript::appendKey(out, rootName, path, node);
    return out;
}

QString RegistryExporter::exportToText(const QString &rootName, const QString &keyPath) const
{
    return RegistryScript::headerLine() + QStringLiteral("\n\n") + keyText(rootName, keyPath);
}

bool RegistryExporter::exportToFile(const QString &rootName, const QString &keyPath,
                                    const QString &filePath, bool append, Prompter &prompter) const
{
    const QString cannotWrite =
        QStringLiteral("Unable to open file '") + filePath + QStringLiteral("' for writing.");
    QByteArray existing;
    if (append && QFileInfo::exists(filePath)) {
        // A pipe or a device in the way would make the read wait or never end.
        FileAccess::ReadResult old =
            FileAccess::readRegularFile(filePath, RegistryScript::kMaxScriptBytes);
        if (!old.ok()) {
            prompter.showMessage(cannotWrite, Prompter::Icon::Error);
            return false;
        }
        existing = std::move(old.bytes);
    }
    // When appending, the header is left out and an empty line separates the new key from the
    // existing content.
    QString text = append ? QStringLiteral("\n") + keyText(rootName, keyPath)
                          : exportToText(rootName, keyPath);
    // Done after the whole text is built, so every line end produced by appendKey becomes CR LF.
    text.replace(u'\n', QStringLiteral("\r\n"));

    QSaveFile file(filePath);
    if (!file.open(QIODevice::WriteOnly)) {
        prompter.showMessage(cannotWrite, Prompter::Icon::Error);
        return false;
    }
    const QByteArray bytes = text.toUtf8();
    // The old content is written first, then the new text; a short write or a failed commit ends
    // without a commit, and QSaveFile leaves the target as it was.
    if (file.write(existing) != existing.size() || file.write(bytes) != bytes.size() ||
        !FileAccess::commit(file)) {
        prompter.showMessage(cannotWrite, Prompter::Icon::Error);
        return false;
    }
    return true;
}

} // namespace helixor
