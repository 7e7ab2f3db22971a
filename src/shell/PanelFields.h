#pragma once

#include <QString>

namespace helixor
{

struct DocumentFields;

// What the information panel holds, as the operator typed it.
struct InspectionPanelValues {
    QString customer;
    QString serialNumber;
    QString specification;
    QString inspector;
    QString manufacturingMonth, manufacturingYear;
    QString lastHydroMonth, lastHydroYear;
    bool lastEddyCurrentChecked = false;
    QString lastEddyCurrentMonth, lastEddyCurrentYear;
    QString manufacturer;
    QString customerTrackingNumber;
    QString inspectionResults; // read-only texts shown by the panel
    QString alloy;
    QString inspectionDate;
};

// The panel's view of the document's fields (dates split into month and year).
InspectionPanelValues panelValuesFrom(const DocumentFields &fields,
                                      const QString &customerTrackingNumber);

// Copies the typed values into the document's fields: texts as typed (the
// serial number in upper case), dates as the first of the month, invalid when
// month and year do not form a date, the last eddy-current date null while its
// box is clear. The field rules of the panel (special characters, lengths)
// are applied before this by the panel's own check.
void storePanelValues(const InspectionPanelValues &values, DocumentFields &fields);

QString inspectionResultText(int inspectionStatus);

} // namespace helixor
