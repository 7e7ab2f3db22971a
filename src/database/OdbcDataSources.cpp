/*
 * Asks the ODBC driver manager for its data sources and installed drivers, with each listing
 * opening and freeing its own environment handle, and offers two string helpers for connect
 * strings.
 */
#include "database/OdbcDataSources.h"

#include <QRegularExpression>

#include <sql.h>
#include <sqlext.h>

namespace helixor::OdbcDataSources
{

namespace
{
// One environment handle for the duration of a listing.
class Environment
{
public:
    Environment()
    {
        // The ODBC 3 version attribute has to be set on the environment before it is used. If
        // allocation fails, the handle stays null and the listings return empty or false.
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_env)))
            m_env = SQL_NULL_HENV;
        else
            SQLSetEnvAttr(m_env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3),
                          0);
    }
    ~Environment()
    {
        if (m_env != SQL_NULL_HENV)
            SQLFreeHandle(SQL_HANDLE_ENV, m_env);
    }
    Environment(const Environment &) = delete;
    Environment &operator=(const Environment &) = delete;
    SQLHENV handle() const { return m_env; }

private:
    SQLHENV m_env = SQL_NULL_HENV;
};

QString text(const SQLCHAR *buffer, SQLSMALLINT length, int capacity)
{
    // The driver manager reports the full length even when it truncated the text. Example: a
    // 1500-byte description in the 1024-byte buffer reports 1500, which is clamped to 1023; a
    // negative length gives 0.
    return QString::fromUtf8(reinterpret_cast<const char *>(buffer),
                             qBound(0, int(length), capacity - 1));
}
} // namespace

QList<DataSource> dataSources()
{
    QList<DataSource> out;
    Environment env;
    if (env.handle() == SQL_NULL_HENV)
        return out;
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    // The guard bounds the loop to 10000 entries.
    for (int guard = 0; guard < 10000; ++guard) {
        SQLCHAR name[SQL_MAX_DSN_LENGTH + 1] = {};
        SQLCHAR description[1024] = {};
        SQLSMALLINT nameLength = 0, descriptionLength = 0;
        const SQLRETURN rc =
            SQLDataSources(env.handle(), direction, name, sizeof(name), &nameLength, description,
                           sizeof(description), &descriptionLength);
        // Stops at the end of the list and also on any error, so a failure part-way returns the
        // entries read so far.
        if (!SQL_SUCCEEDED(rc))
            break;
        out.append({text(name, nameLength, sizeof(name)),
                    text(description, descriptionLength, sizeof(description))});
        direction = SQL_FETCH_NEXT;
    }
    return out;
}

bool installedDrivers(QList<QString> &drivers)
{
    drivers.clear();
    Environment env;
    if (env.handle() == SQL_NULL_HENV)
        return false;
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    for (int guard = 0; guard < 10000; ++guard) {
        SQLCHAR name[1024] = {};
        SQLCHAR attributes[4096] = {};
        SQLSMALLINT nameLength = 0, attributesLength = 0;
        const SQLRETURN rc = SQLDrivers(env.handle(), direction, name, sizeof(name), &nameLength,
                                        attributes, sizeof(attributes), &attributesLength);
        // Unlike dataSources, the end of the list (true) is told apart from an error (false),
        // which leaves a partial list in drivers.
        if (rc == SQL_NO_DATA)
            return true;
        if (!SQL_SUCCEEDED(rc))
            return false;
        drivers.append(text(name, nameLength, sizeof(name)));
        direction = SQL_FETCH_NEXT;
    }
    return true;
}

QString dsnFromConnectString(const QString &connectString)
{
    // Case-sensitive and takes the first match. Example: "DSN=Shop;UID=x" gives "Shop".
    const int start = connectString.indexOf(QLatin1String("DSN="));
    if (start < 0)
        return {};
    const int from = start + 4;
    const int end = connectString.indexOf(u';', from);
    if (end < 0)
        return {};
    return connectString.mid(from, end - from);
}

QString withoutPassword(const QString &connectString)
{
    static const QRegularExpression password(
        QStringLiteral("(^|;)\\s*(?:PWD|PASSWORD)\\s*=\\s*(?:\\{[^}]*\\}|[^;]*);?"),
        QRegularExpression::CaseInsensitiveOption);
    QString out = connectString;
    // The captured leading ';' is put back in place of the whole attribute. Example:
    // "DSN=Shop;PWD=abc;UID=x" becomes "DSN=Shop;UID=x", and "PWD={a;b};DSN=Shop" becomes
    // "DSN=Shop".
    out.replace(password, QStringLiteral("\\1"));
    return out;
}

} // namespace helixor::OdbcDataSources
