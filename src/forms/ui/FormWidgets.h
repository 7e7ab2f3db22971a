#pragma once

#include "core/DateValue.h"

#include <QString>
#include <QStringList>

class QButtonGroup;
class QComboBox;
class QDateEdit;
class QCheckBox;
class QEvent;
class QLabel;
class QObject;
class QLayout;
class QLineEdit;
class QPlainTextEdit;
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

// SelectionValues types of the pages' lists.
enum ValueType {
    Manufacturer = 1,
    Material = 2,
    Volume = 3,
    Color = 4,
    Pressure = 5,
    Market = 6,
    Valve = 7,
    Gas = 8,
    Specification = 9,
    Size = 10,
    Agency = 11
};

// Whether an event is the serial number field losing the focus to another
// field of the form, which offers an earlier inspection's description.
bool leavesSerial(QObject *watched, QLineEdit *serial, QEvent *event);

// Named controls of the pages (tests find them by name).
QLineEdit *line(QWidget *parent, const char *name);
QCheckBox *check(QWidget *parent, const QString &text, const char *name);
QLabel *label(QWidget *parent, const QString &text); // wraps
QPlainTextEdit *summaryBox(QWidget *parent, const char *name);
// Radio buttons named name0, name1, ... in a group whose ids are their
// values, laid out into `into`.
QButtonGroup *radioRow(QWidget *parent, QLayout *into, const QStringList &texts, const char *name);
// A drop-down list, editable or not.
QComboBox *list(QWidget *parent, const char *name, bool editable = false);

} // namespace formwidgets

} // namespace helixor
