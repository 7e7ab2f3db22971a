/*
 * Merges duplicate customers or inspectors. candidates fills both dialog columns with the entries
 * not deleted. merge first checks the selection, then, in one transaction, points every reference
 * of each source at the target and soft-deletes that source. Selection values have a title but no
 * candidates and are refused by merge. Selection problems go to the user through the Prompter, and
 * database failures through reportLastError.
 */
#include "editors/MergeItems.h"

#include "core/Prompter.h"
#include "database/HelixorODBCDatabase.h"

#include <QSqlQuery>

namespace helixor
{

QString MergeItems::title(MergeMode mode)
{
    switch (mode) {
    case MergeMode::Customers:
        return QStringLiteral("Merge Customer Entries");
    case MergeMode::Inspectors:
        return QStringLiteral("Merge Inspector Entries");
    // Selection values fall through to the shared return below, so every mode gets a title.
    case MergeMode::SelectionValues:
        break;
    }
    return QStringLiteral("Merge Selection Box Value Entries");
}

QString MergeItems::instructions()
{
    return QStringLiteral(
        "Select items to be merged into a single target item. Use Ctrl or Shift keys while "
        "clicking to select multiple items. Select a single target item in the right column. All "
        "selected items in the left column will be come the item selected in the right column "
        "after clicking OK.");
}

QList<MergeItem> MergeItems::candidates(CHelixorODBCDatabase *db, MergeMode mode)
{
    QList<MergeItem> out;
    // No query exists for selection values, so that mode always gives an empty list.
    if (!db || !db->isOpen() || mode == MergeMode::SelectionValues)
        return out;
    QSqlQuery q(db->connection());
    const QString sql =
        mode == MergeMode::Customers
            ? QStringLiteral("SELECT ID, Name FROM Customers WHERE IsDeleted = 0 ORDER BY Name")
            : QStringLiteral("SELECT ID, Name FROM Inspectors WHERE IsDeleted = 0 ORDER BY Name");
    if (!db->select(q, sql))
        return out;
    while (q.next())
        out.append({q.value(0).toLongLong(), q.value(1).toString()});
    return out;
}

bool MergeItems::merge(CHelixorODBCDatabase *db, MergeMode mode, const QList<qint64> &sources,
                       std::optional<qint64> target, Prompter &prompter)
{
    // The checks run in order: target, then sources, then the single-source case. For example,
    // sources {5} with target 5 is refused, while sources {5, 7} with target 5 passes; 5 is then
    // skipped in the loop and only 7 is merged.
    if (!target) {
        prompter.showMessage(QStringLiteral("Please select one target item to merge items into."),
                             Prompter::Icon::Warning);
        return false;
    }
    if (sources.isEmpty()) {
        prompter.showMessage(
            QStringLiteral("Please select at least one item to merge into the target item."),
            Prompter::Icon::Warning);
        return false;
    }
    if (sources.size() == 1 && sources.first() == *target) {
        prompter.showMessage(QStringLiteral("The source and the target item cannot be the same."),
                             Prompter::Icon::Warning);
        return false;
    }
    // Without a database the dialog closes with true and nothing changes.
    if (!db || !db->isOpen())
        return true;
    if (mode == MergeMode::SelectionValues) {
        prompter.showMessage(QStringLiteral("This mode is not supported."));
        return false;
    }
    QStringList statements;
    // A customer is referenced only by InspectionRecords.CustomerID. An inspector is referenced by
    // three columns in three tables, and all of them move.
    if (mode == MergeMode::Customers) {
        statements << QStringLiteral("UPDATE InspectionRecords SET CustomerID = ? WHERE CustomerID "
                                     "= ?");
    } else {
        statements << QStringLiteral("UPDATE InspectionRecords SET InspectedByID = ? WHERE "
                                     "InspectedByID = ?")
                   << QStringLiteral("UPDATE CalibrationRecords SET InspectedByID = ? WHERE "
                                     "InspectedByID = ?")
                   << QStringLiteral("UPDATE HydroRecords SET TestedByID = ? WHERE TestedByID = ?");
    }
    const QString hide = mode == MergeMode::Customers
                             ? QStringLiteral("UPDATE Customers SET IsDeleted = 1 WHERE ID = ?")
                             : QStringLiteral("UPDATE Inspectors SET IsDeleted = 1 WHERE ID = ?");
    // Half a merge would leave some references moved and the entry still shown: all or nothing.
    if (!db->transaction()) {
        db->reportLastError(QStringLiteral("The entries could not be merged."));
        return false;
    }
    // The target may also appear among the sources; it is skipped so it is not hidden.
    for (const qint64 source : sources) {
        if (source == *target)
            continue;
        bool ok = true;
        // The && stops running statements after the first failure. The binding order {target,
        // source} matches "SET column = ? WHERE column = ?".
        for (const QString &sql : std::as_const(statements))
            ok = ok && db->exec(sql, {*target, source});
        // The rollback also undoes the sources already merged in earlier iterations.
        if (!ok || !db->exec(hide, {source})) {
            db->rollback();
            db->reportLastError(QStringLiteral("The entries could not be merged; nothing was "
                                               "changed."));
            return false;
        }
    }
    // A failed commit is rolled back too, so the message "nothing was changed" holds.
    if (!db->commit()) {
        db->rollback();
        db->reportLastError(
            QStringLiteral("The entries could not be merged; nothing was changed."));
        return false;
    }
    return true;
}

} // namespace helixor
