/*
 * Opens the per-user settings either as a registry key (Windows, when HELIXOR_CONFIG_DIR is unset)
 * or as a file in SettingsFile's format, and maps section and name pairs onto keys of one
 * QSettings object. open() checks a file before QSettings reads it, and sets an unreadable one
 * aside first. Every later read and write goes through that object, and nothing reaches disk until
 * sync() is called or QSettings writes on its own.
 */
#include "settings/SettingsStore.h"

#include "core/AppPaths.h"
#include "core/FileAccess.h"
#include "settings/RegistryScript.h"
#include "settings/SettingsFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace helixor
{

namespace
{
// QSettings takes '/' as a group separator, so each section becomes a sub-key: ("Database", "DSN")
// gives "Database/DSN".
QString keyOf(const QString &section, const QString &name)
{
    return section + u'/' + name;
}
} // namespace

SettingsStore::SettingsStore()
{
#ifdef Q_OS_WIN
    // The registry keeps value types itself; HELIXOR_CONFIG_DIR still selects a file.
    if (qEnvironmentVariableIsEmpty("HELIXOR_CONFIG_DIR")) {
        // The return keeps the file branch below from replacing the registry store.
        m_settings = std::make_unique<QSettings>(
            QStringLiteral("HKEY_CURRENT_USER\\") + registryRoot(), QSettings::NativeFormat);
        return;
    }
#endif
    // This file store is used on every other platform, and on Windows whenever HELIXOR_CONFIG_DIR
    // is set.
    m_settings = open(AppPaths::configFolder() + QStringLiteral("Helixor.reg"));
}

SettingsStore::SettingsStore(const QString &filePath)
{
    m_settings = open(filePath);
}

std::unique_ptr<QSettings> SettingsStore::open(const QString &filePath)
{
    // QSettings reads a file it cannot take as empty, and its next write then
    // keeps only the values changed since: every other setting would be lost.
    const QFileInfo info(filePath);
    // Only a path that exists and is not a plain file, or is larger than
    // RegistryScript::kMaxScriptBytes, is set aside; a missing file is left for QSettings to
    // create.
    if (info.exists() && (!info.isFile() || info.size() > RegistryScript::kMaxScriptBytes)) {
        const QString aside = filePath + QStringLiteral(".broken");
        QString reason;
        // On failure, reason is filled in for the message; either way, the QSettings below opens
        // the same path.
        if (FileAccess::renameOver(filePath, aside, &reason)) {
            m_setAsideMessage =
                QStringLiteral("The settings file '%1' could not be read. It was "
                               "kept as '%2' and the settings start from their "
                               "defaults.")
                    .arg(QDir::toNativeSeparators(filePath), QDir::toNativeSeparators(aside));
        } else {
            m_setAsideMessage =
                QStringLiteral("The settings file '%1' could not be read, nor kept aside (%2).")
                    .arg(QDir::toNativeSeparators(filePath), reason);
        }
    }
    return std::make_unique<QSettings>(filePath, SettingsFile::format());
}

SettingsStore::~SettingsStore() = default;

int SettingsStore::readInt(const QString &section, const QString &name, int defaultValue) const
{
    const QVariant v = m_settings->value(keyOf(section, name));
    bool ok = false;
    // A missing key, or a stored text that is not a whole number such as "abc", fails the
    // conversion, so defaultValue is returned.
    const int i = v.toInt(&ok);
    return ok ? i : defaultValue;
}

QString SettingsStore::readString(const QString &section, const QString &name,
                                  const QString &defaultValue) const
{
    const QVariant v = m_settings->value(keyOf(section, name));
    // Only a missing key gives defaultValue; a stored empty text reads as empty.
    return v.isValid() ? v.toString() : defaultValue;
}

void SettingsStore::writeInt(const QString &section, const QString &name, int value)
{
    m_settings->setValue(keyOf(section, name), value);
}

void SettingsStore::writeString(const QString &section, const QString &name, const QString &value)
{
    m_settings->setValue(keyOf(section, name), value);
}

bool SettingsStore::contains(const QString &section, const QString &name) const
{
    return m_settings->contains(keyOf(section, name));
}

void SettingsStore::sync()
{
    m_settings->sync();
}

bool SettingsStore::isWritable() const
{
    // status() is checked too, so a store whose reading or last write failed reports false even
    // when the file itself could be written.
    return m_settings->isWritable() && m_settings->status() == QSettings::NoError;
}

QString SettingsStore::filePath() const
{
    return m_settings->fileName();
}

QSettings &SettingsStore::settings()
{
    return *m_settings;
}

} // namespace helixor
