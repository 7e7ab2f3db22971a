/*
 * Serves the inspection grid in two ways. InspectionListCursor runs a list statement either
 * through CHelixorODBCDatabase or straight on a QSqlDatabase and turns each result row into cell
 * texts plus the ID, data file ID and deleted flag at the positions the query names.
 * InspectionListModel either owns such a cursor and pulls up to BatchSize rows whenever the view
 * calls fetchMore (setQuery), or asks an InspectionListWorker for batches and appends them as its
 * signals arrive (load). A nonzero m_list selects the worker path and a set m_cursor the direct
 * one; worker signals carrying another list number are ignored.
 */
#include "reports/InspectionListModel.h"

#include "database/HelixorODBCDatabase.h"
#include "reports/InspectionListWorker.h"
#include "reports/ReportColumns.h"

#include <QSqlError>
#include <QSqlQuery>

namespace helixor
{

namespace
{
// Keeps order and duplicates but drops IDs ReportColumns does not know, so every stored column has
// a heading and a cell text.
QList<int> knownColumns(const QList<int> &columns)
{
    QList<int> known;
    for (int id : columns) {
        if (ReportColumns::isValidId(id))
            known << id;
    }
    return known;
}
} // namespace

InspectionListCursor::InspectionListCursor(CHelixorODBCDatabase &db, QList<int> columns,
                                           bool provincePostal, const QLocale &dateLocale)
    : m_db(&db), m_columns(knownColumns(columns)), m_provincePostal(provincePostal),
      m_locale(dateLocale)
{
}

InspectionListCursor::InspectionListCursor(QSqlDatabase connection, QList<int> columns,
                                           bool provincePostal, const QLocale &dateLocale)
    : m_connection(std::move(connection)), m_columns(knownColumns(columns)),
      m_provincePostal(provincePostal), m_locale(dateLocale)
{
}

namespace
{
// Forward only, since the rows are read once in order; values are bound by position in list order,
// and error receives the driver's text when preparing or running fails.
bool selectOn(QSqlQuery &q, const QString &sql, const QVariantList &values, QString &error)
{
    q.setForwardOnly(true);
    if (!q.prepare(sql)) {
        error = q.lastError().text();
        return false;
    }
    for (qsizetype i = 0; i < values.size(); ++i)
        q.bindValue(int(i), values.at(i));
    if (!q.exec()) {
        error = q.lastError().text();
        return false;
    }
    return true;
}
} // namespace

InspectionListCursor::~InspectionListCursor() = default;

// m_db is set only by the first constructor and takes precedence; on failure m_sql is released so
// nextRow returns false at once.
bool InspectionListCursor::open(const InspectionListQuery &query)
{
    m_query = query;
    m_error.clear();
    if (m_db) {
        m_sql = std::make_unique<QSqlQuery>(m_db->connection());
        if (!m_db->select(*m_sql, query.listSql, query.values)) {
            m_error = m_db->lastError();
            m_sql.reset();
            return false;
        }
        return true;
    }
    m_sql = std::make_unique<QSqlQuery>(m_connection);
    if (!selectOn(*m_sql, query.listSql, query.values, m_error)) {
        m_sql.reset();
        return false;
    }
    return true;
}

// Cell i is read from result column i, so the list statement must select the chosen columns first,
// in m_columns order; the three technical values come from the positions the query reports.
bool InspectionListCursor::nextRow(InspectionListRow &row)
{
    if (!m_sql)
        return false;
    // A failed next() ends the walk, keeping the driver's error if there is one and releasing the
    // query so later calls return false.
    if (!m_sql->next()) {
        if (m_sql->lastError().isValid())
            m_error = m_sql->lastError().text();
        m_sql.reset();
        return false;
    }
    row.texts.resize(m_columns.size());
    for (qsizetype i = 0; i < m_columns.size(); ++i)
        row.texts[i] = ReportColumns::cellText(m_columns.at(i), m_sql->value(int(i)), m_locale);
    row.id = m_sql->value(m_query.idColumn()).toLongLong();
    row.dataFileId = m_sql->value(m_query.dataFileIdColumn()).toLongLong();
    row.isDeleted = m_sql->value(m_query.isDeletedColumn()).toInt();
    return true;
}

QStringList InspectionListCursor::headings() const
{
    QStringList out;
    for (int id : m_columns)
        out << ReportColumns::heading(id, m_provincePostal);
    return out;
}

// The export form of nextRow: only the cell texts, moved out of the row.
bool InspectionListCursor::next(QStringList &cells)
{
    InspectionListRow row;
    if (!nextRow(row))
        return false;
    cells = std::move(row.texts);
    return true;
}

bool InspectionListCursor::count(CHelixorODBCDatabase &db, const InspectionListQuery &query,
                                 qint64 &rows, QString *error)
{
    if (db.selectInt(query.countSql, query.values, rows))
        return true;
    if (error)
        *error = db.lastError();
    return false;
}

// A count statement that runs but yields no row still fails, with its own message when the driver
// reports none.
bool InspectionListCursor::count(QSqlDatabase connection, const InspectionListQuery &query,
                                 qint64 &rows, QString *error)
{
    QSqlQuery q(connection);
    QString why;
    if (selectOn(q, query.countSql, query.values, why)) {
        if (q.next()) {
            rows = q.value(0).toLongLong();
            return true;
        }
        why = q.lastError().isValid() ? q.lastError().text()
                                      : QStringLiteral("The query returned no row.");
    }
    if (error)
        *error = why;
    return false;
}

InspectionListModel::InspectionListModel(QObject *parent) : QAbstractTableModel(parent) {}

InspectionListModel::~InspectionListModel() = default;

// Connects to a worker only when it differs from the current one, so signals are never doubled;
// the old worker is disconnected first. If the worker is destroyed, the model forgets its list and
// stops asking for more.
void InspectionListModel::load(InspectionListWorker &worker, const InspectionListQuery &query,
                               const QList<int> &columns, bool provincePostal,
                               const QLocale &dateLocale)
{
    if (m_worker != &worker) {
        if (m_worker)
            disconnect(m_worker, nullptr, this, nullptr);
        m_worker = &worker;
        connect(m_worker, &InspectionListWorker::listOpened, this, &InspectionListModel::onOpened);
        connect(m_worker, &InspectionListWorker::rowsFetched, this,
                &InspectionListModel::onFetched);
        connect(m_worker, &InspectionListWorker::listCounted, this,
                &InspectionListModel::onCounted);
        connect(m_worker, &QObject::destroyed, this, [this] {
            m_worker = nullptr;
            m_list = 0;
            m_atEnd = true;
        });
    }
    beginResetModel();
    m_cursor.reset();
    m_rows.clear();
    m_error.clear();
    m_columns = knownColumns(columns);
    m_provincePostal = provincePostal;
    // -1 marks the count as unknown until onCounted or the last batch arrives; m_pending keeps
    // fetchMore idle until the first batch reaches onOpened.
    m_total = -1;
    m_atEnd = true;
    m_pending = true;
    m_loading = true;
    // The returned list number tags every later signal of this load; signals with an older number
    // fall through the list checks below.
    m_list = worker.open(query, m_columns, provincePostal, dateLocale);
    endResetModel();
}

// Closes the worker's list only while it is still this model's list. Abandoned before the first
// batch, the total falls back to the number of rows held.
void InspectionListModel::abandon()
{
    if (m_worker && m_list && m_worker->currentList() == m_list)
        m_worker->close();
    m_list = 0;
    m_pending = false;
    m_atEnd = true;
    if (m_loading) {
        m_loading = false;
        if (m_total < 0)
            m_total = m_rows.size();
    }
}

// The first batch ends loading; when it is also the last, the total is the number of rows held.
void InspectionListModel::onOpened(quint64 list, const QVector<InspectionListRow> &rows, bool atEnd,
                                   const QString &error)
{
    if (list != m_list)
        return;
    m_loading = false;
    m_pending = false;
    m_atEnd = atEnd;
    m_error = error;
    append(rows);
    if (atEnd) {
        m_total = m_rows.size();
        emit totalChanged(m_total);
    }
    emit listReady(error.isEmpty(), error);
}

// Rows that came with an error are still appended before the failure is reported.
void InspectionListModel::onFetched(quint64 list, const QVector<InspectionListRow> &rows,
                                    bool atEnd, const QString &error)
{
    if (list != m_list)
        return;
    m_pending = false;
    m_atEnd = atEnd;
    append(rows);
    if (!error.isEmpty()) {
        m_error = error;
        emit fetchFailed(error);
    }
}

// The total is taken even when an error comes with it.
void InspectionListModel::onCounted(quint64 list, qint64 total, const QString &error)
{
    if (list != m_list)
        return;
    if (!error.isEmpty())
        m_error = error;
    m_total = total;
    emit totalChanged(total);
}

// An empty batch is skipped, as beginInsertRows needs last >= first; e.g. with 256 rows held, a
// batch of 100 inserts rows 256 to 355.
void InspectionListModel::append(const QVector<InspectionListRow> &batch)
{
    if (batch.isEmpty())
        return;
    const int first = int(m_rows.size());
    beginInsertRows(QModelIndex(), first, first + int(batch.size()) - 1);
    m_rows.append(batch);
    endInsertRows();
}

void InspectionListModel::clear()
{
    abandon();
    beginResetModel();
    m_cursor.reset();
    m_rows.clear();
    m_columns.clear();
    m_total = 0;
    m_atEnd = true;
    endResetModel();
}

// The count runs first, so the total is known before any row and a failed count never opens a
// cursor; if opening fails, the count is reset to 0.
bool InspectionListModel::setQuery(CHelixorODBCDatabase &db, const InspectionListQuery &query,
                                   const QList<int> &columns, bool provincePostal,
                                   const QLocale &dateLocale)
{
    abandon();
    beginResetModel();
    m_cursor.reset();
    m_rows.clear();
    m_error.clear();
    m_columns = knownColumns(columns);
    m_provincePostal = provincePostal;
    m_total = 0;
    m_atEnd = true;
    bool ok = InspectionListCursor::count(db, query, m_total, &m_error);
    if (ok) {
        m_cursor =
            std::make_unique<InspectionListCursor>(db, m_columns, provincePostal, dateLocale);
        ok = m_cursor->open(query);
        if (!ok) {
            m_error = m_cursor->error();
            m_cursor.reset();
            m_total = 0;
        }
    }
    m_atEnd = !ok;
    endResetModel();
    // Called after endResetModel so the first batch is inserted into the already reset model.
    if (ok)
        fetchMore();
    return ok && m_error.isEmpty();
}

QStringList InspectionListModel::headings() const
{
    QStringList out;
    for (int id : m_columns)
        out << ReportColumns::heading(id, m_provincePostal);
    return out;
}

// These accessors answer -1, false or an empty list for a row outside the rows held.
qint64 InspectionListModel::recordId(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows.at(row).id : -1;
}

qint64 InspectionListModel::dataFileId(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows.at(row).dataFileId : -1;
}

bool InspectionListModel::isDeleted(int row) const
{
    return row >= 0 && row < m_rows.size() && m_rows.at(row).isDeleted != 0;
}

QStringList InspectionListModel::rowTexts(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows.at(row).texts : QStringList();
}

int InspectionListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int InspectionListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant InspectionListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= m_columns.size())
        return {};
    const QString &text = m_rows.at(index.row()).texts.at(index.column());
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return text;
    // The colour depends on the column and its text; an invalid colour leaves the view's default.
    if (role == Qt::ForegroundRole) {
        const QColor c = ReportColumns::cellColour(m_columns.at(index.column()), text);
        return c.isValid() ? QVariant(c) : QVariant();
    }
    return {};
}

QVariant InspectionListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only horizontal display headings come from the report columns; everything else goes to the
    // base class.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= m_columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    return ReportColumns::heading(m_columns.at(section), m_provincePostal);
}

// On the worker path more may be asked only while no request is outstanding; on the direct path,
// while a cursor exists.
bool InspectionListModel::canFetchMore(const QModelIndex &parent) const
{
    if (parent.isValid() || m_atEnd)
        return false;
    return m_list ? !m_pending : bool(m_cursor);
}

void InspectionListModel::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent))
        return;
    if (m_list) {
        m_pending = true;
        m_worker->fetch(m_list);
        return;
    }
    QVector<InspectionListRow> batch;
    batch.reserve(BatchSize);
    InspectionListRow row;
    // A batch shorter than BatchSize means the cursor ran dry or failed, so the end is reached and
    // the cursor released; e.g. 600 rows arrive as 256, 256 and 88, while 512 rows take a third
    // call that reads none.
    while (batch.size() < BatchSize && m_cursor->nextRow(row))
        batch.append(std::move(row));
    if (batch.size() < BatchSize) {
        m_atEnd = true;
        if (!m_cursor->error().isEmpty()) {
            m_error = m_cursor->error();
            emit fetchFailed(m_error);
        }
        m_cursor.reset();
    }
    if (batch.isEmpty())
        return;
    const int first = int(m_rows.size());
    beginInsertRows(QModelIndex(), first, first + int(batch.size()) - 1);
    m_rows.append(std::move(batch));
    endInsertRows();
}

} // namespace helixor
