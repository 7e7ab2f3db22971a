/*
 * Collects the operator and supervisor names for a hydro test. Both combo boxes list the known
 * inspector names but also accept typed text. accept() closes the dialog only once both names are
 * present and each resolves to a nonzero id.
 */
#include "hydro/ui/CHydroSelectPeopleDlg.h"

#include "core/Prompter.h"
#include "hydro/HydroPeople.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>

namespace helixor
{

CHydroSelectPeopleDlg::CHydroSelectPeopleDlg(CHelixorODBCDatabase &db, Prompter &prompter,
                                             QWidget *parent)
    : QDialog(parent), m_db(db), m_prompter(prompter), m_operator(new QComboBox(this)),
      m_supervisor(new QComboBox(this))
{
    setWindowTitle(QStringLiteral("Hydro Testing"));
    const QStringList names = hydroInspectorNames(db);
    for (QComboBox *box : {m_operator, m_supervisor}) {
        box->setEditable(true);
        box->addItems(names);
        // Index -1 leaves both boxes empty, so a name must be picked or typed.
        box->setCurrentIndex(-1);
    }
    auto *form = new QFormLayout(this);
    form->addRow(new QLabel(QStringLiteral("Please select hydro operator name"), this));
    form->addRow(m_operator);
    form->addRow(new QLabel(QStringLiteral("Please select hydro supervisor name"), this));
    form->addRow(m_supervisor);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CHydroSelectPeopleDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CHydroSelectPeopleDlg::reject);
}

void CHydroSelectPeopleDlg::accept()
{
    // Trimming makes a name of only spaces count as blank.
    const QString op = m_operator->currentText().trimmed();
    const QString sup = m_supervisor->currentText().trimmed();
    if (op.isEmpty()) {
        m_prompter.showMessage(QStringLiteral("Please enter the inspector name, this field is "
                                              "mandatory and cannot be blank."),
                               Prompter::Icon::Warning);
        return;
    }
    if (sup.isEmpty()) {
        m_prompter.showMessage(QStringLiteral("Please enter the supervisor name, this field is "
                                              "mandatory and cannot be blank."),
                               Prompter::Icon::Warning);
        return;
    }
    // m_people is filled before the id check, so it holds the names even when the dialog then
    // stays open. A 0 id from either lookup keeps the dialog open with an error.
    m_people = {op, hydroInspectorId(m_db, op), sup, hydroInspectorId(m_db, sup)};
    if (m_people.operatorId == 0 || m_people.supervisorId == 0) {
        m_prompter.showMessage(QStringLiteral("The inspector names could not be stored in the "
                                              "database."),
                               Prompter::Icon::Error);
        return;
    }
    // Reached only with both names and both ids set, so people() holds complete values once exec
    // returns Accepted.
    QDialog::accept();
}

} // namespace helixor
