#pragma once

#include <QList>
#include <QString>

namespace helixor
{

class CHelixorODBCDatabase;
class Prompter;

// The specification table: for each cylinder specification (a selection
// value of the specification list) the ratio of test pressure to service
// pressure that the hydro test's target pressure uses.
class SpecificationTable
{
public:
    struct Row {
        int id = 0; // SpecificationData.ID
        QString specification;
        int numerator = 0;
        int denominator = 1;
    };

    SpecificationTable(CHelixorODBCDatabase *db, Prompter &prompter);

    static QString caption() { return QStringLiteral("Specification/Special Permit Data"); }
    static QString deleteQuestion(const QString &specification);
    static constexpr int MaxDenominator = 100000;

    // The grid's rows (none without a connection); false when they could not be read.
    bool Load();
    const QList<Row> &rows() const { return m_rows; }
    // The specification list of the entry window.
    QStringList specifications() const;

    // "Save" of the entry window for a new row: false, with the user told
    // why, when nothing was stored.
    bool Add(const QString &specification, int numerator, int denominator);
    // "Save" for the row being edited: its numerator and denominator.
    bool Edit(int rowId, int numerator, int denominator);
    // "Delete Selected Record": asks, then deletes the row (the selection
    // value stays). True when it was deleted.
    bool Delete(int rowId);

private:
    bool checkDenominator(int denominator);
    bool connected() const;
    const Row *find(int rowId) const;

    CHelixorODBCDatabase *m_db;
    Prompter &m_prompter;
    QList<Row> m_rows;
};

} // namespace helixor
