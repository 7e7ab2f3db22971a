/*
 * Decides a cylinder's aluminium alloy class from its maker, its manufacturing date and, for some
 * makers, its model. Each maker has fixed date cut-offs, and unknown makers use a default cut-off.
 * For the first group of four makers, a date inside their change-over window is settled by the
 * model's transition month from the model table. If no model was entered, a chooser callback asks
 * for one. Date comparisons allow a half-second tolerance, and an invalid date makes every
 * comparison false.
 */
#include "records/AlloyRule.h"

#include "core/Prompter.h"

namespace helixor
{

namespace
{

// Dates compare as the records store them: fractions of a day, equal within
// half a second. Anything involving an empty or invalid date is false.
constexpr double kHalfSecond = 0.5 / 86400.0;

double day(int y, int m, int d)
{
    return DateValue::fromDate(QDate(y, m, d)).days();
}

bool before(const DateValue &a, double b)
{
    // The tolerance means a date equal to the cut-off, within half a second, is neither before nor
    // after it.
    return a.isValid() && a.days() < b - kHalfSecond;
}

bool after(const DateValue &a, double b)
{
    return a.isValid() && a.days() > b + kHalfSecond;
}

bool onOrBefore(const DateValue &a, double b)
{
    return a.isValid() && a.days() <= b + kHalfSecond;
}

bool onOrAfter(const DateValue &a, double b)
{
    return a.isValid() && a.days() >= b - kHalfSecond;
}

int byModel(const QList<AlloyModel> &models, const DateValue &manufactured, QString &model,
            const AlloyModelChooser &chooseModel, Prompter &prompter)
{
    // The caller's model is trimmed in place, so it comes back trimmed whether or not the person
    // is asked.
    model = model.trimmed();
    if (model.isEmpty()) {
        // A missing chooser is treated like a cancelled choice.
        const std::optional<QString> chosen = chooseModel ? chooseModel() : std::nullopt;
        if (!chosen) {
            model.clear();
            // On cancel the model is emptied and the older alloy is assumed.
            return Alloy6351;
        }
        model = chosen->trimmed();
    }
    // Names must match exactly and case-sensitively after trimming; the first matching entry wins.
    for (const AlloyModel &m : models) {
        if (m.name != model)
            continue;
        // A listed model with no known transition date warns and falls back to the older alloy.
        if (!m.transition.isValid()) {
            prompter.showMessage(QStringLiteral("Could not determine alloy transition date."),
                                 Prompter::Icon::Warning);
            return Alloy6351;
        }
        // A date on the transition month's first day, or later, counts as 6061. An invalid date is
        // never "before", so it also gives 6061.
        return before(manufactured, DateValue::fromDate(m.transition).days()) ? Alloy6351
                                                                              : Alloy6061;
    }
    // A model not in the table, such as the chooser's "Other", is taken as 6061.
    return Alloy6061;
}

} // namespace

const QList<AlloyModel> &luxferAlloyModels()
{
    // The table is built on the first call and shared by every later call.
    static const QList<AlloyModel> models = [] {
        const struct {
            const char *name;
            int year, month;
        } table[] = {
            {"S30", 1988, 5},  {"S63", 1988, 5},   {"S40", 1988, 6},   {"S50", 1988, 4},
            {"S92", 1988, 4},  {"S72", 1987, 8},   {"S100", 1987, 8},  {"S80", 1988, 1},
            {"S808", 1987, 5}, {"L7", 1987, 9},    {"L8", 1987, 9},    {"L13", 1988, 5},
            {"L15", 1989, 1},  {"L26", 1988, 2},   {"L45", 1987, 11},  {"C1.2", 1989, 1},
            {"C1.5", 1989, 1}, {"C2", 1988, 11},   {"C10", 1988, 8},   {"C5", 1988, 6},
            {"C15", 1987, 11}, {"C20", 1988, 4},   {"C35", 1988, 4},   {"C50", 1988, 2},
            {"M9", 1988, 1},   {"MD15", 1987, 12}, {"ME24", 1987, 12}, {"N22", 1988, 5},
            {"N150", 1988, 5}, {"N33", 1988, 11},  {"N60", 1987, 12},  {"N122", 1987, 12},
            {"N88", 1988, 12},
        };
        QList<AlloyModel> list;
        for (const auto &row : table)
            list.append({QString::fromLatin1(row.name), QDate(row.year, row.month, 1)});
        return list;
    }();
    return models;
}

int DetermineAlloy(const QList<AlloyModel> &models, const QString &manufacturer,
                   const DateValue &manufactured, QString &model,
                   const AlloyModelChooser &chooseModel, Prompter &prompter)
{
    // Makers are compared in upper case, so any capitalisation matches.
    const QString maker = manufacturer.toUpper();
    if (maker == QLatin1String("LUXFER") || maker == QLatin1String("US DIVERS") ||
        maker == QLatin1String("DACOR") || maker == QLatin1String("SCOTT")) {
        // Only dates from 1 May 1987 through 1 February 1989 reach the model lookup. An invalid
        // date is neither before nor after, so it also goes to the model lookup.
        if (before(manufactured, day(1987, 5, 1)))
            return Alloy6351;
        if (after(manufactured, day(1989, 2, 1)))
            return Alloy6061;
        return byModel(models, manufactured, model, chooseModel, prompter);
    }
    if (maker == QLatin1String("WALTER KIDDE"))
        return onOrBefore(manufactured, day(1990, 2, 1)) ? Alloy6351 : Alloy6061;
    if (maker == QLatin1String("CATALINA")) {
        const double from = day(1995, 1, 1);
        // The window runs from 1 January 1995 for 365 days, both ends included. Dates outside it,
        // or invalid, give plain 6061.
        return onOrAfter(manufactured, from) && onOrBefore(manufactured, from + 365)
                   ? Alloy6061Catalina
                   : Alloy6061;
    }
    if (maker == QLatin1String("SCI") || maker == QLatin1String("HY-MARK"))
        return Alloy6061;
    if (maker == QLatin1String("CLIFF-IMPACT"))
        return onOrBefore(manufactured, day(1990, 7, 1)) ? Alloy6351 : Alloy6061;
    if (maker == QLatin1String("CIG GAS CYLINDERS"))
        return onOrBefore(manufactured, day(1990, 12, 31)) ? Alloy6351 : Alloy6061;
    // Any other maker uses a strict cut-off: 1 February 1990 itself gives 6061, as does an invalid
    // date.
    return before(manufactured, day(1990, 2, 1)) ? Alloy6351 : Alloy6061;
}

} // namespace helixor
