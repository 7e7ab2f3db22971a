#pragma once

#include "core/Prompter.h"
#include "database/SqlDialect.h"
#include "reports/InspectionListModel.h"
#include "reports/InspectionListQuery.h"

#include <QList>
#include <QLocale>
#include <QMetaType>
#include <QObject>
#include <QStringList>
#include <QThread>
#include <QVector>

#include <atomic>
#include <functional>

namespace helixor
{

class CHelixorODBCDatabase;

// What an export job left behind, handed back to the window's thread: the
// result, the messages its writer had for the user (shown there, in order),
// and for a print job every row of the list.
struct InspectionListJobOutcome {
    int result = 0; // ReportExport::Result
    QList<QPair<QString, Prompter::Icon>> messages;
    QStringList headings;
    QList<QStringList> rows;
};

// Reads inspection lists and writes their exports on a thread of its own,
// over a connection of its own to the same database, so that the window that
// shows the list never waits for the database. One list is current at a
// time: opening another drops the one before, and answers that belong to an
// older list are never delivered. Exports run one at a time and can be
// cancelled. Signals arrive on the owner's thread.
class InspectionListWorker : public QObject
{
    Q_OBJECT
public:
    enum class JobKind { Csv, Xlsx, Rows };
    static constexpr int BatchSize = 256;

    // The database must stay open while the worker lives.
    explicit InspectionListWorker(CHelixorODBCDatabase &db, QObject *parent = nullptr);
    ~InspectionListWorker() override;

    // Starts reading a list: the first batch of rows, then (when there are
    // more) the count. Returns the list's number.
    quint64 open(const InspectionListQuery &query, const QList<int> &columns,
                 bool provincePostal = false, const QLocale &dateLocale = QLocale());
    // Asks for the next batch of the current list.
    void fetch(quint64 list);
    // Drops the current list; nothing more of it is delivered.
    void close();
    quint64 currentList() const { return m_list.load(); }

    // Writes the whole list (read anew) to path (CSV, spreadsheet), or
    // collects its rows (Rows: the printout). Returns the job's number.
    quint64 startJob(JobKind kind, const QString &path, const InspectionListQuery &query,
                     const QList<int> &columns, bool provincePostal = false,
                     const QLocale &dateLocale = QLocale());
    void cancelJob() { m_cancelJob.store(true); }
    bool jobRunning() const { return m_jobRunning.load(); }

    // Rows a server hands over at a time to an export, which reads them all:
    // fewer round trips than the grid's batches.
    static constexpr int ExportFetchRows = 4096;

    // Opens the connection called name, a copy of sourceConnection set up for
    // reading long lists fetchRows at a time, on the calling thread; an open
    // one is kept. The list reads through one with BatchSize, the exports
    // through another with ExportFetchRows; the benchmarks through the same.
    static bool openConnection(const QString &name, const QString &sourceConnection,
                               SqlDialect dialect, QString &error, int fetchRows = BatchSize);

    // Waits until everything asked of the worker so far is done (tests).
    void waitForIdle();
    // Runs f on the worker's thread before anything asked of it later (tests:
    // holding the worker shows what a slow database would).
    void runOnWorkerThread(std::function<void()> f);

signals:
    void listOpened(quint64 list, const QVector<helixor::InspectionListRow> &rows, bool atEnd,
                    const QString &error);
    void listCounted(quint64 list, qint64 total, const QString &error);
    void rowsFetched(quint64 list, const QVector<helixor::InspectionListRow> &rows, bool atEnd,
                     const QString &error);
    void jobProgress(quint64 job, qint64 rows);
    void jobFinished(quint64 job, const helixor::InspectionListJobOutcome &outcome);

private:
    struct State;
    QString m_sourceConnection;
    SqlDialect m_dialect;
    QThread m_thread;
    QObject *m_context; // lives on the worker thread
    State *m_state;     // touched only on the worker thread
    std::atomic<quint64> m_list{0};
    std::atomic<quint64> m_job{0};
    std::atomic<bool> m_cancelJob{false};
    std::atomic<bool> m_jobRunning{false};
    std::function<QVariantList(const QVariantList &)> m_toDb; // the owner thread's conversion
};

} // namespace helixor

Q_DECLARE_METATYPE(helixor::InspectionListRow)
Q_DECLARE_METATYPE(helixor::InspectionListJobOutcome)
