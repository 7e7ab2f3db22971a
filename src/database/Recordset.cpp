/*
 * Implements a column-bound, forward-only record set over one table or query. Open builds the
 * SELECT from the column list plus the public filter and sort, runs it through the database object
 * with the filter values bound, and reads the first row. Each row read turns raw driver values
 * into one typed QVariant per column, so a null still carries the column's type. AddNew or Edit
 * sets a mode and setValue marks columns dirty. Update then turns the dirty columns into an
 * INSERT, or an UPDATE keyed by the ID column, and clears the mode and dirty flags.
 */
#include "database/Recordset.h"

#include "database/HelixorODBCDatabase.h"

#include <QSqlQuery>
#include <QStringList>

#include <climits>

namespace helixor
{

// m_values and m_dirty are sized to the column list here and never resized, so each position named
// by a subclass's Column enum stays a valid index for value and setValue.
CRecordset::CRecordset(CHelixorODBCDatabase &db, QString defaultSource, QList<ColumnDef> columns,
                       QString updateTable)
    : m_db(db), m_source(std::move(defaultSource)), m_columns(std::move(columns)),
      m_updateTable(std::move(updateTable)), m_values(m_columns.size()),
      m_dirty(m_columns.size(), false)
{
}

CRecordset::~CRecordset() = default;

QString CRecordset::selectStatement() const
{
    QStringList names;
    for (const ColumnDef &c : m_columns)
        names << QLatin1String(c.name);
    // Column names go into the select list exactly as bound, so a joined column such as Table.ID
    // appears qualified; the method is virtual, so a subclass can supply a different statement.
    return QStringLiteral("SELECT ") + names.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
           m_source;
}

bool CRecordset::fail(const QString &message)
{
    m_error = message;
    return false;
}

QString CRecordset::lastError() const
{
    // A message set by this class wins; otherwise the database object's own last error is
    // reported.
    return m_error.isEmpty() ? m_db.lastError() : m_error;
}

bool CRecordset::Open()
{
    // Closing first drops any previous query, row and pending edit, so reopening with a new filter
    // starts clean.
    Close();
    m_error.clear();
    QString sql = selectStatement();
    // The filter is wrapped in parentheses and joined with AND when the select statement already
    // has a WHERE, e.g. filter "A = ? OR B = ?" on "... FROM T WHERE C = 1" gives "... WHERE C = 1
    // AND (A = ? OR B = ?)"; its '?' values come from m_filterValues in order.
    if (!m_strFilter.isEmpty())
        sql += (sql.contains(QLatin1String(" WHERE "), Qt::CaseInsensitive)
                    ? QStringLiteral(" AND (")
                    : QStringLiteral(" WHERE (")) +
               m_strFilter + u')';
    if (!m_strSort.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + m_strSort;
    m_query = std::make_unique<QSqlQuery>(m_db.connection());
    if (!m_db.select(*m_query, sql, m_filterValues)) {
        m_query.reset();
        return fail(m_db.lastError());
    }
    // An empty result is still a successful open (MoveNext is false and no error is set), while a
    // first row that fails to read makes Open fail with readRow's message.
    return MoveNext() || m_error.isEmpty();
}

void CRecordset::Close()
{
    // After Close every value is an invalid QVariant rather than a typed null, the set is at EOF
    // and no edit is pending.
    m_query.reset();
    m_eof = true;
    m_mode = Mode::None;
    m_values.fill(QVariant());
    m_dirty.fill(false);
}

bool CRecordset::IsOpen() const
{
    return m_query != nullptr;
}

bool CRecordset::MoveNext()
{
    // Moving discards any pending AddNew or Edit without writing it.
    m_mode = Mode::None;
    m_dirty.fill(false);
    // Without an open query this behaves as the end of the data.
    if (!m_query || !m_query->next()) {
        m_eof = true;
        m_values.fill(QVariant());
        return false;
    }
    m_eof = false;
    // A row that cannot be read ends the walk; the reason stays in m_error for lastError.
    if (!readRow()) {
        m_eof = true;
        return false;
    }
    return true;
}

QVariant CRecordset::typedNull(int column) const
{
    // Returns a null QVariant of the C++ type the column is read as, so a null still shows the
    // column's type; Bit shares int with Int.
    switch (m_columns.at(column).type) {
    case ColumnType::Int:
    case ColumnType::Bit:
        return QVariant(QMetaType::fromType<int>());
    case ColumnType::Text:
        return QVariant(QMetaType::fromType<QString>());
    case ColumnType::DateTime:
        return QVariant(QMetaType::fromType<QDateTime>());
    case ColumnType::Float:
        return QVariant(QMetaType::fromType<double>());
    case ColumnType::Binary:
        return QVariant(QMetaType::fromType<QByteArray>());
    }
    return {};
}

QVariant CRecordset::fromDb(int column, const QVariant &raw, bool &ok) const
{
    ok = true;
    // A database NULL always becomes the column's typed null.
    if (raw.isNull())
        return typedNull(column);
    const ColumnDef &c = m_columns.at(column);
    switch (c.type) {
    case ColumnType::Int:
    case ColumnType::Bit: {
        bool number = false;
        const qint64 v = raw.toLongLong(&number);
        // When the driver value does not convert to an integer, a decimal reading is tried. Values
        // outside int range are clamped rather than wrapped, e.g. 3000000000 becomes 2147483647,
        // and the text "2.9" becomes 2.
        if (!number) {
            // Some drivers hand booleans and decimals over as text.
            const double d = raw.toDouble(&number);
            if (!number)
                return typedNull(column);
            return int(qBound(double(INT_MIN), d, double(INT_MAX)));
        }
        return int(qBound(qint64(INT_MIN), v, qint64(INT_MAX)));
    }
    case ColumnType::Text: {
        const QString s = raw.toString();
        // Text longer than the bound size is cut on read, e.g. a 300-character value in a size-255
        // column keeps its first 255 characters; size 0 means unbounded.
        return c.size > 0 && s.size() > c.size ? s.left(c.size) : s;
    }
    case ColumnType::DateTime: {
        const QDateTime dt = CHelixorODBCDatabase::dateFromDb(raw);
        // A date the database object cannot parse reads as a typed null instead of failing the
        // row.
        return dt.isValid() ? QVariant(dt) : typedNull(column);
    }
    case ColumnType::Float: {
        bool number = false;
        const double d = raw.toDouble(&number);
        return number ? QVariant(d) : typedNull(column);
    }
    case ColumnType::Binary: {
        const QByteArray b = raw.toByteArray();
        // Unlike text, oversized binary data is not truncated: ok turns false, and readRow fails
        // the row, naming the column.
        if (c.size > 0 && b.size() > c.size) {
            ok = false;
            return typedNull(column);
        }
        return b;
    }
    }
    return raw;
}

bool CRecordset::readRow()
{
    // Values are read by position, which matches the default select list because selectStatement
    // lists m_columns in this same order.
    for (int i = 0; i < m_columns.size(); ++i) {
        bool ok = true;
        m_values[i] = fromDb(i, m_query->value(i), ok);
        if (!ok)
            return fail(QStringLiteral("The value of %1 in the database is larger than %2 bytes.")
                            .arg(QLatin1String(m_columns.at(i).name))
                            .arg(m_columns.at(i).size));
    }
    return true;
}

int CRecordset::columnIndex(const QString &name) const
{
    for (int i = 0; i < m_columns.size(); ++i) {
        // A bare name also matches a qualified column, e.g. "ID" finds "SpecificationData.ID";
        // comparison is case-insensitive and the first match in column order wins.
        const QString column = QLatin1String(m_columns.at(i).name);
        if (column.compare(name, Qt::CaseInsensitive) == 0 ||
            column.endsWith(u'.' + name, Qt::CaseInsensitive))
            return i;
    }
    return -1;
}

QVariant CRecordset::value(int column) const
{
    // Out-of-range indexes, including -1 from columnIndex, give an invalid QVariant.
    return column >= 0 && column < m_values.size() ? m_values.at(column) : QVariant();
}

int CRecordset::intValue(int column) const
{
    return value(column).toInt();
}

QString CRecordset::text(int column) const
{
    return value(column).toString();
}

QDateTime CRecordset::dateTime(int column) const
{
    return value(column).toDateTime();
}

double CRecordset::real(int column) const
{
    return value(column).toDouble();
}

QByteArray CRecordset::bytes(int column) const
{
    return value(column).toByteArray();
}

void CRecordset::setValue(int column, const QVariant &v)
{
    if (column < 0 || column >= m_values.size())
        return;
    // A null argument is stored as the column's typed null. The column is marked dirty even when
    // the value is unchanged, so Update writes it.
    m_values[column] = v.isNull() ? typedNull(column) : v;
    m_dirty[column] = true;
}

void CRecordset::setNull(int column)
{
    setValue(column, QVariant());
}

void CRecordset::AddNew()
{
    // Every column starts as a typed null and nothing is dirty, so Update inserts only the columns
    // set afterwards; insertedId is reset so a failed insert cannot report an older ID.
    m_mode = Mode::Add;
    for (int i = 0; i < m_values.size(); ++i)
        m_values[i] = typedNull(i);
    m_dirty.fill(false);
    m_insertedId = -1;
}

bool CRecordset::Edit()
{
    // Edit needs a current row from Open or MoveNext.
    if (m_eof)
        return fail(QStringLiteral("There is no current record to edit."));
    m_mode = Mode::Edit;
    m_dirty.fill(false);
    return true;
}

bool CRecordset::checkWritable(int column, const QVariant &v)
{
    const ColumnDef &c = m_columns.at(column);
    // Text is limited in characters and binary data in bytes, with size 0 meaning no limit; writes
    // over the limit are refused, not truncated as on read.
    if (c.type == ColumnType::Text && c.size > 0 && v.toString().size() > c.size)
        return fail(QStringLiteral("The text for %1 is too long: at most %2 characters fit.")
                        .arg(QLatin1String(c.name))
                        .arg(c.size));
    if (c.type == ColumnType::Binary && c.size > 0 && v.toByteArray().size() > c.size)
        return fail(QStringLiteral("The data for %1 is too large: at most %2 bytes fit.")
                        .arg(QLatin1String(c.name))
                        .arg(c.size));
    return true;
}

bool CRecordset::Update()
{
    m_error.clear();
    // Writes go to m_updateTable when given; otherwise the default source is used as the table
    // name.
    const QString table = m_updateTable.isEmpty() ? m_source : m_updateTable;
    if (m_mode == Mode::None)
        return fail(QStringLiteral("Update without AddNew or Edit."));
    QStringList names;
    QVariantList values;
    for (int i = 0; i < m_columns.size(); ++i) {
        const QString name = QLatin1String(m_columns.at(i).name);
        // Only dirty columns are written, and a column named exactly ID is never written, so the
        // database assigns it on insert and it stays the key on update.
        if (!m_dirty.at(i) || name.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0)
            continue;
        if (!checkWritable(i, m_values.at(i)))
            return false;
        // Any table prefix is stripped, e.g. "InspectionRecords.Name" is written as Name.
        names << name.mid(name.lastIndexOf(u'.') + 1);
        values << m_values.at(i);
    }
    if (m_mode == Mode::Add) {
        QString sql;
        // An AddNew with no dirty column still inserts one row of database defaults.
        if (names.isEmpty()) {
            sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table);
        } else {
            QStringList marks;
            for (int i = 0; i < names.size(); ++i)
                marks << QStringLiteral("?");
            sql =
                QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                    .arg(table, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
        }
        // A negative ID from the database object means the insert failed.
        m_insertedId = m_db.insertReturningId(sql, values);
        if (m_insertedId < 0)
            return fail(m_db.lastError());
        // The new key is copied into the bound ID column, so value on that column gives the
        // inserted row's ID.
        const int id = columnIndex(QStringLiteral("ID"));
        if (id >= 0)
            m_values[id] = m_insertedId;
    } else {
        const int id = columnIndex(QStringLiteral("ID"));
        // Edit updates by the ID column's current value, which is appended as the last bound value
        // to match the WHERE placeholder.
        if (id < 0 || m_values.at(id).isNull())
            return fail(QStringLiteral("The record to update has no ID."));
        // With nothing dirty no statement runs, and Update still succeeds.
        if (!names.isEmpty()) {
            QStringList sets;
            for (const QString &n : names)
                sets << n + QStringLiteral(" = ?");
            values << m_values.at(id);
            if (!m_db.exec(QStringLiteral("UPDATE %1 SET %2 WHERE ID = ?")
                               .arg(table, sets.join(QStringLiteral(", "))),
                           values))
                return fail(m_db.lastError());
        }
    }
    // Only success clears the mode and dirty flags; after a failure the pending values stay, so
    // the caller can correct them and call Update again.
    m_mode = Mode::None;
    m_dirty.fill(false);
    return true;
}

bool CRecordset::OpenWhere(const QString &filter, const QVariantList &values, const QString &sort)
{
    // Filter, values and sort stay in the public members, so a later Requery repeats the same
    // query.
    m_strFilter = filter;
    m_filterValues = values;
    m_strSort = sort;
    return Open();
}

bool CRecordset::FindById(qint64 id)
{
    const int column = columnIndex(QStringLiteral("ID"));
    // The bound ID column's own name is used, so a qualified name like SpecificationData.ID stays
    // unambiguous; without a bound ID column, plain ID is used.
    const QString name =
        column >= 0 ? QLatin1String(m_columns.at(column).name) : QStringLiteral("ID");
    return OpenWhere(name + QStringLiteral(" = ?"), {id});
}

} // namespace helixor
