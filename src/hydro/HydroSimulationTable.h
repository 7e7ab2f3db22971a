#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace helixor
{

struct CHydroAcqSingleDataNode;

// A recorded hydro test that stands in for the bench: comma-separated text,
// the first line naming the columns ("Time", "Pressure", then per jacket an
// "Expansion" and a "Stability" column side by side).
class HydroSimulationTable
{
public:
    // Bounds of what is read: larger files are refused, not cut.
    static constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;
    static constexpr int kMaxColumns = 256;
    static constexpr int kMaxRows = 1000000;

    // Replaces the table with the file's; on any failure the table stays as
    // it was and error says why. A file without data rows fails.
    bool load(const QString &path, QString &error);
    bool parse(const QByteArray &text, QString &error);
    void clear();

    int rowCount() const { return int(m_rows.size()); }
    // The index of the column with this heading, or -1.
    int column(const QString &heading) const;
    // False when row or column is outside the table or the row is short.
    bool cell(int row, int column, QString &text) const;
    bool number(int row, int column, double &value) const;

    // The columns a test reads; jacket is 0-based.
    bool time(int row, double &seconds) const;
    bool pressure(int row, double &psi) const;
    bool expansion(int row, int jacket, double &cc) const;
    bool stable(int row, int jacket, bool &on) const;

    // The samples of one jacket in the table's own form, written to path by
    // way of a temporary file; false with error when it cannot be written.
    static QByteArray dumpText(const QList<CHydroAcqSingleDataNode> &samples);
    static bool dump(const QString &path, const QList<CHydroAcqSingleDataNode> &samples,
                     QString &error);

private:
    QStringList m_headings;
    QList<QStringList> m_rows;
};

} // namespace helixor
