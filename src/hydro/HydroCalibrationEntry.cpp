#include "hydro/HydroCalibrationEntry.h"

#include "core/Prompter.h"
#include "database/HelixorODBCDatabase.h"
#include "document/HelixorDoc.h"
#include "document/PSIFormData.h"
#include "hydro/HydroResults.h"
#include "hydro/HydroStationData.h"
#include "records/InspectionRecordWorkflow.h"

#include <QLocale>

namespace helixor
{

HydroCalibrationEntry::HydroCalibrationEntry(Person operatorPerson, Person supervisor,
                                             CHelixorDoc &doc, Prompter &prompter)
    : m_operator(std::move(operatorPerson)), m_supervisor(std::move(supervisor)), m_doc(doc),
      m_prompter(prompter)
{
}

QStringList HydroCalibrationEntry::codeTexts()
{
    return {QStringLiteral("A - Pass"), QStringLiteral("B - Fail, Permanent Expansion Exceeds"),
            QStringLiteral("C - Fail, Excessive Elastic Expansion"),
            QStringLiteral("D - Fail, Visible Defects"),
            QStringLiteral("E - Fail, Equipment Failure")};
}

// Enters a calibration cylinder's hydro test as a full inspection record. StoreRecord checks the
// fields and the database, then finds or adds the customer. It then starts a new document, fills
// its fields and the form's hydro items, and saves through InspectionRecordWorkflow. After a
// successful save it logs a line and resets the numbers for the next entry. The optional hooks
// m_newInspection, m_now and m_confirm stand in for OnNewDocument, the current time and the
// workflow's own confirmation when they are set.
bool HydroCalibrationEntry::StoreRecord()
{
    // 1 marks a blank serial and 2 a blank customer; the serial is checked first, so both blank
    // gives 1.
    m_problem = 0;
    Fields &f = m_fields;
    // Written back to the fields, so " ab12 " is stored and logged as "AB12".
    f.serialNumber = f.serialNumber.trimmed().toUpper();
    if (f.serialNumber.isEmpty() || f.customer.trimmed().isEmpty()) {
        m_problem = f.serialNumber.isEmpty() ? 1 : 2;
        m_prompter.showMessage(QStringLiteral("The field cannot be blank."),
                               Prompter::Icon::Warning);
        return false;
    }
    if (!m_db || !m_db->isOpen()) {
        m_prompter.showMessage(QStringLiteral("The database connection is not available. Please "
                                              "restore database connection before entering any "
                                              "more information."),
                               Prompter::Icon::Error);
        return false;
    }
    const QString customer = f.customer.trimmed();
    const int customerId = HydroStationData::findOrAddCustomer(*m_db, customer);
    // Any id of zero or less counts as a failure.
    if (customerId <= 0) {
        m_prompter.showMessage(
            QStringLiteral("Could not open customer recordset. Please check database connection."),
            Prompter::Icon::Error);
        return false;
    }

    // The new document is started before any of its fields are set below.
    if (m_newInspection)
        m_newInspection();
    else
        m_doc.OnNewDocument();
    // One timestamp serves the inspection date, the hydro test date and the log line.
    const QDateTime now = m_now ? m_now() : QDateTime::currentDateTime();
    DocumentFields &df = m_doc.fields();
    df.serialNumber = f.serialNumber;
    df.customerName = customer;
    m_doc.customerID = customerId;
    df.inspectorName = m_operator.name;
    m_doc.inspectorID = m_operator.id;
    df.inspectionDate = DateValue::fromDateTime(now);
    df.manufacturer = QStringLiteral("N/A");
    df.originalManufacturingDate = DateValue::null();
    df.specification = QStringLiteral("N/A");
    CPSIFormData &form = m_doc.inspectionForm();
    form.setText(100, QStringLiteral("CAL. CYL."));
    form.setDateValue(77, DateValue::fromDateTime(now));
    // The test pressure is stored as both the specified and the actual pressure.
    form.setDoubleValue(80, f.testPressure);
    form.setDoubleValue(81, f.testPressure);
    form.setDoubleValue(87, f.totalExpansion);
    form.setDoubleValue(88, f.permanentExpansion);
    form.setDoubleValue(92, elasticExpansion(f.totalExpansion, f.permanentExpansion));
    form.setDoubleValue(93, percentPermanent(f.totalExpansion, f.permanentExpansion));
    form.setText(79, m_operator.name);
    form.hydroTesterID = m_operator.id;
    form.setText(98, m_supervisor.name);
    form.setText(97, m_operator.name);
    form.setText(99, m_operator.name);
    form.setText(89, f.remarks);
    const QStringList codes = codeTexts();
    // An index outside the list gives "E"; otherwise the code is the text's first letter, so index
    // 1 gives "B".
    const QString code =
        f.code >= 0 && f.code < codes.size() ? codes[f.code].left(1) : QStringLiteral("E");
    form.setText(94, code);
    m_doc.workflow.flags = 7;
    m_doc.workflow.visualInspectionResult = 4;

    InspectionRecordWorkflow workflow(m_doc, m_prompter);
    workflow.setDatabase(m_db);
    workflow.setShopId(m_db->currentShopId());
    if (m_confirm)
        workflow.setShowConfirmation(m_confirm);
    SaveToDatabaseOptions options;
    options.check = true;
    options.showConfirmation = true;
    options.noTrace = true;
    options.dataEntryByID = m_operator.id;
    options.visualInspectionByID = m_operator.id;
    options.hydroTestingSupervisorID = m_supervisor.id;
    // On failure the fields, counter and log stay as they were, so the entry can be saved again.
    if (!workflow.SaveToDatabase(options))
        return false;

    ++m_storeCounter;
    // The newest line goes first; the counter counts only successful stores.
    m_log.prepend(QStringLiteral("%1, #%2, Ser#: %3, Total: %4, Permanent: %5, Pressure: %6, "
                                 "Test Code: %7, Remarks: %8\n")
                      .arg(QLocale().toString(now.time()))
                      .arg(m_storeCounter)
                      .arg(f.serialNumber)
                      .arg(f.totalExpansion, 0, 'f', 1)
                      .arg(f.permanentExpansion, 0, 'f', 1)
                      .arg(f.testPressure, 0, 'f', 0)
                      .arg(code, f.remarks));
    // The serial, customer and remarks are kept; only the numbers and the code are reset.
    f.totalExpansion = f.permanentExpansion = f.testPressure = 0.0;
    f.code = 0;
    return true;
}

void HydroCalibrationEntry::ClearAll()
{
    // Clears everything except the customer, which stays for the next cylinder.
    m_fields.serialNumber.clear();
    m_fields.totalExpansion = m_fields.permanentExpansion = m_fields.testPressure = 0.0;
    m_fields.remarks.clear();
    m_fields.code = 0;
}

} // namespace helixor
