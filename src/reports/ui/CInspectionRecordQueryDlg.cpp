/*
 * Builds a dialog that shows an InspectionSearchFilter's current values in editors and writes them
 * back only when OK is pressed. The constructor reads each filter field into a line edit, combo
 * box, check box or date bound, and accept() reads every editor back into the same referenced
 * filter before closing, so Cancel leaves it as it was. Combo boxes carry the stored id or code as
 * item data, with an "Any" or "Does not matter" entry at index 0. hydroMode picks the result codes
 * and the labels of the inspector, date and result rows.
 */
#include "reports/ui/CInspectionRecordQueryDlg.h"

#include "reports/InspectionSearchFilter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace helixor
{

namespace
{
// Item data of the leading "Any" entry that fill() adds to the customer, inspector and shop boxes,
// so accepting "Any" stores 0 as the id.
constexpr int kAny = 0;

// Selects the item whose data equals the value. A value not in the list, such as an id no longer
// offered, falls back to index 0, the first entry.
void select(QComboBox *box, const QVariant &data)
{
    const int i = box->findData(data);
    box->setCurrentIndex(i >= 0 ? i : 0);
}

// Places an already built From/To pair on one row, and adding them to the row's layout makes the
// row their parent. Each picker gets stretch 1, so both widen evenly.
QWidget *boundRow(QWidget *parent, CInspectionRecordQueryDlg::DateBound &from,
                  CInspectionRecordQueryDlg::DateBound &to)
{
    auto *row = new QWidget(parent);
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(new QLabel(QStringLiteral("From"), row));
    h->addWidget(from.enabled);
    h->addWidget(from.date, 1);
    h->addSpacing(12);
    h->addWidget(new QLabel(QStringLiteral("To"), row));
    h->addWidget(to.enabled);
    h->addWidget(to.date, 1);
    return row;
}
} // namespace

CInspectionRecordQueryDlg::CInspectionRecordQueryDlg(InspectionSearchFilter &filter,
                                                     const InspectionQueryChoices &choices,
                                                     bool hydroMode, QWidget *parent)
    : QDialog(parent), m_filter(filter), m_hydro(hydroMode)
{
    setWindowTitle(QStringLiteral("Inspection Record Query"));

    m_serial = new QLineEdit(filter.serialNumber, this);
    // Typing is capped at the filter's own text limit, so the stored text stays within it.
    m_serial->setMaxLength(InspectionSearchFilter::MaxTextLength);
    m_manufacturer = new QComboBox(this);
    m_manufacturer->addItem(QStringLiteral("Any"));
    m_manufacturer->addItems(choices.manufacturers);
    // Trimmed, so a name with stray spaces still matches a listed item exactly. An empty name
    // selects "Any".
    const QString maker = filter.manufacturer.trimmed();
    if (!maker.isEmpty() && m_manufacturer->findText(maker, Qt::MatchExactly) < 0)
        m_manufacturer->addItem(maker); // a filter from a report file keeps its manufacturer
    // After the addItem above, findText finds any non-empty name, so the index here is never -1.
    m_manufacturer->setCurrentIndex(
        maker.isEmpty() ? 0 : m_manufacturer->findText(maker, Qt::MatchExactly));
    // Manufacturing dates use month/year pickers. accept() stores them as the first day of the
    // month.
    m_mfgFrom = makeBound(filter.mfgFromEnabled, filter.mfgFrom.date(), true);
    m_mfgTo = makeBound(filter.mfgToEnabled, filter.mfgTo.date(), true);

    auto *cylinder = new QGroupBox(QStringLiteral("Cylinder Information"), this);
    auto *cg = new QGridLayout(cylinder);
    cg->addWidget(new QLabel(QStringLiteral("Serial Number"), cylinder), 0, 0);
    cg->addWidget(m_serial, 0, 1);
    cg->addWidget(new QLabel(QStringLiteral("Manufacturer"), cylinder), 1, 0);
    cg->addWidget(m_manufacturer, 1, 1);
    cg->addWidget(new QLabel(QStringLiteral("Manufacturing Date"), cylinder), 2, 0);
    cg->addWidget(boundRow(cylinder, m_mfgFrom, m_mfgTo), 2, 1);
    cg->setColumnStretch(1, 1);

    m_customer = new QComboBox(this);
    fill(m_customer, choices.customers);
    // Customer is matched by name, not id. An unlisted name gives -1 and falls back to index 0,
    // "Any".
    const int customer = m_customer->findText(filter.customerName, Qt::MatchExactly);
    m_customer->setCurrentIndex(customer > 0 ? customer : 0);
    m_inspector = new QComboBox(this);
    fill(m_inspector, choices.inspectors);
    // Inspector and shop, unlike customer, are matched by their stored id through select().
    select(m_inspector, filter.inspectorID);
    m_shop = new QComboBox(this);
    fill(m_shop, choices.shops);
    select(m_shop, filter.shopID);
    m_dateFrom = makeBound(filter.dateFromEnabled, filter.dateFrom.date(), false);
    m_dateTo = makeBound(filter.dateToEnabled, filter.dateTo.date(), false);

    m_result = new QComboBox(this);
    // The filter's own AnyResult value is the data of "Any", so accepting it stores that value
    // back unchanged.
    m_result->addItem(QStringLiteral("Any"), InspectionSearchFilter::AnyResult);
    if (hydroMode) {
        // Each disposition's item data is the character code of its letter, A to E. Only A gets
        // its own text; B to E take dispositionText.
        for (int code = 'A'; code <= 'E'; ++code) {
            const QString text = code == 'A' ? QStringLiteral("A - Pass")
                                             : InspectionSearchFilter::dispositionText(code);
            m_result->addItem(text, code);
        }
    } else {
        // The item order differs from the code order. select() matches on data, so a stored 0
        // still picks "Not Determined" in the third row.
        m_result->addItem(QStringLiteral("Passed"), 1);
        m_result->addItem(QStringLiteral("Failed"), 2);
        m_result->addItem(QStringLiteral("Not Determined"), 0);
    }
    select(m_result, filter.resultCode);
    m_eddyCurrent = new QComboBox(this);
    // DoesNotMatter is the first entry's data; Yes stores 1 and No stores 0.
    m_eddyCurrent->addItem(QStringLiteral("Does not matter"),
                           InspectionSearchFilter::DoesNotMatter);
    m_eddyCurrent->addItem(QStringLiteral("Yes"), 1);
    m_eddyCurrent->addItem(QStringLiteral("No"), 0);
    select(m_eddyCurrent, filter.eddyCurrentPerformed);
    m_tracking = new QLineEdit(filter.customerTrackingNo, this);
    m_tracking->setMaxLength(InspectionSearchFilter::MaxTextLength);
    m_showDeleted = new QCheckBox(QStringLiteral("Show Deleted Records"), this);
    // showDeleted is an int, and any nonzero value ticks the box. accept() writes back only 0 or
    // 1.
    m_showDeleted->setChecked(filter.showDeleted != 0);

    auto *other = new QGroupBox(QStringLiteral("Other Information"), this);
    auto *og = new QGridLayout(other);
    // Kept as members so their mode-dependent text can be read back through the accessors.
    m_inspectorLabel =
        new QLabel(hydroMode ? QStringLiteral("Hydro By") : QStringLiteral("Inspected By"), other);
    m_dateLabel = new QLabel(
        hydroMode ? QStringLiteral("Hydro Test Date") : QStringLiteral("Inspection Date"), other);
    m_resultLabel = new QLabel(hydroMode ? QStringLiteral("Hydro Disposition")
                                         : QStringLiteral("Inspection Result"),
                               other);
    // row is post-incremented on each editor, so each label-editor pair takes the next grid row.
    // The Show Deleted box spans both columns of the last row.
    int row = 0;
    og->addWidget(new QLabel(QStringLiteral("Customer"), other), row, 0);
    og->addWidget(m_customer, row++, 1);
    og->addWidget(m_inspectorLabel, row, 0);
    og->addWidget(m_inspector, row++, 1);
    og->addWidget(new QLabel(QStringLiteral("Shop"), other), row, 0);
    og->addWidget(m_shop, row++, 1);
    og->addWidget(m_dateLabel, row, 0);
    og->addWidget(boundRow(other, m_dateFrom, m_dateTo), row++, 1);
    og->addWidget(m_resultLabel, row, 0);
    og->addWidget(m_result, row++, 1);
    og->addWidget(new QLabel(QStringLiteral("Eddy Current Test Performed"), other), row, 0);
    og->addWidget(m_eddyCurrent, row++, 1);
    og->addWidget(new QLabel(QStringLiteral("Customer Tracking No."), other), row, 0);
    og->addWidget(m_tracking, row++, 1);
    og->addWidget(m_showDeleted, row++, 0, 1, 2);
    og->setColumnStretch(1, 1);

    auto *wildcards = new QGroupBox(QStringLiteral("Wildcards for searching"), this);
    auto *wl = new QVBoxLayout(wildcards);
    auto *help = new QLabel(
        QStringLiteral("The serial number and customer tracking number fields can be searched "
                       "using wildcards such as % (equivalent of a typical * wildcard) to "
                       "replace any number of unknown characters, you can also use _ "
                       "(underscore) to replace a single character.") +
            QStringLiteral(" Any other standard Transact-SQL LIKE expressions are accepted."),
        wildcards);
    help->setWordWrap(true);
    wl->addWidget(help);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(cylinder);
    layout->addWidget(other);
    layout->addWidget(wildcards);
    layout->addWidget(buttons);
    setMinimumWidth(520);
}

CInspectionRecordQueryDlg::DateBound
CInspectionRecordQueryDlg::makeBound(int enabled, const QDate &date, bool monthYear)
{
    DateBound b;
    b.enabled = new QCheckBox(this);
    b.enabled->setChecked(enabled != 0);
    // An invalid stored date opens the picker on today's date instead.
    b.date = new QDateEdit(date.isValid() ? date : QDate::currentDate(), this);
    // Month-year pickers show no day and no calendar popup. Full dates get a popup.
    if (monthYear) {
        b.date->setDisplayFormat(QStringLiteral("MM/yyyy"));
    } else {
        b.date->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
        b.date->setCalendarPopup(true);
    }
    // The picker starts disabled when its bound is off. The toggled connection then keeps it in
    // step with the check box.
    b.date->setEnabled(enabled != 0);
    connect(b.enabled, &QCheckBox::toggled, b.date, &QWidget::setEnabled);
    return b;
}

void CInspectionRecordQueryDlg::fill(QComboBox *box, const QList<QueryChoice> &choices)
{
    // "Any" comes first with data kAny, then each choice's name with its id as data, so
    // currentData() yields the id to store.
    box->addItem(QStringLiteral("Any"), kAny);
    for (const QueryChoice &c : choices)
        box->addItem(c.name, c.id);
}

void CInspectionRecordQueryDlg::accept()
{
    InspectionSearchFilter &f = m_filter;
    f.hydroMode = m_hydro;
    f.serialNumber = m_serial->text();
    f.customerTrackingNo = m_tracking->text();
    // The manufacturer box has no item data, so its text is stored. Customer, inspector and shop
    // store both the shown name and the id.
    f.manufacturer = m_manufacturer->currentText();
    f.customerName = m_customer->currentText();
    f.customerID = m_customer->currentData().toInt();
    f.inspectorName = m_inspector->currentText();
    f.inspectorID = m_inspector->currentData().toInt();
    f.shopName = m_shop->currentText();
    f.shopID = m_shop->currentData().toInt();
    f.resultCode = m_result->currentData().toInt();
    f.eddyCurrentPerformed = m_eddyCurrent->currentData().toInt();
    f.showDeleted = m_showDeleted->isChecked() ? 1 : 0;
    // The date is stored even when its bound is off, so the constructor shows it again the next
    // time the dialog opens on this filter.
    auto store = [](const DateBound &b, int &enabled, DateValue &value, bool monthYear) {
        enabled = b.enabled->isChecked() ? 1 : 0;
        const QDate d = b.date->date();
        // A month-year picker stands for the first day of its month.
        value = DateValue::fromDate(monthYear ? QDate(d.year(), d.month(), 1) : d);
    };
    store(m_mfgFrom, f.mfgFromEnabled, f.mfgFrom, true);
    store(m_mfgTo, f.mfgToEnabled, f.mfgTo, true);
    store(m_dateFrom, f.dateFromEnabled, f.dateFrom, false);
    store(m_dateTo, f.dateToEnabled, f.dateTo, false);
    // The base accept() runs last, so the filter is fully written before the dialog reports
    // Accepted.
    QDialog::accept();
}

} // namespace helixor
