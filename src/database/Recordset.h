#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVector>

#include <memory>

class QSqlQuery;

namespace helixor
{

class CHelixorODBCDatabase;

enum class ColumnType { Int, Text, DateTime, Bit, Float, Binary };

struct ColumnDef {
    const char *name; // as written in the select list ("InspectionRecords.ID" in joins)
    ColumnType type;
    int size = 0; // texts: characters bound (and accepted on write); binaries: bytes
};

// Base of the record classes: one table or query with its columns bound in a
// fixed order, an optional filter and sort, a forward-only walk over the rows
// and add/edit/update of the current row. Filters use '?' placeholders whose
// values are bound, so nothing a person typed ever becomes SQL text.
class CRecordset
{
public:
    virtual ~CRecordset();
    CRecordset(const CRecordset &) = delete;
    CRecordset &operator=(const CRecordset &) = delete;

    QString m_strFilter;         // WHERE condition with '?' placeholders
    QVariantList m_filterValues; // their values, in order
    QString m_strSort;           // ORDER BY text (program-built, never user text)

    // Runs the select; the first row (if any) becomes current.
    bool Open();
    bool Requery() { return Open(); }
    void Close();
    bool IsOpen() const;
    bool IsEOF() const { return m_eof; }
    // Moves to the next row; false at the end or when reading failed.
    bool MoveNext();

    // Starts a new row (every column null) or an edit of the current row;
    // Update writes the columns set since then.
    void AddNew();
    bool Edit();
    bool Update();
    // ID of the row an AddNew/Update inserted; -1 before.
    qint64 insertedId() const { return m_insertedId; }

    int columnCount() const { return int(m_columns.size()); }
    const QList<ColumnDef> &columns() const { return m_columns; }
    int columnIndex(const QString &name) const; // -1 when not bound

    QVariant value(int column) const;
    bool isNull(int column) const { return value(column).isNull(); }
    int intValue(int column) const;
    QString text(int column) const;
    QDateTime dateTime(int column) const; // invalid for a null date
    double real(int column) const;
    QByteArray bytes(int column) const;
    void setValue(int column, const QVariant &value);
    void setNull(int column);

    // Filter "ID = ?" and requery.
    bool FindById(qint64 id);

    QString lastError() const;

protected:
    CRecordset(CHelixorODBCDatabase &db, QString defaultSource, QList<ColumnDef> columns,
               QString updateTable = QString());
    // The whole select statement without filter and sort.
    virtual QString selectStatement() const;
    QString defaultSource() const { return m_source; }
    CHelixorODBCDatabase &db() { return m_db; }
    // Opens with a filter and values in one call.
    bool OpenWhere(const QString &filter, const QVariantList &values,
                   const QString &sort = QString());
    bool fail(const QString &message);

private:
    bool readRow();
    QVariant fromDb(int column, const QVariant &raw, bool &ok) const;
    QVariant typedNull(int column) const;
    bool checkWritable(int column, const QVariant &v);

    CHelixorODBCDatabase &m_db;
    QString m_source;
    QList<ColumnDef> m_columns;
    QString m_updateTable;
    std::unique_ptr<QSqlQuery> m_query;
    QVector<QVariant> m_values;
    QVector<bool> m_dirty;
    enum class Mode { None, Add, Edit } m_mode = Mode::None;
    bool m_eof = true;
    qint64 m_insertedId = -1;
    QString m_error;
};

} // namespace helixor
