#pragma once

#include "database/SqlDialect.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <functional>

namespace helixor
{

class Prompter;
class SettingsStore;

// The one connection to the shop database: the embedded SQLite file
// "helixor4.db" in the data folder (connection type 0) or an ODBC data source
// (type 1, the server several workstations share). It knows the SQL dialect,
// runs statements with bound values, reads the key of the last insert the way
// each dialect needs, and brings the schema up to the current version.
class CHelixorODBCDatabase
{
public:
    // Rows of the Settings table, addressed by index.
    enum SettingIndex {
        DeleteButtonPassword = 1,
        BlankCalibrationRecordID = 2,
        BlankHydroRecordID = 3
    };
    static QString settingName(int index);
    static constexpr int CurrentSchemaVersion = 24;
    static constexpr int QueryTimeoutSeconds = 240;
    // How long a statement on the embedded database waits for another
    // program's lock before it is reported as busy.
    static constexpr int kBusyTimeoutMs = 5000;
    static QString databaseFileName() { return QStringLiteral("helixor4.db"); }
    static QString blankDatabaseFileName() { return QStringLiteral("blankdb.db"); }

    CHelixorODBCDatabase(SettingsStore &settings, Prompter &prompter);
    ~CHelixorODBCDatabase();
    CHelixorODBCDatabase(const CHelixorODBCDatabase &) = delete;
    CHelixorODBCDatabase &operator=(const CHelixorODBCDatabase &) = delete;

    // Connection type 0: opens (creating on first run) dataFolder + "helixor4.db",
    // then detects the dialect and upgrades the schema. programFolder is where a
    // legacy database and the blank database are looked for (the program's own
    // folder when empty).
    bool OpenDefaultDatabase(const QString &dataFolder, const QString &programFolder = {});
    // Connection type 1: a data source name or a full ODBC connect string.
    // upgrade false only connects (tools and tests that prepare old schemas).
    bool OpenDataSource(const QString &dsn, bool upgrade = true);
    // The connect string with any password replaced by asterisks.
    static QString maskedConnectString(const QString &dsn);
    // An SQLite file at an explicit path (created with the base tables when
    // createIfMissing and absent), then dialect detection and upgrade.
    bool OpenFile(const QString &path, bool createIfMissing, bool upgrade = true);
    // Opens the database by the "Database" section of the settings store.
    bool OpenFromSettings(const QString &dataFolder);
    void Close();
    bool isOpen() const;

    bool DetectDialect();
    // A database this open has just created (base tables, or a copy of the
    // blank database) is brought to the current version without the notices
    // meant for a shop's upgraded data: it holds nothing they speak of.
    bool UpgradeSchema();
    bool SetSchemaVersion(int version);
    // The stored schema version; false when the Version row cannot be read.
    bool ReadSchemaVersion(int &version);
    bool ReadSettingInt(int index, int &value);
    bool WriteSetting(int index, const QString &text);

    SqlDialect dialect() const { return m_dialect; }
    QString dbmsName() const { return m_dbmsName; }
    QSqlDatabase connection() const;

    // Program-wide values filled by the upgrade and its checks.
    int currentShopId() const { return m_currentShopId; }
    void setCurrentShopId(int id) { m_currentShopId = id; }
    int blankCalibrationRecordId() const { return m_blankCalibrationRecordId; }
    int blankHydroRecordId() const { return m_blankHydroRecordId; }
    void setBlankHydroRecordId(int id) { m_blankHydroRecordId = id; }
    void setBlankCalibrationRecordId(int id) { m_blankCalibrationRecordId = id; }

    // Statement execution. Values are always bound, never pasted into the text.
    // On failure lastError() holds the driver's text and false/-1 is returned.
    bool exec(const QString &sql, const QVariantList &binds = {});
    // Runs an INSERT and returns the new row's ID (-1 on failure).
    qint64 insertReturningId(const QString &insertSql, const QVariantList &binds = {});
    // First column of the first row as an integer; false when there is none.
    bool selectInt(const QString &sql, const QVariantList &binds, qint64 &value);
    // Prepares a forward-only query and binds the values; false on failure.
    bool select(QSqlQuery &query, const QString &sql, const QVariantList &binds = {});
    QString lastError() const { return m_lastError; }
    // True when the last failure came from a connection that no longer answers.
    bool lastErrorWasConnectionLoss() const { return m_connectionLost; }
    // Shows the last error to the user, in words a shop understands.
    void reportLastError(const QString &what);

    bool transaction();
    bool commit();
    bool rollback();

    // Value conversion between the program and the driver (dates differ).
    QVariant toDb(const QVariant &value) const;
    static QDateTime dateFromDb(const QVariant &value);

    Prompter &prompter() { return m_prompter; }
    SettingsStore &settings() { return m_settings; }

    // Called after every statement of an upgrade step (tests drop the
    // connection in the middle of a step with it).
    using StatementHook = std::function<void(int step, int statement)>;
    void setUpgradeStatementHook(StatementHook hook) { m_hook = std::move(hook); }
    const StatementHook &upgradeStatementHook() const { return m_hook; }

private:
    bool openConnection(const QString &driver, const QString &databaseName);
    bool afterOpen(bool upgrade = true);
    // True when another program holds the embedded database locked.
    bool isBusy();
    bool isEmptyDatabase();
    bool setError(const QSqlQuery &query);
    void checkConnectionLoss();

    SettingsStore &m_settings;
    Prompter &m_prompter;
    QString m_connectionName;
    SqlDialect m_dialect = SqlDialect::Access;
    QString m_dbmsName;
    QString m_lastError;
    bool m_connectionLost = false;
    bool m_createdByThisOpen = false;
    int m_currentShopId = 0;
    int m_blankCalibrationRecordId = 0;
    int m_blankHydroRecordId = 0;
    StatementHook m_hook;
};

} // namespace helixor
