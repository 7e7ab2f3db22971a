#pragma once

#include "document/DocumentFields.h"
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

    static ReportSettings load(const SettingsStore &store);
};

// Everything the printed inspection report shows, as plain data.
struct ReportData {
    DocumentFields fields;
    QString inspectorFormNumber;
    QString documentPath;
    QString calibrationShortText;
    bool formOpened = false;  // form item 46
    QString regulatoryAgency; // form item 95
    QString cylinderModel;    // form item 104
    int pictureCountListA = 0;
    bool inspectionTraceEmpty = true;
    GraphData graph; // the graph page's display, inspection or calibration trace
    ReportSettings settings;
};

// The report of the open document. graph.trace and the other pointers borrow
// from the document, which must outlive the printing.
ReportData reportFromDocument(CHelixorDoc &doc, const ReportSettings &settings);

} // namespace helixor
