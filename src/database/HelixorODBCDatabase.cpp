/*
 * Owns one named Qt SQL connection per object, to an SQLite file or an ODBC data source, and runs
 * statements through a prepared, positionally bound path. The open methods drop any earlier
 * connection and open through openConnection. They detect the dialect from the DBMS name, create
 * base tables when the database is new, apply back-end settings and optionally run the schema
 * upgrader, telling it whether this open created the database. select, exec, selectInt and
 * insertReturningId share one error path that fills m_lastError and checks for a lost connection,
 * which reportLastError reads. toDb and dateFromDb convert dates for each back end.
 */
#include "database/HelixorODBCDatabase.h"

#include "core/Prompter.h"
#include "database/BaseSchema.h"
#include "database/FirstRunCopy.h"
#include "database/SchemaUpgrader.h"
#include "settings/SettingsStore.h"
#include "settings/SettingsValues.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <sql.h>
#include <sqlext.h>

namespace helixor
{

namespace
{
// Each object takes the next counter value, so objects alive at the same time get distinct Qt
// connection names.
QAtomicInt g_connectionCounter; // only makes connection names unique

QString odbcDbmsName(const QSqlDatabase &db)
{
    // Only a driver handle holding an ODBC connection handle is used; for any other driver the
    // name stays empty.
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || handle.metaType() != QMetaType::fromType<SQLHANDLE>())
        return {};
    SQLHANDLE hdbc = *static_cast<const SQLHANDLE *>(handle.constData());
    if (!hdbc)
        return {};
    // One byte is held back so the name stays terminated; length is clamped because ODBC reports
    // the full name length even when the buffer truncated it.
    SQLCHAR name[2048] = {};
    SQLSMALLINT length = 0;
    const SQLRETURN rc = SQLGetInfo(hdbc, SQL_DBMS_NAME, name, sizeof(name) - 1, &length);
    if (!SQL_SUCCEEDED(rc))
        return {};
    return QString::fromUtf8(reinterpret_cast<const char *>(name),
                             qBound<int>(0, length, sizeof(name) - 1));
}

void setOdbcQueryTimeout(const QSqlDatabase &db, int seconds)
{
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || handle.metaType() != QMetaType::fromType<SQLHANDLE>())
        return;
    // The integer seconds travel in the pointer argument, as ODBC takes integer attributes; the
    // return code is not checked.
    SQLHANDLE hdbc = *static_cast<const SQLHANDLE *>(handle.constData());
    // A connection-level query time-out applies to every statement the driver
    // allocates afterwards; drivers that refuse it keep their own default.
    SQLSetConnectAttr(hdbc, SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(SQLULEN(seconds)),
                      0);
}
} // namespace

// Maps an index to the Name stored in the Settings table; an unknown index yields an empty Name.
QString CHelixorODBCDatabase::settingName(int index)
{
    switch (index) {
    case DeleteButtonPassword:
        return QStringLiteral("DeleteButtonPassword");
    case BlankCalibrationRecordID:
        return QStringLiteral("BlankCalibrationRecordID");
    case BlankHydroRecordID:
        return QStringLiteral("BlankHydroRecordID");
    }
    return {};
}

// Nothing is opened here; one of the Open methods must succeed before any statement runs.
CHelixorODBCDatabase::CHelixorODBCDatabase(SettingsStore &settings, Prompter &prompter)
    : m_settings(settings), m_prompter(prompter),
      m_connectionName(
          QStringLiteral("helixor-db-%1").arg(g_connectionCounter.fetchAndAddRelaxed(1)))
{
}

CHelixorODBCDatabase::~CHelixorODBCDatabase()
{
    Close();
}

QSqlDatabase CHelixorODBCDatabase::connection() const
{
    // open=false hands back the registered connection without reopening it, so a closed connection
    // stays closed.
    return QSqlDatabase::database(m_connectionName, false);
}

bool CHelixorODBCDatabase::isOpen() const
{
    // contains is checked first because an unregistered name would give an invalid connection.
    return QSqlDatabase::contains(m_connectionName) && connection().isOpen();
}

void CHelixorODBCDatabase::Close()
{
    if (!QSqlDatabase::contains(m_connectionName))
        return;
    {
        // The copy lives in its own block so it is destroyed before removeDatabase, which Qt
        // reports as still in use otherwise.
        QSqlDatabase db = connection();
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
}

bool CHelixorODBCDatabase::openConnection(const QString &driver, const QString &databaseName)
{
    // Reopening on the same object drops the old connection first and resets the lost flag, the
    // creation flag and the error so they describe only this open.
    Close();
    m_connectionLost = false;
    m_createdByThisOpen = false;
    m_lastError.clear();
    QSqlDatabase db = QSqlDatabase::addDatabase(driver, m_connectionName);
    // An invalid database means Qt has no plugin for the driver; the registered name is removed
    // again.
    if (!db.isValid()) {
        m_lastError = QStringLiteral("The %1 database driver is not installed.").arg(driver);
        QSqlDatabase::removeDatabase(m_connectionName);
        return false;
    }
    db.setDatabaseName(databaseName);
    // From the very first statement: another program's lock is waited out
    // for a few seconds, not for the length of a long query.
    if (driver == QLatin1String("QSQLITE"))
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs));
    if (!db.open()) {
        m_lastError = db.lastError().text();
        // The local handle is cleared before removeDatabase so the connection is not still in use
        // when removed.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
        return false;
    }
    return true;
}

bool CHelixorODBCDatabase::afterOpen(bool upgrade)
{
    DetectDialect();
    // The busy check applies to SQLite only. If the file's schema cannot be read within the busy
    // timeout, the connection is closed with a message.
    if (m_dialect == SqlDialect::SQLite && isBusy()) {
        m_prompter.showMessage(
            QStringLiteral("The shop database '%1' is busy: another program is holding it "
                           "locked. Please try again when it is done. Database functions will "
                           "not be available.")
                .arg(connection().databaseName()),
            Prompter::Icon::Error);
        Close();
        return false;
    }
    if (m_dialect == SqlDialect::SQLite) {
        // Foreign keys stay off as in the shop's other back ends (references are
        // plain integers); WAL keeps a reader from blocking a writer.
        exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
        // Years of inspections make indexes of tens of megabytes: a cache
        // that holds them keeps look-ups and inserts off the disk.
        exec(QStringLiteral("PRAGMA cache_size=-65536"));
        exec(QStringLiteral("PRAGMA busy_timeout=%1").arg(kBusyTimeoutMs));
    }
    // A failed upgrade closes the connection, so the caller is left with no open database.
    if (upgrade && !UpgradeSchema()) {
        Close();
        return false;
    }
    return true;
}

bool CHelixorODBCDatabase::isBusy()
{
    // Reading the schema needs the shared lock every later statement needs.
    QSqlQuery q(connection());
    // Success means the shared lock was obtained. A failure counts as busy only for the native
    // codes listed or a message mentioning "locked"; other errors let the open continue.
    if (q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")))
        return false;
    const QString code = q.lastError().nativeErrorCode();
    return code == QLatin1String("5") || code == QLatin1String("6") ||
           q.lastError().databaseText().contains(QLatin1String("locked"));
}

bool CHelixorODBCDatabase::OpenDefaultDatabase(const QString &dataFolder,
                                               const QString &programFolder)
{
    // prepare also writes the data directory setting; its flags are read afterwards to decide on
    // base tables and the upgrader's new-database flag.
    FirstRunCopy copy(m_settings, m_prompter);
    const QString file = copy.prepare(dataFolder, programFolder);
    if (file.isEmpty())
        return false;
    if (!openConnection(QStringLiteral("QSQLITE"), file)) {
        m_prompter.showMessage(QStringLiteral("Could not open database '") + file +
                                   QStringLiteral("'. Database functions will not be available."),
                               Prompter::Icon::Error);
        return false;
    }
    // Detected before BaseSchema::create so that toDb, which every bind passes through, already
    // uses the SQLite date form.
    DetectDialect();
    if (copy.createdEmpty() && !BaseSchema::create(*this)) {
        m_prompter.showMessage(QStringLiteral("Could not create database '") + file +
                                   QStringLiteral("': ") + m_lastError,
                               Prompter::Icon::Error);
        Close();
        // The half-built file is deleted so the next start takes the first-run path again instead
        // of opening it as it is.
        QFile::remove(file);
        return false;
    }
    // A copied blank database counts as created by this open too, so the upgrader treats it as
    // new.
    m_createdByThisOpen = copy.isNewDatabase();
    return afterOpen();
}

bool CHelixorODBCDatabase::OpenFile(const QString &path, bool createIfMissing, bool upgrade)
{
    // Checked before opening, because opening a missing SQLite file creates it.
    const bool existed = QFileInfo::exists(path);
    if (!existed && !createIfMissing) {
        m_lastError = QStringLiteral("Database file '%1' does not exist.").arg(path);
        m_prompter.showMessage(m_lastError, Prompter::Icon::Error);
        return false;
    }
    if (!openConnection(QStringLiteral("QSQLITE"), path)) {
        m_prompter.showMessage(QStringLiteral("Could not open database '") + path +
                                   QStringLiteral("'. Database functions will not be available."),
                               Prompter::Icon::Error);
        return false;
    }
    DetectDialect();
    if (!existed && !BaseSchema::create(*this)) {
        m_prompter.showMessage(QStringLiteral("Could not create database '") + path +
                                   QStringLiteral("': ") + m_lastError,
                               Prompter::Icon::Error);
        Close();
        QFile::remove(path);
        return false;
    }
    // Only a file created by this call is new for the upgrader.
    m_createdByThisOpen = !existed;
    return afterOpen(upgrade);
}

QString CHelixorODBCDatabase::maskedConnectString(const QString &dsn)
{
    QString shown = dsn;
    // Example: "DSN=Shop;PWD={a;b}" becomes "DSN=Shop;PWD=*****". A braced value may contain ';',
    // an unbraced one ends at the next ';', and the key matches in any case.
    shown.replace(QRegularExpression(QStringLiteral("((?:PWD|PASSWORD)\\s*=)(\\{[^}]*\\}|[^;]*)"),
                                     QRegularExpression::CaseInsensitiveOption),
                  QStringLiteral("\\1*****"));
    return shown;
}

bool CHelixorODBCDatabase::OpenDataSource(const QString &connectText, bool upgrade)
{
    // Messages never show a password that the connect string carries.
    const QString dsn = maskedConnectString(connectText);
    // The driver gets the unmasked text; only the messages use the masked copy.
    if (!openConnection(QStringLiteral("QODBC"), connectText)) {
        // The generic message covers a failure for which the driver gave no error text.
        if (m_lastError.isEmpty())
            m_prompter.showMessage(
                QStringLiteral("Could not open database DSN: '") + dsn +
                    QStringLiteral("'. Database functions will not be available."),
                Prompter::Icon::Error);
        else
            m_prompter.showMessage(QStringLiteral("Data source: '") + dsn + QStringLiteral("'. ") +
                                       m_lastError,
                                   Prompter::Icon::Error);
        return false;
    }
    // QueryTimeoutSeconds is set in seconds on the ODBC connection and, on PostgreSQL, also times
    // 1000 as statement_timeout in milliseconds.
    setOdbcQueryTimeout(connection(), QueryTimeoutSeconds);
    DetectDialect();
    if (m_dialect == SqlDialect::PostgreSQL)
        exec(QStringLiteral("SET statement_timeout = %1").arg(QueryTimeoutSeconds * 1000));
    // A new, empty server database gets the base tables, as the embedded file
    // does on its first run; a database with tables of its own is left alone.
    if (isEmptyDatabase()) {
        // A failed creation closes the connection; nothing on the server is removed.
        if (!BaseSchema::create(*this)) {
            m_prompter.showMessage(QStringLiteral("Data source: '") + dsn + QStringLiteral("'. ") +
                                       m_lastError,
                                   Prompter::Icon::Error);
            Close();
            return false;
        }
        m_createdByThisOpen = true;
    }
    if (upgrade && !UpgradeSchema()) {
        Close();
        return false;
    }
    return true;
}

bool CHelixorODBCDatabase::isEmptyDatabase()
{
    // For SQLite any user table at all makes the database non-empty.
    if (m_dialect == SqlDialect::SQLite)
        return connection().tables().isEmpty();
    if (m_dialect != SqlDialect::PostgreSQL)
        return false; // the shops' own servers are set up by their administrators
    // Only the schema this connection works in counts, not the whole server.
    qint64 tables = -1;
    // A failed count gives false, so a database whose information_schema cannot be read is treated
    // as not empty and left alone.
    return selectInt(QStringLiteral("SELECT COUNT(*) FROM information_schema.tables WHERE "
                                    "table_schema = current_schema()"),
                     {}, tables) &&
           tables == 0;
}

bool CHelixorODBCDatabase::OpenFromSettings(const QString &dataFolder)
{
    const DatabaseSettings settings = DatabaseSettings::load(m_settings);
    // Type 0 opens the file in the data folder and 1 the stored data source; any other value is
    // reported and nothing is opened.
    if (settings.connectionType == 0)
        return OpenDefaultDatabase(dataFolder);
    if (settings.connectionType == 1)
        return OpenDataSource(settings.dsn);
    m_prompter.showMessage(QStringLiteral("Unknown database connection type."),
                           Prompter::Icon::Error);
    return false;
}

bool CHelixorODBCDatabase::DetectDialect()
{
    QSqlDatabase db = connection();
    if (!db.isOpen())
        return false;
    // The SQLite driver has no ODBC handle, so its name is set directly; every other driver is
    // asked through ODBC.
    if (db.driverName() == QLatin1String("QSQLITE"))
        m_dbmsName = QStringLiteral("SQLite");
    else
        m_dbmsName = odbcDbmsName(db);
    // m_dialect is reset to Access before dialectFromDbmsName runs; the callers here ignore the
    // returned flag.
    m_dialect = SqlDialect::Access;
    return dialectFromDbmsName(m_dbmsName, m_dialect);
}

bool CHelixorODBCDatabase::UpgradeSchema()
{
    // m_createdByThisOpen tells the upgrader whether this open created the database or copied it
    // from the blank file.
    SchemaUpgrader upgrader(*this, m_createdByThisOpen);
    return upgrader.run();
}

bool CHelixorODBCDatabase::SetSchemaVersion(int version)
{
    // Updates every row of Version, while ReadSchemaVersion reads only the row with ID 1.
    return exec(QStringLiteral("UPDATE Version Set Version = %1").arg(version));
}

bool CHelixorODBCDatabase::ReadSchemaVersion(int &version)
{
    QSqlQuery q(connection());
    if (!select(q, QStringLiteral("SELECT ID, Version FROM Version WHERE ID = 1")) || !q.next())
        return false;
    bool ok = false;
    const qint64 v = q.value(1).toLongLong(&ok);
    // The value is read as 64-bit and rejected outside int range rather than truncated;
    // non-numeric text fails too.
    if (!ok || v < INT_MIN || v > INT_MAX)
        return false;
    version = int(v);
    return true;
}

bool CHelixorODBCDatabase::ReadSettingInt(int index, int &value)
{
    QSqlQuery q(connection());
    if (!select(q, QStringLiteral("SELECT ID, Name, Val FROM Settings WHERE Name = ?"),
                {settingName(index)}) ||
        !q.next())
        return false;
    bool ok = false;
    // A found row with non-numeric Val yields 0 and still returns true; only a missing row or a
    // failed query returns false.
    const int v = q.value(2).toString().trimmed().toInt(&ok);
    value = ok ? v : 0;
    return true;
}

bool CHelixorODBCDatabase::WriteSetting(int index, const QString &text)
{
    return exec(QStringLiteral("INSERT INTO Settings (Name, Val) VALUES (?, ?)"),
                {settingName(index), text});
}

bool CHelixorODBCDatabase::setError(const QSqlQuery &query)
{
    // Every failed prepare or exec passes through here, so m_lastError is never empty after a
    // failure and the loss check always runs.
    const QSqlError e = query.lastError();
    m_lastError = e.text().trimmed();
    if (m_lastError.isEmpty())
        m_lastError = QStringLiteral("Unknown database error.");
    checkConnectionLoss();
    return false;
}

void CHelixorODBCDatabase::checkConnectionLoss()
{
    // The flag is recomputed on each failure, so a later failure on a live connection clears an
    // earlier loss.
    m_connectionLost = false;
    QSqlDatabase db = connection();
    if (!db.isOpen()) {
        m_connectionLost = true;
        return;
    }
    // A file connection that is still open is never marked lost.
    if (m_dialect == SqlDialect::SQLite)
        return;
    // A failed statement inside a transaction poisons it on PostgreSQL; the
    // probe says nothing then, so only a probe outside one is asked.
    QSqlQuery probe(db);
    probe.setForwardOnly(true);
    const bool answered = probe.exec(QStringLiteral("SELECT 1"));
    if (!answered) {
        const QString text = probe.lastError().text();
        // Example: a probe failing with "current transaction is aborted" leaves the flag false,
        // since the server did answer.
        m_connectionLost = !text.contains(QLatin1String("aborted"), Qt::CaseInsensitive);
    }
}

bool CHelixorODBCDatabase::select(QSqlQuery &q, const QString &sql, const QVariantList &binds)
{
    // Cleared first so a successful call leaves no stale error behind.
    m_lastError.clear();
    if (!isOpen()) {
        m_lastError = QStringLiteral("The database connection does not exist.");
        return false;
    }
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        return setError(q);
    // Binds are positional and each passes through toDb, so dates reach every back end in its own
    // form.
    for (int i = 0; i < binds.size(); ++i)
        q.bindValue(i, toDb(binds.at(i)));
    if (!q.exec())
        return setError(q);
    return true;
}

bool CHelixorODBCDatabase::exec(const QString &sql, const QVariantList &binds)
{
    QSqlQuery q(connection());
    // The query and any rows are discarded; only success or failure comes back.
    return select(q, sql, binds);
}

qint64 CHelixorODBCDatabase::insertReturningId(const QString &insertSql, const QVariantList &binds)
{
    QSqlQuery q(connection());
    switch (m_dialect) {
    case SqlDialect::PostgreSQL:
        // lastval() is stale or invalid on this driver: ask the INSERT itself.
        if (!select(q, insertSql + QStringLiteral(" RETURNING ID"), binds) || !q.next())
            return -1;
        return q.value(0).toLongLong();
    // last_insert_rowid is per connection, so it is asked on the same connection right after the
    // insert.
    case SqlDialect::SQLite: {
        if (!select(q, insertSql, binds))
            return -1;
        qint64 id = -1;
        return selectInt(QStringLiteral("SELECT last_insert_rowid()"), {}, id) ? id : -1;
    }
    case SqlDialect::Access:
    // Access and SQL Server share the @@IDENTITY query, which reports the connection's last
    // identity value.
    case SqlDialect::SqlServer: {
        if (!select(q, insertSql, binds))
            return -1;
        qint64 id = -1;
        return selectInt(QStringLiteral("SELECT @@IDENTITY AS 'Identity'"), {}, id) ? id : -1;
    }
    }
    // Reached only for a dialect value outside the listed enumerators.
    return -1;
}

bool CHelixorODBCDatabase::selectInt(const QString &sql, const QVariantList &binds, qint64 &value)
{
    QSqlQuery q(connection());
    if (!select(q, sql, binds))
        return false;
    // An empty result and a non-numeric first column give distinct messages; value is untouched on
    // either failure.
    if (!q.next()) {
        m_lastError = QStringLiteral("The query returned no row.");
        return false;
    }
    bool ok = false;
    const qint64 v = q.value(0).toLongLong(&ok);
    if (!ok) {
        m_lastError = QStringLiteral("The query did not return a number.");
        return false;
    }
    value = v;
    return true;
}

void CHelixorODBCDatabase::reportLastError(const QString &what)
{
    // The loss flag from the last failure picks the message; both end with m_lastError after the
    // caller's text.
    if (m_connectionLost)
        m_prompter.showMessage(
            what +
                QStringLiteral("\nThe connection to the database was lost. Nothing "
                               "was saved. Please check the database server and "
                               "restart Helixor.\n\n") +
                m_lastError,
            Prompter::Icon::Error);
    else
        m_prompter.showMessage(what + QStringLiteral("\n\n") + m_lastError, Prompter::Icon::Error);
}

bool CHelixorODBCDatabase::transaction()
{
    QSqlDatabase db = connection();
    // Failures record the error and check for a lost connection, as statements do.
    if (db.transaction())
        return true;
    m_lastError = db.lastError().text();
    checkConnectionLoss();
    return false;
}

bool CHelixorODBCDatabase::commit()
{
    QSqlDatabase db = connection();
    if (db.commit())
        return true;
    m_lastError = db.lastError().text();
    checkConnectionLoss();
    return false;
}

bool CHelixorODBCDatabase::rollback()
{
    QSqlDatabase db = connection();
    // A closed connection is not rolled back, and m_lastError is left unchanged either way.
    return db.isOpen() && db.rollback();
}

QVariant CHelixorODBCDatabase::toDb(const QVariant &value) const
{
    // A QDate alone is bound as the start of that day.
    if (value.typeId() == QMetaType::QDateTime || value.typeId() == QMetaType::QDate) {
        const QDateTime dt =
            value.typeId() == QMetaType::QDate ? value.toDate().startOfDay() : value.toDateTime();
        // An invalid date binds a typed NULL: text for SQLite, a timestamp for the ODBC drivers.
        if (!dt.isValid())
            return m_dialect == SqlDialect::SQLite ? QVariant(QMetaType::fromType<QString>())
                                                   : QVariant(QMetaType::fromType<QDateTime>());
        // SQLite keeps dates as sortable text; the ODBC drivers take timestamps.
        if (m_dialect == SqlDialect::SQLite)
            return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        return dt;
    }
    return value;
}

QDateTime CHelixorODBCDatabase::dateFromDb(const QVariant &value)
{
    // Native date and time values pass straight through; only text needs parsing.
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime();
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().startOfDay();
    const QString text = value.toString().trimmed();
    // The first format giving a valid time wins. A bare year-month-day reaches the fifth and
    // becomes midnight, and slashed text is read month first.
    for (const char *format :
         {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm:ss.zzz",
          "yyyy-MM-ddTHH:mm:ss.zzz", "yyyy-MM-dd", "MM/dd/yyyy"}) {
        const QDateTime dt = QDateTime::fromString(text, QLatin1String(format));
        if (dt.isValid())
            return dt;
    }
    // Text matching no format gives an invalid QDateTime, the same as NULL.
    return {};
}

} // namespace helixor
