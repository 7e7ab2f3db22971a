/*
 * Turns stored retest intervals into editable text rows and checks typed rows before they become a
 * RetestIntervals value. rowsOf gives each stored specification as three strings. fromRows walks
 * the rows in order, skips rows left fully blank and stops at the first row it refuses, naming
 * that row through the prompter and badRow.
 */
#include "settings/RetestIntervalsEdit.h"

#include "core/Prompter.h"

namespace helixor::RetestIntervalsEdit
{

namespace
{

// Parses one month field after trimming and accepts only 0 to kMaxMonths: " 12 " gives 12, while
// "-1", "601", "1.5" and "" give nothing.
std::optional<int> months(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok || value < 0 || value > kMaxMonths)
        return std::nullopt;
    return value;
}

} // namespace

QList<Row> rowsOf(const RetestIntervals &intervals)
{
    QList<Row> rows;
    for (const RetestInterval &i : intervals.specifications)
        rows.append({i.specification, QString::number(i.hydroMonths),
                     QString::number(i.eddyCurrentMonths)});
    return rows;
}

std::optional<RetestIntervals> fromRows(int hydroMonths, int eddyCurrentMonths,
                                        const QList<Row> &rows, Prompter &prompter, int *badRow)
{
    // Each refusal goes through here, so badRow is set only when the caller passed it, the warning
    // is shown once, and the caller gets no intervals at all.
    auto refuse = [&](int row, const QString &text) -> std::optional<RetestIntervals> {
        if (badRow)
            *badRow = row;
        prompter.showMessage(text, Prompter::Icon::Warning);
        return std::nullopt;
    };
    RetestIntervals result;
    result.hydroMonths = hydroMonths;
    result.eddyCurrentMonths = eddyCurrentMonths;
    // Clearing makes the result hold only the rows accepted below, whatever a fresh
    // RetestIntervals starts with.
    result.specifications.clear();
    for (int r = 0; r < rows.size(); ++r) {
        const Row &row = rows.at(r);
        const QString specification = row.specification.trimmed();
        if (specification.isEmpty() && row.hydroMonths.trimmed().isEmpty() &&
            row.eddyCurrentMonths.trimmed().isEmpty())
            continue;
        if (specification.isEmpty())
            return refuse(r, QStringLiteral("Please enter the specification the intervals of row "
                                            "%1 are for.")
                                 .arg(r + 1));
        const auto hydro = months(row.hydroMonths);
        const auto eddy = months(row.eddyCurrentMonths);
        if (!hydro || !eddy)
            return refuse(r, QStringLiteral("The intervals of %1 must be whole months from 0 to "
                                            "%2 (0: never due).")
                                 .arg(specification)
                                 .arg(kMaxMonths));
        // A non-empty specification from forSpecification means an earlier accepted row already
        // named this one.
        if (!result.forSpecification(specification).specification.isEmpty())
            return refuse(r, QStringLiteral("%1 is listed more than once.").arg(specification));
        // The cap is checked before appending, so with kSpecifications rows already accepted the
        // next non-blank row is refused; skipped blank rows do not count toward it.
        if (result.specifications.size() == RetestIntervals::kSpecifications)
            return refuse(r, QStringLiteral("At most %1 specifications can have intervals of "
                                            "their own.")
                                 .arg(RetestIntervals::kSpecifications));
        result.specifications.append({specification, *hydro, *eddy});
    }
    return result;
}

} // namespace helixor::RetestIntervalsEdit
