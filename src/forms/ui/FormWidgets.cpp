/*
 * Provides the widget factories and value helpers that the inspection form pages use: named line
 * edits, check boxes, combo lists, date pickers and radio rows, plus functions that move values
 * into and out of them. Date pickers made by datePicker take kNoDate as their minimum and show it
 * as a blank, and setPickerDate and pickerDate rely on that date to stand for "no date". Radio
 * groups carry each button's index as its value.
 */
#include "forms/ui/FormWidgets.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

namespace helixor::formwidgets
{

namespace
{
// The lowest date a picker allows, and the value that stands for an empty date.
const QDate kNoDate(1752, 9, 14);
} // namespace

void setRadio(QButtonGroup *group, int value)
{
    // An exclusive group cannot have all its buttons cleared.
    group->setExclusive(false);
    // A value that matches no button's id leaves every button unchecked.
    for (QAbstractButton *b : group->buttons())
        b->setChecked(group->id(b) == value);
    group->setExclusive(true);
}

int radioValue(const QButtonGroup *group, int unanswered)
{
    const int id = group->checkedId();
    // checkedId() is -1 when nothing is checked, so the caller's fallback is returned instead.
    return id >= 0 ? id : unanswered;
}

void fillList(QComboBox *box, const QStringList &values, const QString &current)
{
    box->clear();
    box->addItems(values);
    int at = values.indexOf(current);
    // A non-empty value missing from the list is appended so it can still be shown; an empty one
    // leaves the index at -1, with nothing selected.
    if (at < 0 && !current.isEmpty()) {
        box->addItem(current);
        at = box->count() - 1;
    }
    box->setCurrentIndex(at);
    if (box->isEditable())
        box->setEditText(current);
}

QDateEdit *datePicker(QWidget *parent, const QString &format, const QString &name)
{
    auto *e = new QDateEdit(parent);
    e->setObjectName(name);
    e->setDisplayFormat(format);
    e->setMinimumDate(kNoDate);
    // Together with the minimum date, this makes the minimum show as blank text.
    e->setSpecialValueText(QStringLiteral(" "));
    e->setCalendarPopup(true);
    return e;
}

void setPickerDate(QDateEdit *edit, const DateValue &date)
{
    const QDate d = date.isValid() ? date.date() : QDate();
    // Invalid dates, and dates on or before kNoDate, are shown as the blank minimum.
    edit->setDate(d.isValid() && d > kNoDate ? d : kNoDate);
}

DateValue pickerDate(const QDateEdit *edit, const DateValue &previous)
{
    const QDate d = edit->date();
    if (d == kNoDate)
        return previous;
    // When the date is unchanged, the previous DateValue is returned as it is rather than rebuilt
    // from the date alone.
    if (previous.isValid() && previous.date() == d)
        return previous;
    return DateValue::fromDate(d);
}

QLineEdit *line(QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    return e;
}

QCheckBox *check(QWidget *parent, const QString &text, const char *name)
{
    auto *c = new QCheckBox(text, parent);
    c->setObjectName(QLatin1String(name));
    return c;
}

QLabel *label(QWidget *parent, const QString &text)
{
    auto *l = new QLabel(text, parent);
    l->setWordWrap(true);
    return l;
}

QPlainTextEdit *summaryBox(QWidget *parent, const char *name)
{
    auto *s = new QPlainTextEdit(parent);
    s->setObjectName(QLatin1String(name));
    s->setReadOnly(true);
    s->setMaximumHeight(70);
    return s;
}

// Three radio buttons with the values 0, 1, 2, in a row.
QButtonGroup *radioRow(QWidget *parent, QLayout *into, const QStringList &texts, const char *name)
{
    auto *group = new QButtonGroup(parent);
    group->setObjectName(QLatin1String(name));
    for (int i = 0; i < texts.size(); ++i) {
        auto *b = new QRadioButton(texts[i], parent);
        // Buttons are named after the group plus their index, for example "verdict0" and
        // "verdict1".
        b->setObjectName(QStringLiteral("%1%2").arg(QLatin1String(name)).arg(i));
        group->addButton(b, i);
        into->addWidget(b);
    }
    return group;
}

QComboBox *list(QWidget *parent, const char *name, bool editable)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->setEditable(editable);
    // Text typed into an editable list is never added to its items.
    if (editable)
        c->setInsertPolicy(QComboBox::NoInsert);
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    c->setMinimumContentsLength(10);
    return c;
}

bool leavesSerial(QObject *watched, QLineEdit *serial, QEvent *event)
{
    if (watched != serial || event->type() != QEvent::FocusOut || !serial->isEnabled())
        return false;
    const auto reason = static_cast<QFocusEvent *>(event)->reason();
    // Focus moving to another window or to a popup does not count as leaving the field.
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

} // namespace helixor::formwidgets
