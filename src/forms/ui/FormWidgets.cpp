#include "forms/ui/FormWidgets.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>

namespace helixor::formwidgets
{

namespace
{
const QDate kNoDate(1752, 9, 14);
} // namespace

void setRadio(QButtonGroup *group, int value)
{
    // An exclusive group cannot have all its buttons cleared.
    group->setExclusive(false);
    for (QAbstractButton *b : group->buttons())
        b->setChecked(group->id(b) == value);
    group->setExclusive(true);
}

int radioValue(const QButtonGroup *group, int unanswered)
{
    const int id = group->checkedId();
    return id >= 0 ? id : unanswered;
}

void fillList(QComboBox *box, const QStringList &values, const QString &current)
{
    box->clear();
    box->addItems(values);
    int at = values.indexOf(current);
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
    e->setSpecialValueText(QStringLiteral(" "));
    e->setCalendarPopup(true);
    return e;
}

void setPickerDate(QDateEdit *edit, const DateValue &date)
{
    const QDate d = date.isValid() ? date.date() : QDate();
    edit->setDate(d.isValid() && d > kNoDate ? d : kNoDate);
}

DateValue pickerDate(const QDateEdit *edit, const DateValue &previous)
{
    const QDate d = edit->date();
    if (d == kNoDate)
        return previous;
    if (previous.isValid() && previous.date() == d)
        return previous;
    return DateValue::fromDate(d);
}

} // namespace helixor::formwidgets
