/*
 * Shows a HydroCalibrationEntry as a form. Each button handler first copies the widgets into the
 * entry's fields with takeFields, lets the entry act, then copies the fields and the log back with
 * showFields. The entry holds the state, and the dialog keeps only pointers to its widgets. The
 * log pane only ever shows the entry's log.
 */
#include "hydro/ui/CHydroAcqCalibrationDataEntryDlg.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace helixor
{

namespace
{
// Builds a spin box that runs from -maximum to maximum; for example, number(1, 1e6, p) accepts
// -1000000.0 to 1000000.0, shown with one decimal.
QDoubleSpinBox *number(int decimals, double maximum, QWidget *parent)
{
    auto *box = new QDoubleSpinBox(parent);
    box->setDecimals(decimals);
    box->setRange(-maximum, maximum);
    return box;
}
} // namespace

CHydroAcqCalibrationDataEntryDlg::CHydroAcqCalibrationDataEntryDlg(HydroCalibrationEntry &entry,
                                                                   QWidget *parent)
    : QDialog(parent), m_entry(entry)
{
    setWindowTitle(HydroCalibrationEntry::caption());
    m_serial = new QLineEdit(this);
    m_customer = new QComboBox(this);
    m_customer->setEditable(true);
    m_customer->setInsertPolicy(QComboBox::NoInsert);
    m_total = number(1, 1e6, this);
    m_permanent = number(1, 1e6, this);
    m_pressure = number(0, 1e6, this);
    m_code = new QComboBox(this);
    // Each code text is shown in full, and its first character is kept as the item's data.
    for (const QString &code : HydroCalibrationEntry::codeTexts())
        m_code->addItem(code, code.left(1));
    m_remarks = new QLineEdit(this);
    m_log = new QPlainTextEdit(this);
    m_log->setReadOnly(true);
    m_log->setMinimumHeight(90);

    // The operator and supervisor names are read once here; later changes to the entry's people do
    // not update this label.
    auto *people = new QLabel(QStringLiteral("Operator: %1\nSupervisor: %2")
                                  .arg(entry.operatorPerson().name, entry.supervisor().name),
                              this);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Serial #"), m_serial);
    form->addRow(QStringLiteral("Customer/Owner"), m_customer);
    form->addRow(QStringLiteral("Total Expansion (CC)"), m_total);
    form->addRow(QStringLiteral("Permanent Expansion (CC)"), m_permanent);
    form->addRow(QStringLiteral("Test Pressure"), m_pressure);
    form->addRow(QStringLiteral("Test Result Code"), m_code);
    form->addRow(QStringLiteral("Remarks"), m_remarks);

    m_store = new QPushButton(QStringLiteral("Store Record (F2)"), this);
    m_store->setShortcut(Qt::Key_F2);
    auto *clear = new QPushButton(QStringLiteral("Clear All Fields (F5)"), this);
    clear->setShortcut(Qt::Key_F5);
    auto *close = new QPushButton(QStringLiteral("Close"), this);
    auto *buttons = new QVBoxLayout;
    // With autoDefault off, Enter in a field presses none of these buttons.
    for (QPushButton *b : {m_store, clear, close}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    // The stretch goes in at index 2, between Clear and Close, which pushes Close to the bottom.
    buttons->insertStretch(2);

    auto *top = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    left->addWidget(people);
    left->addLayout(form);
    top->addLayout(left, 1);
    top->addLayout(buttons);
    auto *all = new QVBoxLayout(this);
    all->addLayout(top);
    all->addWidget(new QLabel(QStringLiteral("Log"), this));
    all->addWidget(m_log);

    // The fields are taken before storing and shown after it, so whatever the entry leaves in its
    // fields and its log appears in the form.
    connect(m_store, &QPushButton::clicked, this, [this] {
        takeFields();
        const bool stored = m_entry.StoreRecord();
        showFields();
        // After a failed store whose lastProblem is 2, focus goes to the customer box. Every other
        // outcome returns focus to the serial field.
        if (stored || m_entry.lastProblem() != 2)
            m_serial->setFocus();
        else
            m_customer->setFocus();
    });
    // Clear also takes the fields first, so ClearAll works on what is on screen.
    connect(clear, &QPushButton::clicked, this, [this] {
        takeFields();
        m_entry.ClearAll();
        showFields();
        m_serial->setFocus();
    });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    showFields();
}

// Replaces the customer list but keeps the typed text: index -1 leaves no item selected, and then
// the old edit text is restored.
void CHydroAcqCalibrationDataEntryDlg::setCustomers(const QStringList &names)
{
    const QString current = m_customer->currentText();
    m_customer->clear();
    m_customer->addItems(names);
    m_customer->setCurrentIndex(-1);
    m_customer->setEditText(current);
}

void CHydroAcqCalibrationDataEntryDlg::takeFields()
{
    HydroCalibrationEntry::Fields &f = m_entry.fields();
    f.serialNumber = m_serial->text();
    // The customer is taken as typed text rather than as a list index, so a name that is not in
    // the list passes through too.
    f.customer = m_customer->currentText();
    f.totalExpansion = m_total->value();
    f.permanentExpansion = m_permanent->value();
    f.testPressure = m_pressure->value();
    // The code is stored as the combo's index, not as its item data.
    f.code = m_code->currentIndex();
    f.remarks = m_remarks->text();
}

void CHydroAcqCalibrationDataEntryDlg::showFields()
{
    const HydroCalibrationEntry::Fields &f = m_entry.fields();
    m_serial->setText(f.serialNumber);
    m_total->setValue(f.totalExpansion);
    m_permanent->setValue(f.permanentExpansion);
    m_pressure->setValue(f.testPressure);
    m_code->setCurrentIndex(f.code);
    m_remarks->setText(f.remarks);
    m_log->setPlainText(m_entry.log());
}

} // namespace helixor
