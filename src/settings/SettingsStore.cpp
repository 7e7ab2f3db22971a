#include "settings/SettingsStore.h"

#include "core/AppPaths.h"
#include "settings/SettingsFile.h"

#include <QSettings>

namespace helixor
{

namespace
{
QString keyOf(const QString &section, const QString &name)
{
    return section + u'/' + name;
}
} // namespace

namespace
{
std::unique_ptr<QSettings> openDefault()
{
#ifdef Q_OS_WIN
    // The registry keeps value types itself; HELIXOR_CONFIG_DIR still selects a file.
    if (qEnvironmentVariableIsEmpty("HELIXOR_CONFIG_DIR")) {
        return std::make_unique<QSettings>(QStringLiteral("HKEY_CURRENT_USER\\") +
                                               SettingsStore::registryRoot(),
                                           QSettings::NativeFormat);
    }
#endif
    return std::make_unique<QSettings>(AppPaths::configFolder() + QStringLiteral("Helixor.reg"),
                                       SettingsFile::format());
}
} // namespace

SettingsStore::SettingsStore() : m_settings(openDefault()) {}

SettingsStore::SettingsStore(const QString &filePath)
    : m_settings(std::make_unique<QSettings>(filePath, SettingsFile::format()))
{
}

SettingsStore::~SettingsStore() = default;

int SettingsStore::readInt(const QString &section, const QString &name, int defaultValue) const
{
    const QVariant v = m_settings->value(keyOf(section, name));
    bool ok = false;
    const int i = v.toInt(&ok);
    return ok ? i : defaultValue;
}

QString SettingsStore::readString(const QString &section, const QString &name,
                                  const QString &defaultValue) const
{
    const QVariant v = m_settings->value(keyOf(section, name));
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
