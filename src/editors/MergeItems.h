#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace helixor
{

class CHelixorODBCDatabase;
class Prompter;

// The merge of duplicate entries (CMergeDatabaseItemsDlg): the references of every source move
// to the target and the sources are hidden, all in one transaction.
enum class MergeMode { Customers, Inspectors, SelectionValues };

struct MergeItem {
    qint64 id = 0;
    QString text;
};

namespace MergeItems
{
QString title(MergeMode mode);
QString instructions();
// The entries both lists show: not deleted, by name.
QList<MergeItem> candidates(CHelixorODBCDatabase *db, MergeMode mode);

// The OK of the dialog. sources are the selected entries of the left list in list order. True
// when the dialog closes (merged, or nothing to do without a database); false after a message,
// the dialog staying open. A failed statement undoes the whole merge.
bool merge(CHelixorODBCDatabase *db, MergeMode mode, const QList<qint64> &sources,
           std::optional<qint64> target, Prompter &prompter);
} // namespace MergeItems

} // namespace helixor
