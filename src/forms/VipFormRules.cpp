/*
 * Plain functions that decide which parts of the detailed and simplified hydro forms are enabled
 * and what the simplified form opens with.
 */
#include "forms/VipFormRules.h"

namespace helixor::VipFormRules
{

const QList<int> &detailedRadioItems()
{
    // Built once on first call: items 47 to 60, then 17, 70 and 74, seventeen in all.
    static const QList<int> items = [] {
        QList<int> l;
        for (int item = 47; item <= 60; ++item)
            l << item;
        l << 17 << 70 << 74;
        return l;
    }();
    return items;
}

bool otherTextEnabled(const QString &listText)
{
    return listText.compare(QLatin1String("OTHER"), Qt::CaseInsensitive) == 0;
}

bool explanationEnabled(bool passedCursory)
{
    return !passedCursory;
}

ConditionEnabling conditionEnabling(int condition, int action)
{
    ConditionEnabling e;
    e.actions = condition == 0;
    e.otherAction = condition == 0 && action == 4;
    e.marginalRow = condition == 1;
    e.acceptableRow = condition == 2;
    return e;
}

int simplifiedChoice(int condition)
{
    // Any condition other than 1 or 2, including an unanswered 3, opens as Pass (0).
    return condition == 1 || condition == 2 ? condition : 0;
}

QString simplifiedComments(int condition, const QString &remarks)
{
    return condition == 1 || condition == 2 ? remarks : QString();
}

} // namespace helixor::VipFormRules
