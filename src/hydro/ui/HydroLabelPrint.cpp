/*
 * Copies a cylinder's label fields out of the document into a HydroLabelData and hands it to
 * printHydroLabels. Some fields come from the document's fields and others from numbered entries
 * of the inspection form. The count that printHydroLabels returns is passed straight back to the
 * caller.
 */
#include "hydro/ui/HydroLabelPrint.h"

#include "document/HelixorDoc.h"
#include "document/PSIFormData.h"
#include "views/labels/LabelDocument.h"

namespace helixor
{

HydroLabelData hydroLabelData(CHelixorDoc &doc)
{
    const DocumentFields &f = doc.fields();
    const CPSIFormData &form = doc.inspectionForm();
    HydroLabelData l;
    l.customer = f.customerName;
    l.customerTrackingNumber = form.text(100);
    l.manufacturer = f.manufacturer;
    // An invalid manufacturing date becomes a null QDate instead of being converted.
    l.manufacturingDate =
        f.originalManufacturingDate.isValid() ? f.originalManufacturingDate.date() : QDate();
    l.agency = form.text(95);
    l.specification = f.specification;
    l.valveTrackingNumber = form.text(103);
    l.market = form.text(7);
    l.pressure = form.text(9);
    l.size = form.text(96);
    l.gas = form.text(12);
    l.ree = form.doubleValue(83);
    l.reeSource = form.text(85);
    l.serialNumber = f.serialNumber;
    return l;
}

int printStationLabels(CHelixorDoc &doc, int copies, LabelDocument *labels)
{
    // Reads the fields at call time, so it must follow the station's last write to the document.
    return printHydroLabels(hydroLabelData(doc), copies, labels);
}

} // namespace helixor
