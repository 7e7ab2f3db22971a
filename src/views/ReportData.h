#pragma once

#include "document/DocumentFields.h"
#include "document/PSIFormData.h"
#include "views/GraphData.h"

#include <QString>

namespace helixor
{

class CHelixorDoc;
class SettingsStore;

// Printing preferences the report uses.
struct ReportSettings {
    int printedGraphLineThickness = 8; // device pixels
    int printedGraphFontSize = 6;      // points
    int printedTextFontScale = 120;    // percent
    bool usePipeMfgSizeWaterCapMainScreen = false;
    bool noBackgroundOnPSIFormHeadings = false;
    bool printShopInfoOnPSIForm = false;
    bool printProvincePostalInsteadOfStateZip = false;
    int formKind = 0; // UseVIPFormInsteadOfPSI: 0 Helixor form, 1 VIP, 2 simplified hydro

    static ReportSettings load(const SettingsStore &store);
};

// Everything the printed inspection report shows, as plain data.
struct ReportData {
    DocumentFields fields;
    QString inspectorFormNumber;
    QString documentPath;
    QString calibrationShortText;
    CPSIFormData form;
    bool formOpened() const { return form.intValue(46) != 0; }
    QString regulatoryAgency() const { return form.text(95); }
    QString cylinderModel() const { return form.text(104); }
    int formKind = 0; // the form kind the inspection's form is printed in
    int pictureCountListA = 0;
    // Lists A then C for the depth pictures page (filled when list A has
    // pictures).
    std::vector<GraphPicture> depthPictures;
    bool inspectionTraceEmpty = true;
    GraphData graph; // the graph page's display, inspection or calibration trace
    ReportSettings settings;
};

// The report of the open document. graph.trace and the other pointers borrow
// from the document, which must outlive the printing.
ReportData reportFromDocument(CHelixorDoc &doc, const ReportSettings &settings);

} // namespace helixor
