/*
 * Steel-pipe panel: builds a form of four editable code lists, batch number, serial number and
 * inspector, then hands it to finishForm for the shared status fields. showDocument copies a
 * document's fields into these widgets and storeInto copies the trimmed texts back. refusal passes
 * the same texts to InspectionPanelRules, and panelWidget maps a refused field to its widget so
 * the base can focus it.
 */
#include "app/CInspectionInfoViewKelto.h"

#include "document/DocumentFields.h"
#include "shell/PanelFields.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace helixor
{

CInspectionInfoViewKelto::CInspectionInfoViewKelto(QWidget *parent)
    : CInspectionInfoViewBase(parent), m_batch(new QLineEdit(this)), m_serial(new QLineEdit(this)),
      m_inspector(editableList(this, QStringLiteral("inspector")))
{
    setObjectName(QStringLiteral("inspectionInfoViewKelto"));
    m_batch->setObjectName(QStringLiteral("batchNumber"));
    m_serial->setObjectName(QStringLiteral("serialNumber"));
    // codeLabels, codeNames and m_codes share one index order, which panelWidget and showDocument
    // rely on: index 0 is the manufacturer code, index 3 the thread specification.
    const char *codeLabels[] = {"Pipe Manufacturer Code", "Pipe Size Code", "Water Capacity Code",
                                "Thread Specification"};
    const char *codeNames[] = {"pipeManufacturerCode", "pipeSizeCode", "waterCapacityCode",
                               "threadSpecification"};

    // The form starts without a parent and ends up in finishForm's scroll area; adding m_batch,
    // m_serial and m_inspector to its layout moves them from the panel into the form.
    auto *form = new QWidget;
    auto *v = new QVBoxLayout(form);
    v->setContentsMargins(6, 6, 6, 6);
    v->setSpacing(2);
    auto label = [form](const char *text) { return new QLabel(QString::fromUtf8(text), form); };
    for (int i = 0; i < 4; ++i) {
        m_codes[i] = editableList(form, QString::fromLatin1(codeNames[i]));
        v->addWidget(label(codeLabels[i]));
        v->addWidget(m_codes[i]);
    }
    v->addWidget(label("Batch No."));
    v->addWidget(m_batch);
    v->addWidget(label("Serial No."));
    v->addWidget(m_serial);
    v->addWidget(label("Inspected By"));
    v->addWidget(m_inspector);
    finishForm(form, v);
    keepUpperCase(m_serial);
    watchSerialNumber(m_serial);
}

void CInspectionInfoViewKelto::fillLists(const FormLists &lists)
{
    // The codes' selection value types, in the order of the lists.
    for (int i = 0; i < 4; ++i)
        refill(m_codes[i], lists.values.value(13 + i));
    fillInspectors(m_inspector, lists);
}

std::optional<PanelRefusal> CInspectionInfoViewKelto::refusal() const
{
    SteelPipePanelValues values;
    for (int i = 0; i < 4; ++i)
        values.codes[i] = m_codes[i]->currentText();
    values.batchNumber = m_batch->text();
    values.serialNumber = m_serial->text();
    values.inspector = m_inspector->currentText();
    // The texts go to the rules untrimmed, so the check sees exactly what is shown.
    return InspectionPanelRules::check(values);
}

QWidget *CInspectionInfoViewKelto::panelWidget(PanelField field) const
{
    switch (field) {
    case PanelField::PipeManufacturerCode:
        return m_codes[0];
    case PanelField::PipeSizeCode:
        return m_codes[1];
    case PanelField::WaterCapacityCode:
        return m_codes[2];
    case PanelField::ThreadSpecification:
        return m_codes[3];
    case PanelField::BatchNumber:
        return m_batch;
    case PanelField::SerialNumber:
        return m_serial;
    case PanelField::Inspector:
        return m_inspector;
    default:
        // Fields this variant lacks give nullptr, which focusPanelField ignores.
        return nullptr;
    }
}

void CInspectionInfoViewKelto::showDocument(const DocumentFields &f, const QString &trackingNumber)
{
    for (int i = 0; i < 4; ++i)
        m_codes[i]->setEditText(f.keltoTexts[i]);
    m_batch->setText(f.keltoTexts[DocumentFields::BatchNumber]);
    m_serial->setText(f.serialNumber);
    // A pick-list inspector can only select an entry; a name not in the list leaves nothing
    // selected.
    if (m_inspector->isEditable())
        m_inspector->setEditText(f.inspectorName);
    else
        m_inspector->setCurrentIndex(m_inspector->findText(f.inspectorName, Qt::MatchExactly));
    const InspectionPanelValues shown = panelValuesFrom(f, trackingNumber);
    showStatus(shown);
}

// This variant has no tracking number field, so that argument is left as it was.
void CInspectionInfoViewKelto::storeInto(DocumentFields &f, QString &) const
{
    for (int i = 0; i < 4; ++i)
        f.keltoTexts[i] = m_codes[i]->currentText().trimmed();
    f.keltoTexts[DocumentFields::BatchNumber] = m_batch->text().trimmed();
    // Upper-cased here too, since text placed by showDocument never passes through keepUpperCase.
    f.serialNumber = m_serial->text().trimmed().toUpper();
    f.inspectorName = m_inspector->currentText().trimmed();
}

void CInspectionInfoViewKelto::setTraceRecorded(bool recorded)
{
    // Only the fields the user types into change state; the read-only status fields are left as
    // they are.
    for (QComboBox *c : m_codes)
        c->setEnabled(!recorded);
    m_batch->setEnabled(!recorded);
    m_serial->setEnabled(!recorded);
    m_inspector->setEnabled(!recorded);
}

// Customer and manufacturer are filled in for this panel, which has no
// specification; only the serial number can be left empty.
QWidget *CInspectionInfoViewKelto::fieldWidget(RecordingControl::Field field) const
{
    return field == RecordingControl::Field::SerialNumber ? m_serial : nullptr;
}

} // namespace helixor
