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
    // on Windows without HELIXOR_CONFIG_DIR, the registry key itself. A settings file that
    // cannot be read (too large, not a file) is never written over: it is kept aside as
    // "Helixor.reg.broken", the settings start from their defaults, and setAsideMessage()
    // says so for the caller to show.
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
    // Empty unless the settings file was kept aside when it was opened.
    QString setAsideMessage() const { return m_setAsideMessage; }

    // The underlying store, for the registry-script exporter and importer.
    QSettings &settings();

private:
    std::unique_ptr<QSettings> open(const QString &filePath);

    std::unique_ptr<QSettings> m_settings;
    QString m_setAsideMessage;
};

} // namespace helixor
