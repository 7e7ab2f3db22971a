#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace helixor
{

class Prompter;

// Rows for an export, in display order, as the grid shows their texts.
class ExportRowSource
{
public:
    virtual ~ExportRowSource() = default;
    virtual QStringList headings() const = 0;
    // The next row's cells; false at the end or when reading failed.
    virtual bool next(QStringList &cells) = 0;
    // Why reading failed; empty at a plain end.
    virtual QString error() const = 0;
};

// Rows held in memory (the grid's own rows, tests).
class ListRowSource : public ExportRowSource
{
public:
    ListRowSource(QStringList headings, QList<QStringList> rows)
        : m_headings(std::move(headings)), m_rows(std::move(rows))
    {
    }
    QStringList headings() const override { return m_headings; }
    bool next(QStringList &cells) override
    {
        if (m_next >= m_rows.size())
            return false;
        cells = m_rows.at(m_next++);
        return true;
    }
    QString error() const override { return {}; }

private:
    QStringList m_headings;
    QList<QStringList> m_rows;
    qsizetype m_next = 0;
};

// CSV and spreadsheet exports of an inspection list. Both write a temporary
// file next to the target and rename it into place only when everything was
// written, so a failed or cancelled export never leaves a cut-off file and
// never harms an earlier one. Failures are told to the user.
namespace ReportExport
{

enum class Result { Written, Cancelled, Failed };

// Told the number of data rows written so far, every few hundred rows; false
// cancels the export.
using Progress = std::function<bool(qint64 rowsWritten)>;

// Rows a spreadsheet holds, headings included.
constexpr qint64 MaxSheetRows = 1048576;
// Characters a spreadsheet cell holds.
constexpr int MaxCellLength = 32767;

// One CSV line (RFC 4180): every cell enclosed in double quotes with its
// double quotes doubled, cells separated by commas, ended by CR LF. Line
// breaks and commas inside a cell stay inside its quotes.
QByteArray csvLine(const QStringList &cells);

// The headings, then every row, UTF-8 with a byte-order mark so that
// spreadsheets read accented names right.
Result writeCsv(const QString &path, ExportRowSource &rows, Prompter &prompter,
                const Progress &progress = {});

// One sheet: the headings in row 1, then the rows, every cell as text.
Result writeXlsx(const QString &path, ExportRowSource &rows, Prompter &prompter,
                 const Progress &progress = {});

// Spreadsheet column letters of a 0-based column: A to Z, then AA, AB, ...
QString columnLetters(int column);
// The range a (rows x columns) block of cells covers from A1, e.g. "A1:AA101".
QString rangeAddress(int columns, qint64 rows);

} // namespace ReportExport

} // namespace helixor
