/*
 * Reads a comma-separated recording of a hydro test into headings and rows of text cells, and
 * writes one jacket's samples back in the same layout. load reads a bounded file and passes its
 * bytes to parse. parse splits each line with splitLine and replaces the table only when the whole
 * text passes. The accessors find columns by heading and read cells as numbers or stability flags.
 * They return false instead of a value when a cell is missing or unreadable.
 */
#include "hydro/HydroSimulationTable.h"

#include "document/HydroAcqSingleData.h"

#include <QFile>
#include <QLocale>
#include <QSaveFile>

#include <charconv>
#include <cmath>

namespace helixor
{

namespace
{

// One line of comma-separated cells; a cell in double quotes may hold commas
// and doubled quotes. False on an unclosed quote.
bool splitLine(const QString &line, QStringList &cells)
{
    cells.clear();
    QString cell;
    bool quoted = false;
    bool wasQuoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < line.size() && line[i + 1] == QLatin1Char('"')) {
                    cell += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                cell += c;
            }
        } else if (c == QLatin1Char('"') && cell.trimmed().isEmpty() && !wasQuoted) {
            quoted = true;
            wasQuoted = true;
            cell.clear();
        } else if (c == QLatin1Char(',')) {
            cells.append(wasQuoted ? cell : cell.trimmed());
            cell.clear();
            wasQuoted = false;
        } else {
            cell += c;
        }
    }
    if (quoted)
        return false;
    cells.append(wasQuoted ? cell : cell.trimmed());
    return true;
}

// printf's "%.*f" (the exact binary value rounded, halves to even), free of
// the locale's decimal point.
QByteArray fixed(double value, int decimals)
{
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    return QByteArray(buf, r.ptr - buf);
}

} // namespace

bool HydroSimulationTable::load(const QString &path, QString &error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return false;
    }
    // Checked again on what was read, since read asks for one byte past the limit and so catches a
    // file that grew or reports no size.
    if (file.size() > kMaxFileBytes) {
        error = QStringLiteral("the file is larger than %1 bytes").arg(kMaxFileBytes);
        return false;
    }
    const QByteArray text = file.read(kMaxFileBytes + 1);
    if (text.size() > kMaxFileBytes) {
        error = QStringLiteral("the file is larger than %1 bytes").arg(kMaxFileBytes);
        return false;
    }
    return parse(text, error);
}

bool HydroSimulationTable::parse(const QByteArray &bytes, QString &error)
{
    // parse can be called without load, so it repeats the size bound.
    if (bytes.size() > kMaxFileBytes) {
        error = QStringLiteral("the file is larger than %1 bytes").arg(kMaxFileBytes);
        return false;
    }
    QString text = QString::fromUtf8(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    // CRLF is replaced first so it makes one line break, not two.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList lines = text.split(QLatin1Char('\n'));

    QStringList headings;
    QList<QStringList> rows;
    bool haveHeadings = false;
    int lineNo = 0;
    for (const QString &line : lines) {
        // Blank lines are still counted, so error messages give the line number as it stands in
        // the file.
        ++lineNo;
        if (line.trimmed().isEmpty())
            continue;
        QStringList cells;
        if (!splitLine(line, cells)) {
            error = QStringLiteral("line %1: a quote is not closed").arg(lineNo);
            return false;
        }
        // The column bound also applies to the heading line.
        if (cells.size() > kMaxColumns) {
            error = QStringLiteral("line %1: more than %2 columns").arg(lineNo).arg(kMaxColumns);
            return false;
        }
        // The first non-blank line is always the headings; data rows may have more or fewer cells.
        if (!haveHeadings) {
            headings = cells;
            haveHeadings = true;
            continue;
        }
        if (rows.size() >= kMaxRows) {
            error = QStringLiteral("more than %1 rows").arg(kMaxRows);
            return false;
        }
        rows.append(cells);
    }
    if (!haveHeadings) {
        error = QStringLiteral("the file is empty");
        return false;
    }
    if (rows.isEmpty()) {
        error = QStringLiteral("the file has no data rows");
        return false;
    }
    // The members are assigned only here, so every failure above leaves the previous table.
    m_headings = headings;
    m_rows = rows;
    return true;
}

void HydroSimulationTable::clear()
{
    m_headings.clear();
    m_rows.clear();
}

int HydroSimulationTable::column(const QString &heading) const
{
    // The match is exact and case-sensitive; when headings repeat, the first one is used.
    return int(m_headings.indexOf(heading));
}

bool HydroSimulationTable::cell(int row, int column, QString &text) const
{
    if (row < 0 || row >= m_rows.size() || column < 0)
        return false;
    const QStringList &cells = m_rows[row];
    if (column >= cells.size())
        return false;
    text = cells[column];
    return true;
}

bool HydroSimulationTable::number(int row, int column, double &value) const
{
    QString text;
    if (!cell(row, column, text))
        return false;
    bool ok = false;
    // The C locale always reads '.' as the decimal point; infinities and NaN are refused.
    const double v = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

bool HydroSimulationTable::time(int row, double &seconds) const
{
    return number(row, column(QStringLiteral("Time")), seconds);
}

bool HydroSimulationTable::pressure(int row, double &psi) const
{
    return number(row, column(QStringLiteral("Pressure")), psi);
}

bool HydroSimulationTable::expansion(int row, int jacket, double &cc) const
{
    const int first = column(QStringLiteral("Expansion"));
    if (first < 0 || jacket < 0)
        return false;
    // The pairs alternate by jacket: with Expansion at column 2, jacket 1 reads column 4 and its
    // Stability column 5.
    return number(row, first + 2 * jacket, cc);
}

bool HydroSimulationTable::stable(int row, int jacket, bool &on) const
{
    const int first = column(QStringLiteral("Stability"));
    if (first < 0 || jacket < 0)
        return false;
    QString text;
    if (!cell(row, first + 2 * jacket, text))
        return false;
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (!ok)
        return false;
    // Only the integer 1 is stable; other integers give false and return true, and non-integers
    // fail.
    on = v == 1;
    return true;
}

QByteArray HydroSimulationTable::dumpText(const QList<CHydroAcqSingleDataNode> &samples)
{
    // The heading line names the columns the accessors look up, with one Expansion and Stability
    // pair, so a dump reads back as a one-jacket table.
    QByteArray out("Time,Pressure,Expansion,Stability\n");
    for (const CHydroAcqSingleDataNode &s : samples) {
        out += fixed(s.time, 1) + ',' + fixed(s.pressure, 0) + ',' + fixed(s.expansion, 1) + ',' +
               QByteArray::number(s.stable) + '\n';
    }
    return out;
}

bool HydroSimulationTable::dump(const QString &path, const QList<CHydroAcqSingleDataNode> &samples,
                                QString &error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        error = file.errorString();
        return false;
    }
    const QByteArray text = dumpText(samples);
    // A short write also counts as failure; path is only replaced when commit succeeds.
    if (file.write(text) != text.size() || !file.commit()) {
        error = file.errorString();
        return false;
    }
    return true;
}

} // namespace helixor
