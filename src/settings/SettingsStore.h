#pragma once

#include <QString>

#include <memory>

class QSettings;

namespace helixor {

// The one owner of the per-user settings tree (registry root
// "Software\Quorlin\Helixor\" on Windows, a settings file on Linux).
// Sections are sub-keys, values are 32-bit integers or texts. A missing value
// reads as the caller's default; nothing is written at read time.
class SettingsStore {
public:
    // Opens the settings file in AppPaths::configFolder() (HELIXOR_CONFIG_DIR).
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
    QString filePath() const;

    // The underlying store, for the registry-script exporter and importer.
    QSettings &settings();

private:
    std::unique_ptr<QSettings> m_settings;
};

} // namespace helixor
