/*
 * Checks service codes against SHA-256 hex digests kept in settings, and unlocks each of two
 * hidden menus at most once per unlocker. ServiceMenuUnlocker first tries the code remembered in
 * the user's preferences through ServiceCodes. Unless it is silent, it then asks for a password. A
 * wrong password is answered with a warning through the Prompter.
 */
#include "shell/ServiceMenus.h"

#include "core/Prompter.h"
#include "settings/SettingsStore.h"
#include "settings/SettingsValues.h"

#include <QCryptographicHash>

namespace helixor
{

ServiceCodes::ServiceCodes(const SettingsStore &store) : m_store(store) {}

QString ServiceCodes::digest(const QString &code)
{
    // Hashes the UTF-8 bytes; toHex gives 64 lowercase hex characters, which are compared as text
    // with expectedDigest.
    return QString::fromLatin1(
        QCryptographicHash::hash(code.toUtf8(), QCryptographicHash::Sha256).toHex());
}

QString ServiceCodes::defaultDigest(ServiceMenu menu)
{
    return menu == ServiceMenu::Advanced
               ? QStringLiteral("798d1a3d8436d7c20bf9837135d420b84019ad6b9ed65fe9b7ac17f87254bae1")
               : QStringLiteral("0545166ea1a57a94ce4fb46a5d770ff7c45415ea4acca5d202125b335deda883");
}

QString ServiceCodes::digestName(ServiceMenu menu)
{
    return menu == ServiceMenu::Advanced ? QStringLiteral("AdvancedDigest")
                                         : QStringLiteral("ServiceDigest");
}

QString ServiceCodes::expectedDigest(ServiceMenu menu) const
{
    // Trimmed and lowercased so that a stored digest written in uppercase, or with surrounding
    // spaces, still equals digest()'s lowercase output.
    const QString stored =
        m_store.readString(section(), digestName(menu), defaultDigest(menu)).trimmed().toLower();
    // A damaged entry must not open the menu to anybody: it falls back to the
    // factory digest rather than to an empty one.
    if (stored.size() != 64)
        return defaultDigest(menu);
    return stored;
}

bool ServiceCodes::matches(ServiceMenu menu, const QString &code) const
{
    // An empty code never unlocks, whatever digest is stored.
    if (code.isEmpty())
        return false;
    return digest(code) == expectedDigest(menu);
}

bool ServiceCodes::storedCodeMatches(ServiceMenu menu) const
{
    const PreferenceValues stored = PreferenceValues::load(m_store);
    // The remembered code is picked per menu: advMP for Advanced, svcMP for Service.
    return matches(menu, menu == ServiceMenu::Advanced ? stored.advMP : stored.svcMP);
}

ServiceMenuUnlocker::ServiceMenuUnlocker(const ServiceCodes &codes, Prompter &prompter)
    : m_codes(codes), m_prompter(prompter)
{
}

QString ServiceMenuUnlocker::wrongPasswordText()
{
    return QStringLiteral(
        "The password is not correct. Please try again. The password is case sensitive.");
}

bool ServiceMenuUnlocker::isAdded(ServiceMenu menu) const
{
    return menu == ServiceMenu::Advanced ? m_advancedAdded : m_serviceAdded;
}

bool ServiceMenuUnlocker::unlock(ServiceMenu menu, bool silent, const PasswordAsker &askPassword)
{
    // A menu already added gives false without any prompt, so the caller never adds it a second
    // time.
    if (isAdded(menu))
        return false;
    bool open = m_codes.storedCodeMatches(menu);
    if (!open) {
        // At start-up (silent), or with no asker, only the remembered code can open the menu.
        if (silent || !askPassword)
            return false;
        const std::optional<QString> entered = askPassword();
        // Cancel ends quietly, with no message.
        if (!entered)
            return false;
        if (!m_codes.matches(menu, *entered)) {
            // A wrong password only warns and leaves the menu locked; the user may try again
            // through the menu's key.
            m_prompter.showMessage(wrongPasswordText(), Prompter::Icon::Warning);
            return false;
        }
        open = true;
    }
    (menu == ServiceMenu::Advanced ? m_advancedAdded : m_serviceAdded) = true;
    return true;
}

} // namespace helixor
