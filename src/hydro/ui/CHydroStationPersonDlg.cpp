/*
 * Lets the user pick or type an inspector name and turns it into an inspector ID before the dialog
 * may close. The box is filled from hydroInspectorNames and starts blank. Ok goes to the accept
 * override, which checks the trimmed text and looks up the ID with hydroInspectorId. Only then
 * does it keep the name and ID for name() and id() and close.
 */
#include "hydro/ui/CHydroStationPersonDlg.h"

#include "core/Prompter.h"
#include "hydro/HydroPeople.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

namespace helixor
{

CHydroStationPersonDlg::CHydroStationPersonDlg(CHelixorODBCDatabase &db, Prompter &prompter,
                                               const QString &prompt, QWidget *parent)
    : QDialog(parent), m_db(db), m_prompter(prompter), m_box(new QComboBox(this))
{
    setWindowTitle(QStringLiteral("Select Inspector"));
    m_box->setEditable(true);
    m_box->addItems(hydroInspectorNames(db));
    // Index -1 leaves the box blank, so Ok on an untouched dialog hits the empty-name warning.
    m_box->setCurrentIndex(-1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(prompt, this));
    layout->addWidget(m_box);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    // Wired to the override, not to QDialog::accept, so Ok always passes through the checks.
    connect(buttons, &QDialogButtonBox::accepted, this, &CHydroStationPersonDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void CHydroStationPersonDlg::accept()
{
    const QString name = m_box->currentText().trimmed();
    if (name.isEmpty()) {
        m_prompter.showMessage(QStringLiteral("Please enter the inspector name, this field is "
                                              "mandatory and cannot be blank."),
                               Prompter::Icon::Warning);
        return;
    }
    m_id = hydroInspectorId(m_db, name);
    // An ID of 0 is taken as failure: the dialog stays open and m_name keeps its earlier value.
    if (m_id == 0) {
        m_prompter.showMessage(QStringLiteral("The inspector names could not be stored in the "
                                              "database."),
                               Prompter::Icon::Error);
        return;
    }
    m_name = name;
    QDialog::accept();
}

} // namespace helixor
