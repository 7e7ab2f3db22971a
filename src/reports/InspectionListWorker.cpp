/*
 * Reads the inspection list on its own thread through cloned database connections. open() starts a
 * list and returns its number; the worker thread reads the first batch, reports it, then counts
 * the total. fetch() reads each further batch and close() drops the cursor. The atomic m_list
 * holds the current list's number, so work queued for an older list does nothing. startJob() reads
 * the same query on a second connection into a CSV or XLSX file or into returned rows, reporting
 * progress and stopping when cancelled. State and connections are touched only by lambdas queued
 * on m_context.
 */
#include "reports/InspectionListWorker.h"

#include "database/HelixorODBCDatabase.h"
#include "reports/ReportExport.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <memory>

namespace helixor
{

namespace
{
// Keeps what the export writers tell the user until the job is over; the
// window's thread shows it.
class CollectingPrompter final : public Prompter
{
public:
    // Messages are kept for the outcome; every question gets the negative answer (No or Cancel),
    // since no one can be asked on the worker thread.
    void showMessage(const QString &text, Icon icon) override { messages.append({text, icon}); }
    bool askYesNo(const QString &, Icon) override { return false; }
    bool askOkCancel(const QString &, Icon) override { return false; }
    Answer askYesNoCancel(const QString &, Icon) override { return Answer::Cancel; }

    QList<QPair<QString, Icon>> messages;
};

// Converts each bound value with the shop database's toDb; it runs in open() and startJob() on the
// caller's thread, before the values are queued.
QVariantList forConnection(const CHelixorODBCDatabase &db, const QVariantList &values)
{
    QVariantList out;
    out.reserve(values.size());
    for (const QVariant &v : values)
        out << db.toDb(v);
    return out;
}

// Numbers the workers so each gets its own pair of connection names, such as
// "helixor-list-worker-0" and "helixor-list-worker-0-export".
std::atomic<int> g_workerCount{0};
} // namespace

struct InspectionListWorker::State {
    QString connectionName;
    QString exportConnectionName;
    std::unique_ptr<InspectionListCursor> cursor;
    quint64 list = 0;
    QString error;

    // Looked up without opening; openConnection does the opening.
    QSqlDatabase connection() const { return QSqlDatabase::database(connectionName, false); }
    QSqlDatabase exportConnection() const
    {
        return QSqlDatabase::database(exportConnectionName, false);
    }
};

InspectionListWorker::InspectionListWorker(CHelixorODBCDatabase &db, QObject *parent)
    : QObject(parent), m_sourceConnection(db.connection().connectionName()),
      m_dialect(db.dialect()), m_context(new QObject), m_state(new State)
{
    // The row, row-vector and outcome types travel in queued signals, which need them registered.
    qRegisterMetaType<helixor::InspectionListRow>();
    qRegisterMetaType<QVector<helixor::InspectionListRow>>();
    qRegisterMetaType<helixor::InspectionListJobOutcome>();
    m_toDb = [&db](const QVariantList &values) { return forConnection(db, values); };
    m_state->connectionName =
        QStringLiteral("helixor-list-worker-%1").arg(g_workerCount.fetch_add(1));
    m_state->exportConnectionName = m_state->connectionName + QStringLiteral("-export");
    m_thread.setObjectName(QStringLiteral("inspection list"));
    // Only m_context moves; the worker object stays on the caller's thread, and the queued lambdas
    // run on m_context's thread.
    m_context->moveToThread(&m_thread);
    m_thread.start();
}

InspectionListWorker::~InspectionListWorker()
{
    // Clearing the list number and setting the cancel flag first makes pending list work skip and
    // a running job stop at its next progress report.
    m_list.store(0);
    m_cancelJob.store(true);
    State *state = m_state;
    // The cleanup runs on the worker thread and blocks until done, since a Qt database connection
    // is to be used and closed on the thread that uses it; the thread is stopped only afterwards.
    QMetaObject::invokeMethod(
        m_context,
        [state] {
            state->cursor.reset();
            for (const QString &name : {state->connectionName, state->exportConnectionName}) {
                if (QSqlDatabase::contains(name)) {
                    QSqlDatabase::database(name, false).close();
                    QSqlDatabase::removeDatabase(name);
                }
            }
        },
        Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
    delete m_context;
    delete m_state;
}

void InspectionListWorker::waitForIdle()
{
    // Queued calls run in order, so this returns once everything queued before it has run. Calling
    // it on the worker thread itself would deadlock.
    QMetaObject::invokeMethod(
        m_context, [] {}, Qt::BlockingQueuedConnection);
}

bool InspectionListWorker::openConnection(const QString &name, const QString &sourceConnection,
                                          SqlDialect dialect, QString &error, int fetchRows)
{
    // An open connection of this name is reused as it is, so the PostgreSQL and SQLite settings
    // below are applied only when the connection is opened here.
    if (QSqlDatabase::contains(name) && QSqlDatabase::database(name, false).isOpen())
        return true;
    QSqlDatabase db = QSqlDatabase::contains(name)
                          ? QSqlDatabase::database(name, false)
                          : QSqlDatabase::cloneDatabase(sourceConnection, name);
    if (dialect == SqlDialect::PostgreSQL &&
        !db.databaseName().contains(QLatin1String("UseDeclareFetch"), Qt::CaseInsensitive)) {
        // psqlODBC reads a whole result before handing over its first row
        // unless told to use a server-side cursor: a list of a million
        // inspections would arrive all at once.
        QString connect = db.databaseName();
        // Example: a data source name "shopdb" with fetchRows 500 becomes
        // "DSN=shopdb;UseDeclareFetch=1;Fetch=500;". A string already holding "=" is kept as a
        // connection string, and a fetchRows below 1 becomes 1.
        if (!connect.contains(u'='))
            connect = QStringLiteral("DSN=") + connect;
        if (!connect.endsWith(u';'))
            connect += u';';
        db.setDatabaseName(connect +
                           QStringLiteral("UseDeclareFetch=1;Fetch=%1;").arg(qMax(fetchRows, 1)));
    }
    if (!db.open()) {
        error = db.lastError().text();
        return false;
    }
    if (dialect == SqlDialect::SQLite) {
        // A copy of a connection takes its options but not the settings made
        // on it once open: the page cache of the shop's own connection, without
        // which a year's inspections are read from the file several times over.
        QSqlQuery pragma(db);
        // A negative cache_size is a size in kibibytes, so this asks for 64 MiB; the statement's
        // result is not checked.
        pragma.exec(QStringLiteral("PRAGMA cache_size=-65536"));
    }
    return true;
}

quint64 InspectionListWorker::open(const InspectionListQuery &query, const QList<int> &columns,
                                   bool provincePostal, const QLocale &dateLocale)
{
    // The counter is shared by all workers and starts lists at 1, so 0 in m_list means no list.
    static std::atomic<quint64> counter{0};
    const quint64 list = ++counter;
    // Stored before queuing, so any earlier open or fetch still waiting sees a different number
    // and returns.
    m_list.store(list);
    InspectionListQuery q = query;
    // Values are converted here, on the caller's thread, since m_toDb reaches the shop's own
    // database object.
    q.values = m_toDb(query.values);
    State *state = m_state;
    QMetaObject::invokeMethod(
        m_context,
        [this, state, list, q, columns, provincePostal, dateLocale] {
            if (m_list.load() != list)
                return;
            // The previous list's cursor is dropped before the new one opens.
            state->cursor.reset();
            state->list = list;
            QString error;
            if (!openConnection(state->connectionName, m_sourceConnection, m_dialect, error)) {
                emit listOpened(list, {}, true, error);
                return;
            }
            auto cursor = std::make_unique<InspectionListCursor>(state->connection(), columns,
                                                                 provincePostal, dateLocale);
            if (!cursor->open(q)) {
                emit listOpened(list, {}, true, cursor->error());
                return;
            }
            QVector<InspectionListRow> rows;
            rows.reserve(BatchSize);
            InspectionListRow row;
            while (rows.size() < BatchSize && cursor->nextRow(row))
                rows.append(std::move(row));
            // Fewer rows than BatchSize means the end was reached. When exactly BatchSize rows
            // remain, the list stays open and the next fetch returns no rows with atEnd set.
            const bool atEnd = rows.size() < BatchSize;
            const QString readError = atEnd ? cursor->error() : QString();
            // Only a list with more rows to come keeps its cursor.
            if (!atEnd)
                state->cursor = std::move(cursor);
            emit listOpened(list, rows, atEnd, readError);
            // When the whole list fit in the first batch no count is run, as the caller already
            // has every row; a newer open also skips the count.
            if (atEnd || m_list.load() != list)
                return;
            // The first screen is up; the total follows.
            qint64 total = 0;
            QString countError;
            // A failed count is reported as -1 with its error text.
            if (!InspectionListCursor::count(state->connection(), q, total, &countError))
                total = -1;
            if (m_list.load() == list)
                emit listCounted(list, total, countError);
        },
        Qt::QueuedConnection);
    return list;
}

void InspectionListWorker::fetch(quint64 list)
{
    State *state = m_state;
    QMetaObject::invokeMethod(
        m_context,
        [this, state, list] {
            // Ignored unless this is still the current list, the worker still holds it and its
            // cursor is open.
            if (m_list.load() != list || state->list != list || !state->cursor)
                return;
            QVector<InspectionListRow> rows;
            rows.reserve(BatchSize);
            InspectionListRow row;
            while (rows.size() < BatchSize && state->cursor->nextRow(row))
                rows.append(std::move(row));
            const bool atEnd = rows.size() < BatchSize;
            const QString error = atEnd ? state->cursor->error() : QString();
            // The cursor is released at the end, so later fetches for this list do nothing.
            if (atEnd)
                state->cursor.reset();
            emit rowsFetched(list, rows, atEnd, error);
        },
        Qt::QueuedConnection);
}

void InspectionListWorker::close()
{
    // Pending opens and fetches for the old list turn into no-ops; the cursor is then released on
    // the worker thread.
    m_list.store(0);
    State *state = m_state;
    QMetaObject::invokeMethod(
        m_context, [state] { state->cursor.reset(); }, Qt::QueuedConnection);
}

void InspectionListWorker::runOnWorkerThread(std::function<void()> f)
{
    QMetaObject::invokeMethod(m_context, std::move(f), Qt::QueuedConnection);
}

quint64 InspectionListWorker::startJob(JobKind kind, const QString &path,
                                       const InspectionListQuery &query, const QList<int> &columns,
                                       bool provincePostal, const QLocale &dateLocale)
{
    // m_job numbers the jobs; the cancel flag is cleared for the new one, and m_jobRunning stays
    // true until the job's lambda finishes.
    const quint64 job = ++m_job;
    m_cancelJob.store(false);
    m_jobRunning.store(true);
    InspectionListQuery q = query;
    q.values = m_toDb(query.values);
    State *state = m_state;
    QMetaObject::invokeMethod(
        m_context,
        [this, state, job, kind, path, q, columns, provincePostal, dateLocale] {
            InspectionListJobOutcome outcome;
            CollectingPrompter prompter;
            QString error;
            // The writers call this with a row count; it reports progress and returns false once
            // cancellation is asked for.
            auto progress = [this, job](qint64 rows) {
                emit jobProgress(job, rows);
                return !m_cancelJob.load();
            };
            // Jobs use a connection apart from the list's, so the list's open cursor on the first
            // connection is left where it is.
            if (!openConnection(state->exportConnectionName, m_sourceConnection, m_dialect, error,
                                ExportFetchRows)) {
                outcome.result = int(ReportExport::Result::Failed);
                outcome.messages.append({QStringLiteral("The inspection list could not be read "
                                                        "from the database.\n\n") +
                                             error,
                                         Prompter::Icon::Error});
            } else {
                InspectionListCursor cursor(state->exportConnection(), columns, provincePostal,
                                            dateLocale);
                if (!cursor.open(q)) {
                    outcome.result = int(ReportExport::Result::Failed);
                    outcome.messages.append({QStringLiteral("The inspection list could not be "
                                                            "read from the database.\n\n") +
                                                 cursor.error(),
                                             Prompter::Icon::Error});
                } else if (kind == JobKind::Csv) {
                    outcome.result = int(ReportExport::writeCsv(path, cursor, prompter, progress));
                } else if (kind == JobKind::Xlsx) {
                    outcome.result = int(ReportExport::writeXlsx(path, cursor, prompter, progress));
                } else {
                    outcome.headings = cursor.headings();
                    QStringList cells;
                    outcome.result = int(ReportExport::Result::Written);
                    // Rows are collected for the caller; every 500th row reports progress, and a
                    // cancel empties the rows.
                    while (cursor.next(cells)) {
                        outcome.rows.append(cells);
                        if (outcome.rows.size() % 500 == 0 && !progress(outcome.rows.size())) {
                            outcome.result = int(ReportExport::Result::Cancelled);
                            outcome.rows.clear();
                            break;
                        }
                    }
                    // A read error after the loop overrides Written or Cancelled and discards the
                    // rows.
                    if (!cursor.error().isEmpty()) {
                        outcome.result = int(ReportExport::Result::Failed);
                        outcome.rows.clear();
                        outcome.messages.append(
                            {QStringLiteral("The inspection list could not be read to the "
                                            "end.\n\n") +
                                 cursor.error(),
                             Prompter::Icon::Error});
                    }
                }
            }
            // The writers' own messages follow any read-failure message added above.
            outcome.messages += prompter.messages;
            // The flag is cleared before jobFinished is emitted, so a receiver sees no job
            // running.
            m_jobRunning.store(false);
            emit jobFinished(job, outcome);
        },
        Qt::QueuedConnection);
    return job;
}

} // namespace helixor
