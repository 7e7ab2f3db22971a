#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace helixor
{

class Prompter;
class SettingsStore;

// The two hidden menus that hold factory and service commands.
enum class ServiceMenu { Advanced, Service };

// The installation's service codes. They are kept as SHA-256 digests in the
// settings ("Service Codes"/"AdvancedDigest", "ServiceDigest"), so no code text
// stands in the program or in the settings file; a fresh installation uses the
// digests of the factory codes.
class ServiceCodes
{
public:
    explicit ServiceCodes(const SettingsStore &store);

    // Hex digest the installation expects for the menu.
    QString expectedDigest(ServiceMenu menu) const;
    // Case-sensitive, exact: the digest of the text equals the expected digest.
    bool matches(ServiceMenu menu, const QString &code) const;
    // The code remembered by the user's settings (`AdvMP`, `SvcMP`) matches.
    bool storedCodeMatches(ServiceMenu menu) const;

    static QString digest(const QString &code);
    static QString defaultDigest(ServiceMenu menu);
    static QString section() { return QStringLiteral("Service Codes"); }
    static QString digestName(ServiceMenu menu);

private:
    const SettingsStore &m_store;
};

// The unlocking routine of each hidden menu: silent at start-up, interactive
// from its key. Remembers which menus were added; once added a menu stays.
class ServiceMenuUnlocker
{
public:
    // Asks for the password; nullopt means Cancel.
    using PasswordAsker = std::function<std::optional<QString>()>;

    ServiceMenuUnlocker(const ServiceCodes &codes, Prompter &prompter);

    // True when the caller must add the menu now (it was not added before).
    bool unlock(ServiceMenu menu, bool silent, const PasswordAsker &askPassword);
    bool isAdded(ServiceMenu menu) const;

    static QString wrongPasswordText();

private:
    const ServiceCodes &m_codes;
    Prompter &m_prompter;
    bool m_advancedAdded = false;
    bool m_serviceAdded = false;
};

} // namespace helixor
