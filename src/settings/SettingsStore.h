#pragma once

#include <QString>

#include <memory>

class QSettings;

namespace helixor
{

// The one owner of the per-user settings tree (registry root
// "Software\Quorlin\Helixor\" on Windows, a settings file on Linux).
// Sections are sub-keys, values are 32-bit integers or texts. A missing value
// reads as the caller's default; nothing is written at read time.
// The file ("Helixor.reg") is itself a registry script (see SettingsFile.h), so a value keeps
// its type across runs exactly as in the registry. Every section, value and default of the
// program is listed in SettingsCatalogue.h.
class SettingsStore
{
public:
    // Opens the settings file "Helixor.reg" in AppPaths::configFolder() (HELIXOR_CONFIG_DIR);
    // on Windows without HELIXOR_CONFIG_DIR, the registry key itself.
    SettingsStore();
    // Opens an explicit settings file (tests).
    explicit SettingsStore(const QString &filePath);
    ~SettingsStore();
    SettingsStore(const SettingsStore &) = delete;
    SettingsStore &operator=(const SettingsStore &) = delete;

    static QString registryRoot() { return QStringLiteral("Software\\Quorlin\\Helixor\\"); }

    int readInt(const QString &section, const QString &name, int defaultValue) const;
    QString readString(const QString &section, const QString &name,
                       const QString &defaultValue) const;
    void writeInt(const QString &section, const QString &name, int value);
    void writeString(const QString &section, const QString &name, const QString &value);
    bool contains(const QString &section, const QString &name) const;

    // Writes pending changes to disk.
    void sync();
    // False after a failed write or when the file cannot be written.
    bool isWritable() const;
    QString filePath() const;

    // The underlying store, for the registry-script exporter and importer.
    QSettings &settings();

private:
    std::unique_ptr<QSettings> m_settings;
};

} // namespace helixor
