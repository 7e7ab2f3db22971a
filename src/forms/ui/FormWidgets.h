#pragma once

#include "core/DateValue.h"

#include <QString>
#include <QStringList>

class QButtonGroup;
class QComboBox;
class QDateEdit;
class QWidget;

namespace helixor
{

// Small pieces the form's pages share.
namespace formwidgets
{

// Checks the button of a radio group's value; none for an unanswered group.
void setRadio(QButtonGroup *group, int value);
// The chosen button's value, or `unanswered` when none is checked.
int radioValue(const QButtonGroup *group, int unanswered);

// A selection list: the values, the current text selected; a current text
// not in the list is added and selected.
void fillList(QComboBox *box, const QStringList &values, const QString &current);

// A date picker that can show "no date" (an empty box) for a date the
// document does not have.
QDateEdit *datePicker(QWidget *parent, const QString &format, const QString &name);
void setPickerDate(QDateEdit *edit, const DateValue &date);
// The picked date (keeping the time of `previous` when the day is the same),
// or previous itself while nothing was picked.
DateValue pickerDate(const QDateEdit *edit, const DateValue &previous);

} // namespace formwidgets

} // namespace helixor
