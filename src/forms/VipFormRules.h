#pragma once

#include <QList>
#include <QString>

namespace helixor
{

// The rules of the detailed (VIP) and simplified hydro forms that are not
// about one control alone.
namespace VipFormRules
{

// The radio groups of the detailed form: the question answers, the action
// to take and the condition.
const QList<int> &detailedRadioItems();

// A "for Other enter" text can be typed while its list says OTHER.
bool otherTextEnabled(const QString &listText);
// The explanation can be typed while the cursory evaluation was not passed.
bool explanationEnabled(bool passedCursory);

// The condition page of the detailed form, by its condition (item 74:
// 0 unacceptable, 1 marginal, 2 acceptable) and action (item 70).
struct ConditionEnabling {
    bool actions = false;       // the five actions to take
    bool otherAction = false;   // the text beside "Other"
    bool marginalRow = false;   // sticker, date, recommendation
    bool acceptableRow = false; // all actions completed, sticker, date
};
ConditionEnabling conditionEnabling(int condition, int action);

// The simplified form's choice (0 Pass, 1 Reject, 2 Condemn) as it opens on
// a condition (item 39), and the comments it then shows (item 89 for a
// rejected or condemned cylinder, else nothing).
int simplifiedChoice(int condition);
QString simplifiedComments(int condition, const QString &remarks);

} // namespace VipFormRules
} // namespace helixor
