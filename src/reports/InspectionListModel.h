#pragma once

#include "reports/InspectionListQuery.h"
#include "reports/ReportExport.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QList>
#include <QLocale>
#include <QSqlDatabase>
#include <QStringList>
#include <QVector>

#include <memory>

class QSqlQuery;

namespace helixor
{

class CHelixorODBCDatabase;
class InspectionListWorker;

// One row of an inspection list: the cell texts of the selected columns and
// the three technical values behind open and delete.
struct InspectionListRow {
    QStringList texts;
    qint64 id = 0;
    qint64 dataFileId = 0;
    int isDeleted = 0;
};

// Walks the rows of an inspection list query once, forward only, turning each
// into cell texts. The exports read the whole list through it.
class InspectionListCursor : public ExportRowSource
{
public:
    InspectionListCursor(CHelixorODBCDatabase &db, QList<int> columns, bool provincePostal = false,
                         const QLocale &dateLocale = QLocale());
    // On a connection of its own (a worker thread's); the query's values must
    // already be in the connection's form (CHelixorODBCDatabase::toDb).
    InspectionListCursor(QSqlDatabase connection, QList<int> columns, bool provincePostal = false,
                         const QLocale &dateLocale = QLocale());
    ~InspectionListCursor() override;

    // Runs the list statement; false (error() says why) when it cannot run.
    bool open(const InspectionListQuery &query);
    bool nextRow(InspectionListRow &row);

    QStringList headings() const override;
    bool next(QStringList &cells) override;
    QString error() const override { return m_error; }

    // Runs the count statement of the query.
    static bool count(CHelixorODBCDatabase &db, const InspectionListQuery &query, qint64 &rows,
                      QString *error = nullptr);
    static bool count(QSqlDatabase connection, const InspectionListQuery &query, qint64 &rows,
                      QString *error = nullptr);

private:
    CHelixorODBCDatabase *m_db = nullptr;
    QSqlDatabase m_connection;
    QList<int> m_columns; // known IDs only, in display order
    bool m_provincePostal;
    QLocale m_locale;
    InspectionListQuery m_query;
    std::unique_ptr<QSqlQuery> m_sql;
    QString m_error;
};

// The grid's model: the rows of the list fetched a batch at a time as the view
// scrolls, so a list of a million inspections opens at once. Cell texts and
// colours are those of the report columns; the technical values are at hand
// for open and delete. Clear it before the database connection closes.
class InspectionListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    static constexpr int BatchSize = 256;

    explicit InspectionListModel(QObject *parent = nullptr);
    ~InspectionListModel() override;

    // Counts and opens the list; the first batch is fetched. False (the model
    // then empty, lastError() saying why) when either statement fails.
    bool setQuery(CHelixorODBCDatabase &db, const InspectionListQuery &query,
                  const QList<int> &columns, bool provincePostal = false,
                  const QLocale &dateLocale = QLocale());
    // The same list read by a worker on its own thread: returns at once;
    // listReady follows with the first batch, totalChanged with the count, and
    // further batches are asked of the worker as the view scrolls.
    void load(InspectionListWorker &worker, const InspectionListQuery &query,
              const QList<int> &columns, bool provincePostal = false,
              const QLocale &dateLocale = QLocale());
    // True from load() until the first batch has arrived.
    bool isLoading() const { return m_loading; }
    // Stops listening to the worker's current list (the rows read so far stay).
    void abandon();
    void clear();

    // The number of rows of the list; -1 while it is not known yet.
    qint64 totalCount() const { return m_total; }
    QString lastError() const { return m_error; }
    QList<int> columnIds() const { return m_columns; }
    QStringList headings() const;

    qint64 recordId(int row) const;
    qint64 dataFileId(int row) const;
    bool isDeleted(int row) const;
    QStringList rowTexts(int row) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent = QModelIndex()) const override;
    void fetchMore(const QModelIndex &parent = QModelIndex()) override;

signals:
    // Reading further rows failed; the rows read so far stay.
    void fetchFailed(const QString &error);
    void listReady(bool ok, const QString &error);
    void totalChanged(qint64 total);

private:
    void append(const QVector<InspectionListRow> &batch);
    void onOpened(quint64 list, const QVector<InspectionListRow> &rows, bool atEnd,
                  const QString &error);
    void onFetched(quint64 list, const QVector<InspectionListRow> &rows, bool atEnd,
                   const QString &error);
    void onCounted(quint64 list, qint64 total, const QString &error);

    std::unique_ptr<InspectionListCursor> m_cursor;
    QList<int> m_columns;
    bool m_provincePostal = false;
    QVector<InspectionListRow> m_rows;
    qint64 m_total = 0;
    bool m_atEnd = true;
    QString m_error;
    InspectionListWorker *m_worker = nullptr;
    quint64 m_list = 0;
    bool m_pending = false;
    bool m_loading = false;
};

} // namespace helixor
