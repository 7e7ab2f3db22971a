/*
 * Checks an entry against the administrator password stored in the database's Settings table, and
 * builds salted SHA-256 values for storing new passwords. allow reads the stored row, asks through
 * the callback and compares through matches. matches hashes both sides before sameBytes compares
 * them, so the comparison takes the same time whatever the entry is. hashed produces the
 * "sha256:salt:digest" form that matches recognises.
 */
#include "editors/AdminPassword.h"

#include "core/Prompter.h"
#include "database/HelixorODBCDatabase.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QSqlQuery>

namespace helixor
{

namespace
{
QByteArray digest(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

// Compares without stopping at the first difference: the time taken tells nothing.
bool sameBytes(const QByteArray &a, const QByteArray &b)
{
    // In matches both sides are 32-byte SHA-256 digests, unless a malformed stored hex value
    // decodes to another length, so this early return never depends on the entry.
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}
} // namespace

QString AdminPassword::incorrectMessage()
{
    return QStringLiteral(
        "Incorrect password. Please ask database administrator for the correct password.");
}

bool AdminPassword::matches(const QString &stored, const QString &entered)
{
    // Only exactly three colon-separated parts tagged "sha256" count as salted. Any other stored
    // value, including a plain password that contains colons, is compared as plain text.
    const QStringList parts = stored.split(u':');
    if (parts.size() == 3 && parts.at(0) == u"sha256") {
        const QByteArray expected = QByteArray::fromHex(parts.at(2).toLatin1());
        // The salt is hashed as its hex text, not as its decoded bytes, which is how hashed builds
        // it.
        return sameBytes(digest(parts.at(1).toUtf8() + entered.toUtf8()), expected);
    }
    // Digests of equal length, so that not even the length of the password shows in the time.
    return sameBytes(digest(stored.toUtf8()), digest(entered.toUtf8()));
}

QString AdminPassword::hashed(const QString &password)
{
    // The 16 random bytes from the system generator become 32 hex characters. That text is both
    // stored and prepended to the password before hashing.
    QByteArray salt(16, Qt::Uninitialized);
    for (char &c : salt)
        c = char(QRandomGenerator::system()->bounded(256));
    const QString saltText = QString::fromLatin1(salt.toHex());
    return QStringLiteral("sha256:") + saltText + u':' +
           QString::fromLatin1(digest(saltText.toUtf8() + password.toUtf8()).toHex());
}

bool AdminPassword::allow(CHelixorODBCDatabase *db,
                          const std::function<std::optional<QString>()> &ask, Prompter &prompter)
{
    // With no open database there is nothing to check against, so the operation goes ahead.
    if (!db || !db->isOpen())
        return true;
    QSqlQuery q(db->connection());
    if (!db->select(
            q, QStringLiteral("SELECT Val FROM Settings WHERE Name = ?"),
            {CHelixorODBCDatabase::settingName(CHelixorODBCDatabase::DeleteButtonPassword)}) ||
        !q.next())
        return true;
    const QString stored = q.value(0).toString();
    // The result set is released before the password dialog runs.
    q.finish();
    // Without an ask callback the entry counts as cancelled, so the operation is refused without a
    // message.
    const std::optional<QString> entered = ask ? ask() : std::nullopt;
    if (!entered)
        return false;
    if (matches(stored, *entered))
        return true;
    prompter.showMessage(incorrectMessage(), Prompter::Icon::Warning);
    return false;
}

} // namespace helixor
