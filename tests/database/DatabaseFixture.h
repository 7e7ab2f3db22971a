#pragma once

// Fresh databases for the tests: an SQLite file in a temporary folder, or a
// new database on the PostgreSQL server that scripts/with-postgres started
// (reached through unixODBC and psqlODBC).

#include "database/HelixorODBCDatabase.h"
#include "support/ScriptedPrompter.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <map>
#include <memory>

namespace helixor::test
{

inline QString pgConnectString()
{
    return qEnvironmentVariable("HELIXOR_TEST_PG_CONNECT");
}

#define HELIXOR_SKIP_WITHOUT_PG(pg)                                                                \
    do {                                                                                           \
        if ((pg) && helixor::test::pgConnectString().isEmpty())                                    \
            QSKIP("HELIXOR_TEST_PG_CONNECT is not set: run the tests through "                     \
                  "scripts/with-postgres (scripts/test does) to test on PostgreSQL");              \
    } while (0)

// Runs a statement on the server's maintenance connection (database
// creation cannot run inside the test database itself).
inline bool pgAdmin(const QString &sql, QString *error = nullptr)
{
    const QString name = QStringLiteral("helixor-test-admin");
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::contains(name) ? QSqlDatabase::database(name)
                                                       : QSqlDatabase::addDatabase("QODBC", name);
        if (!db.isOpen()) {
            db.setDatabaseName(pgConnectString());
            db.open();
        }
        QSqlQuery q(db);
        ok = q.exec(sql);
        if (!ok && error)
            *error = q.lastError().text();
    }
    return ok;
}

inline QString withDatabase(const QString &connect, const QString &database)
{
    QString s = connect;
    s.replace(QRegularExpression(QStringLiteral("DATABASE=[^;]*"),
                                 QRegularExpression::CaseInsensitiveOption),
              QStringLiteral("DATABASE=") + database);
    return s;
}

// One empty database; target() is what the connection opens.
class FreshDatabase
{
public:
    explicit FreshDatabase(bool postgres) : m_pg(postgres) {}

    bool create()
    {
        static int counter = 0;
        const QString name = QStringLiteral("hx_%1_%2_%3")
                                 .arg(QCoreApplication::applicationName().remove(u'_'))
                                 .arg(QCoreApplication::applicationPid())
                                 .arg(++counter)
                                 .toLower();
        if (!m_pg) {
            if (!m_dir.isValid())
                return false;
            m_target = m_dir.filePath(name + QStringLiteral(".db"));
            return true;
        }
        // A schema of its own is much quicker to make than a database.
        QString error;
        if (!pgAdmin(QStringLiteral("CREATE SCHEMA ") + name, &error)) {
            qWarning() << "CREATE SCHEMA failed:" << error;
            return false;
        }
        m_target = pgConnectString();
        if (!m_target.endsWith(u';'))
            m_target += u';';
        m_target += QStringLiteral("ConnSettings=SET search_path TO ") + name + u';';
        return true;
    }

    bool open(CHelixorODBCDatabase &db, bool upgrade = true) const
    {
        return m_pg ? db.OpenDataSource(m_target, upgrade) : db.OpenFile(m_target, true, upgrade);
    }

    bool postgres() const { return m_pg; }
    QString target() const { return m_target; }
    QString folder() const { return m_dir.path(); }

private:
    bool m_pg;
    QTemporaryDir m_dir;
    QString m_target;
};

// The backends a test executable runs on: both, or the one it was built
// for (HELIXOR_TEST_BACKEND_SQLITE / _POSTGRESQL), so that the two halves of a
// long test run side by side.
inline QList<bool> backends()
{
#if defined(HELIXOR_TEST_BACKEND_SQLITE)
    return {false};
#elif defined(HELIXOR_TEST_BACKEND_POSTGRESQL)
    return {true};
#else
    return {false, true};
#endif
}

inline void addBackendRows(const char *suffix = "")
{
    for (bool pg : backends())
        QTest::newRow(
            qPrintable(QLatin1String(pg ? "postgresql" : "sqlite") + QLatin1String(suffix)))
            << pg;
}

// One upgraded database per backend, made on first use and shared by the
// test functions of one executable.
class BackendDatabases
{
public:
    // The prompter is cleared of the notes the first upgrade leaves.
    BackendDatabases(SettingsStore &settings, ScriptedPrompter &prompter)
        : m_settings(settings), m_prompter(prompter)
    {
    }

    CHelixorODBCDatabase &get(bool pg)
    {
        if (!m_db[pg]) {
            m_fresh[pg] = std::make_unique<FreshDatabase>(pg);
            m_db[pg] = std::make_unique<CHelixorODBCDatabase>(m_settings, m_prompter);
            if (!m_fresh[pg]->create() || !m_fresh[pg]->open(*m_db[pg]))
                qFatal("the test database could not be made");
            m_prompter.clear();
        }
        return *m_db[pg];
    }

private:
    SettingsStore &m_settings;
    ScriptedPrompter &m_prompter;
    std::map<bool, std::unique_ptr<FreshDatabase>> m_fresh;
    std::map<bool, std::unique_ptr<CHelixorODBCDatabase>> m_db;
};

inline qint64 count(CHelixorODBCDatabase &db, const QString &sqlTail,
                    const QVariantList &values = {})
{
    qint64 n = -1;
    if (!db.selectInt(QStringLiteral("SELECT COUNT(*) FROM ") + sqlTail, values, n))
        return -1;
    return n;
}

} // namespace helixor::test
