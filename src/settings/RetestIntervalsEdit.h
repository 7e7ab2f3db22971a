#pragma once

#include "settings/SettingsValues.h"

#include <QList>
#include <QString>

#include <optional>

namespace helixor
{

class Prompter;

// The retest intervals as the shop types them: the defaults and one row per
// specification that differs, checked before anything is saved.
namespace RetestIntervalsEdit
{

constexpr int kMaxMonths = 600;

struct Row {
    QString specification;
    QString hydroMonths;
    QString eddyCurrentMonths;
};

// The rows of stored intervals, in their order.
QList<Row> rowsOf(const RetestIntervals &intervals);

// The intervals of typed rows. Rows left entirely blank are skipped; any
// other row needs a specification, named once, and whole months from 0 to
// kMaxMonths. Says what is wrong through the prompter and gives nothing,
// with the row index in badRow, when a row is refused.
std::optional<RetestIntervals> fromRows(int hydroMonths, int eddyCurrentMonths,
                                        const QList<Row> &rows, Prompter &prompter,
                                        int *badRow = nullptr);

} // namespace RetestIntervalsEdit
} // namespace helixor
