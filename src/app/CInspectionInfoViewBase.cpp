/*
 * Shared parts of both variants of the inspection information panel. Each variant builds its own
 * editable fields into a form, then calls finishForm to append the read-only status fields and the
 * shortcut group and wrap the form in a scroll area. Status values go in through showStatus and
 * come back through readStatus. The static helpers build and refill pick lists without losing what
 * they show. The focus helpers put the cursor into a widget that a variant maps through
 * fieldWidget or panelWidget, and an event filter turns the serial number's loss of focus into
 * serialNumberLeft.
 */
#include "app/CInspectionInfoViewBase.h"

#include "shell/PanelFields.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

namespace helixor
{

QStringList CInspectionInfoViewBase::shortcutLines()
{
    // Each entry is a caption, one or more tabs and a key; shortcutBox splits on the tabs, so
    // extra tabs only pad the text.
    return {QStringLiteral("Calibration Wizard\tF4"), QStringLiteral("Start Recording\t\tF6"),
            QStringLiteral("Stop Recording\t\tF7"),   QStringLiteral("Pass Inspection\t\tF10"),
            QStringLiteral("Fail Inspection\t\tF11"), QStringLiteral("New File\t\tF5"),
            QStringLiteral("Open File\t\tCtrl-O"),    QStringLiteral("Save File\t\tF8"),
            QStringLiteral("Print\t\t\tCtrl-P"),      QStringLiteral("Zoom In\t\t\tPage Up"),
            QStringLiteral("Zoom Out\t\tPage Dn"),    QStringLiteral("Increase Baseline\tHome"),
            QStringLiteral("Decrease Baseline\tEnd"), QStringLiteral("Switch View\t\tF2")};
}

QGroupBox *CInspectionInfoViewBase::shortcutBox(QWidget *parent)
{
    auto *keys = new QGroupBox(QStringLiteral("Short Cut Keys"), parent);
    keys->setObjectName(QStringLiteral("shortCutKeys"));
    auto *grid = new QGridLayout(keys);
    grid->setVerticalSpacing(0);
    int row = 0;
    for (const QString &line : shortcutLines()) {
        // The list is tab-aligned text: the last tab stop comes before the key.
        grid->addWidget(new QLabel(line.section(QLatin1Char('\t'), 0, 0), keys), row, 0);
        // For "Zoom In\t\t\tPage Up", section(0) gives "Zoom In" and section(-1) gives "Page Up",
        // however many tabs lie between.
        grid->addWidget(new QLabel(line.section(QLatin1Char('\t'), -1), keys), row, 1);
        ++row;
    }
    return keys;
}

QLineEdit *CInspectionInfoViewBase::readOnlyField(QWidget *parent, const QString &name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    // Without focus these fields are skipped by Tab and by clicks, so the cursor only lands in
    // fields the user can type into.
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

CInspectionInfoViewBase::CInspectionInfoViewBase(QWidget *parent)
    : QWidget(parent), m_results(readOnlyField(this, QStringLiteral("inspectionResults"))),
      m_alloy(readOnlyField(this, QStringLiteral("alloy"))),
      m_date(readOnlyField(this, QStringLiteral("inspectionDate")))
{
    m_results->setText(inspectionResultText(0));
}

void CInspectionInfoViewBase::showStatus(const InspectionPanelValues &values)
{
    m_results->setText(values.inspectionResults);
    m_alloy->setText(values.alloy);
    m_date->setText(values.inspectionDate);
}

void CInspectionInfoViewBase::readStatus(InspectionPanelValues &values) const
{
    // Reads back exactly the three fields showStatus writes, so the status values make a round
    // trip unchanged.
    values.inspectionResults = m_results->text();
    values.alloy = m_alloy->text();
    values.inspectionDate = m_date->text();
}

void CInspectionInfoViewBase::finishForm(QWidget *form, QVBoxLayout *v)
{
    const auto field = [form, v](const QString &caption, QLineEdit *edit) {
        v->addWidget(new QLabel(caption, form));
        v->addWidget(edit);
    };
    v->addSpacing(4);
    field(QStringLiteral("Inspection Results"), m_results);
    field(QStringLiteral("Alloy"), m_alloy);
    field(QStringLiteral("Inspection Date"), m_date);
    v->addSpacing(6);
    v->addWidget(shortcutBox(form));
    v->addStretch(1);

    auto *scroll = new QScrollArea(this);
    scroll->setWidget(form);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The outer layout is installed on the panel itself, so finishForm runs once per panel; from
    // here the scroll area holds the form.
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
}

QComboBox *CInspectionInfoViewBase::editableList(QWidget *parent, const QString &name)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(true);
    // NoInsert keeps typed text out of the list: it stays in the edit line, so the entries are
    // only what refill adds.
    c->setInsertPolicy(QComboBox::NoInsert);
    return c;
}

void CInspectionInfoViewBase::keepUpperCase(QLineEdit *edit)
{
    // textEdited fires for the user's typing but not for setText, so the setText below does not
    // re-enter this handler. setText moves the cursor to the end, so the position is saved first:
    // typing "b" into "a|c" shows "AB|C".
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString &text) {
        const QString upper = text.toUpper();
        if (upper == text)
            return;
        const int at = edit->cursorPosition();
        edit->setText(upper);
        edit->setCursorPosition(at);
    });
}

void CInspectionInfoViewBase::refill(QComboBox *box, const QStringList &texts,
                                     const QList<int> &ids)
{
    const QString shown = box->currentText();
    // Blocking signals keeps clear and addItem from reporting index changes while the list is half
    // built.
    const QSignalBlocker block(box);
    box->clear();
    for (int i = 0; i < texts.size(); ++i)
        box->addItem(texts[i], i < ids.size() ? QVariant(ids[i]) : QVariant());
    // findText gives -1 when the old text is gone, which leaves nothing selected; an editable box
    // then gets its typed text back, so a value not in the list survives.
    box->setCurrentIndex(box->findText(shown, Qt::MatchExactly));
    if (box->isEditable())
        box->setEditText(shown);
}

void CInspectionInfoViewBase::fillInspectors(QComboBox *box, const FormLists &lists)
{
    QStringList names;
    QList<int> ids;
    for (const NamedId &i : lists.inspectors) {
        names << i.name;
        ids << i.id;
    }
    // Read before the box may become a pick list, because dropping the edit line can change what
    // currentText returns.
    const QString shown = box->currentText();
    // Nothing here makes the box editable again, so once the administrator password exists the
    // inspector stays a pick list.
    if (lists.adminPassword && box->isEditable())
        box->setEditable(false);
    refill(box, names, ids);
    if (!box->isEditable())
        box->setCurrentIndex(box->findText(shown, Qt::MatchExactly));
}

void CInspectionInfoViewBase::watchSerialNumber(QLineEdit *edit)
{
    // Only the last field passed is reported, because eventFilter compares against this pointer.
    m_watchedSerial = edit;
    edit->installEventFilter(this);
}

bool CInspectionInfoViewBase::eventFilter(QObject *watched, QEvent *event)
{
    // A disabled serial field reports nothing, and the event always continues to the base filter
    // below.
    if (watched == m_watchedSerial && event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Not when another window or a menu takes the focus.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
            m_watchedSerial->isEnabled())
            emit serialNumberLeft(m_watchedSerial->text());
    }
    return QWidget::eventFilter(watched, event);
}

void CInspectionInfoViewBase::focusPanelField(PanelField field)
{
    QWidget *w = panelWidget(field);
    if (!w)
        return;
    // A field this variant lacks is ignored. Selecting the text lets typing replace it; a
    // non-editable combo box only takes the focus.
    w->setFocus(Qt::OtherFocusReason);
    if (auto *edit = qobject_cast<QLineEdit *>(w))
        edit->selectAll();
    else if (auto *box = qobject_cast<QComboBox *>(w); box && box->lineEdit())
        box->lineEdit()->selectAll();
}

bool CInspectionInfoViewBase::focusField(RecordingControl::Field field)
{
    QWidget *w = fieldWidget(field);
    // False tells the caller that the field is absent or disabled, so no cursor was placed.
    if (!w || !w->isEnabled())
        return false;
    w->setFocus(Qt::OtherFocusReason);
    if (auto *edit = qobject_cast<QLineEdit *>(w))
        edit->selectAll();
    else if (auto *box = qobject_cast<QComboBox *>(w); box && box->lineEdit())
        box->lineEdit()->selectAll();
    return true;
}

} // namespace helixor
