/*
 * Runs the inspection form for the document: it takes the panel's contents, stores the names,
 * builds an InspectionFormModel over the document, hands it to the runSheet hook and, when the
 * sheet was confirmed on an editable inspection, writes the model back. The database connection is
 * optional; without one the customer write-back and the name commits are skipped. The hooks
 * connect it to the user interface and each is checked before it is called, a missing runSheet
 * making the form count as not confirmed. applyStatus and setInspectionStatus handle Pass and Fail
 * on the same document.
 */
#include "forms/InspectionFormCommand.h"

#include "core/AppPaths.h"
#include "core/Prompter.h"
#include "database/HelixorODBCDatabase.h"
#include "document/HelixorDoc.h"
#include "document/PSIFormData.h"
#include "forms/FormRecords.h"
#include "forms/InspectionFormModel.h"
#include "records/PanelNames.h"
#include "settings/SettingsValues.h"

#include <QDir>

namespace helixor
{

namespace
{
// Form item set to 1 each time the form is opened.
constexpr int kFormOpenedItem = 46;
constexpr int kThreadingItem = 30;
constexpr int kConditionItem = 39;
// The answer value written to the threading and condition items on Fail.
constexpr int kUnacceptable = 2;
} // namespace

InspectionFormCommand::InspectionFormCommand(CHelixorDoc &doc, SettingsStore &settings,
                                             Prompter &prompter)
    : m_doc(doc), m_settings(settings), m_prompter(prompter)
{
}

bool InspectionFormCommand::connected() const
{
    return m_db && m_db->isOpen();
}

int InspectionFormCommand::formKind() const
{
    // The stored preference is read afresh on each call.
    return PreferenceValues::load(m_settings).useVIPFormInsteadOfPSI;
}

bool InspectionFormCommand::usableFolderName(const QString &name)
{
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    if (name.isEmpty() || name == QStringLiteral(".") || name == QStringLiteral(".."))
        return false;
    for (QChar c : name) {
        // Rejects any character of forbidden and any control character below 32, so "A/B" or a
        // name containing a tab is refused; the name is appended to the data directory when a
        // folder is made for it.
        if (forbidden.contains(c) || c.unicode() < 32)
            return false;
    }
    return true;
}

void InspectionFormCommand::commitNames(bool updateNumber, const QString &formNumber)
{
    if (!connected())
        return;
    QString error;
    // A failure is reported but does not stop the caller.
    if (!CommitPanelNames(*m_db, m_doc, updateNumber, formNumber, &error))
        m_prompter.showMessage(
            QStringLiteral("The customer and inspector names could not be stored in the "
                           "database.\n\n") +
                error,
            Prompter::Icon::Error);
}

bool InspectionFormCommand::OpenInspectionForm()
{
    // The panel's contents must be in the document before the names are committed and the model is
    // built from the document.
    if (m_hooks.takePanelContents && !m_hooks.takePanelContents())
        return false;
    commitNames(false, QString());
    m_doc.inspectionForm().setIntValue(kFormOpenedItem, 1);

    const PreferenceValues prefs = PreferenceValues::load(m_settings);
    // The model gets the database only while it is open, so its customer look-ups find nothing
    // without a connection.
    InspectionFormModel model(m_doc, prefs.psiWorkingPressureUnits, connected() ? m_db : nullptr);
    // Any kind other than 1 or 2 from the settings becomes the main form, 0.
    model.kind = formKind() == 1 || formKind() == 2 ? formKind() : 0;
    if (!m_hooks.runSheet || !m_hooks.runSheet(model))
        return false;
    // A stored inspection is only looked at: its record stays as it was.
    if (model.readOnly()) {
        if (m_hooks.refreshViews)
            m_hooks.refreshViews();
        return true;
    }
    // confirm fills in unanswered and derived items before apply copies the model into the
    // document.
    model.confirm();
    model.apply(m_doc);
    m_doc.setModified(true);

    if (connected()) {
        const CPSIFormData &form = m_doc.inspectionForm();
        CustomerParticulars c;
        // The name and ID come from the document after apply, so they are the ones confirmed on
        // the form.
        c.id = m_doc.customerID;
        c.name = m_doc.fields().customerName;
        c.address = form.text(1);
        c.city = form.text(2);
        c.state = form.text(3);
        c.zipCode = form.text(4);
        c.phone = form.text(5);
        // The detailed and simplified forms also carry the customer's
        // certification and e-mail.
        const bool withContact = model.kind != 0;
        if (withContact) {
            c.certification = form.text(62);
            c.email = form.text(64);
        }
        bool inserted = false;
        QString error;
        if (!writeBackCustomer(m_db, c, withContact, &inserted, &error)) {
            m_prompter.showMessage(
                QStringLiteral("The customer could not be stored in the database.\n\n") + error,
                Prompter::Icon::Error);
        } else {
            // The document takes the trimmed name that writeBackCustomer stored.
            m_doc.fields().customerName = c.name;
            if (inserted) {
                m_doc.customerID = c.id;
                if (m_hooks.customerAdded)
                    m_hooks.customerAdded(c.name, c.id);
            }
            // A customer folder is made only for names that can be a folder name; mkpath also
            // creates missing parent folders.
            if (prefs.storeFilesForEachCustomerInSepDirs && usableFolderName(c.name))
                QDir().mkpath(AppPaths::withTrailingSeparator(prefs.dataDirectory) + c.name);
        }
    }
    // The views are refreshed here and again after the names are committed below, which also sets
    // the document's form number.
    if (m_hooks.refreshViews)
        m_hooks.refreshViews();
    if (model.kind == 2) {
        // The simplified form has no PSI number to give the inspector.
        commitNames(false, QString());
    } else {
        const QString number = model.formNumber;
        // For the main and detailed forms the form number is committed with the inspector and kept
        // in the document.
        commitNames(true, number);
        m_doc.inspectorFormNumber = number;
    }
    if (m_hooks.refreshViews)
        m_hooks.refreshViews();
    return true;
}

void InspectionFormCommand::applyStatus(CHelixorDoc &doc, int status)
{
    doc.setInspectionStatus(status);
    // Only Fail (2) touches the form; Pass changes the status alone.
    if (status == 2) {
        doc.inspectionForm().setIntValue(kThreadingItem, kUnacceptable);
        doc.inspectionForm().setIntValue(kConditionItem, kUnacceptable);
    }
    doc.setModified(true);
}

bool InspectionFormCommand::setInspectionStatus(int status)
{
    applyStatus(m_doc, status);
    // True only when the automatic display is on and the inspector's form number is not blank.
    return PreferenceValues::load(m_settings).autoDisplayPSIFormIfPSINumberIsEntered &&
           !m_doc.inspectorFormNumber.trimmed().isEmpty();
}

} // namespace helixor
