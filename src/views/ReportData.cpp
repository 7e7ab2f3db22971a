/*
 * Gathers everything a printed inspection report needs into plain values. ReportSettings::load
 * copies the print preferences from the settings store. reportFromDocument copies fields, the
 * form, calibration text and graph data from an opened document, and attaches those settings.
 */
#include "views/ReportData.h"

#include "document/HelixorDoc.h"
#include "document/InspectionContent.h"
#include "settings/SettingsValues.h"
#include "trace/AngularTrace.h"
#include "views/DocumentGraphData.h"

namespace helixor
{

ReportSettings ReportSettings::load(const SettingsStore &store)
{
    const PreferenceValues values = PreferenceValues::load(store);
    ReportSettings s;
    s.printedGraphLineThickness = values.printedGraphLineThickness;
    s.printedGraphFontSize = values.printedGraphFontSize;
    s.printedTextFontScale = values.printedTextFontScale;
    s.usePipeMfgSizeWaterCapMainScreen = values.usePipeMfgSizeWaterCapMainScreen;
    s.noBackgroundOnPSIFormHeadings = values.noBackgroundOnPSIFormHeadings;
    s.printShopInfoOnPSIForm = values.printShopInfoOnPSIForm;
    s.printProvincePostalInsteadOfStateZip = values.printProvincePostalInsteadOfStateZip;
    // The form kind comes from the preference that chooses the other form over the PSI one.
    s.formKind = values.useVIPFormInsteadOfPSI;
    return s;
}

ReportData reportFromDocument(CHelixorDoc &doc, const ReportSettings &settings)
{
    const InspectionContent &content = doc.content();
    ReportData r;
    r.fields = content.fields;
    r.inspectorFormNumber = doc.inspectorFormNumber;
    r.documentPath = doc.pathName();
    r.calibrationShortText = content.calibrationResult.Text(true);
    r.form = content.inspectionForm;
    r.formKind = settings.formKind;
    for (const CKTMeasurement &m : content.depthMeasurementsA.entries) {
        if (m.hasPicture())
            ++r.pictureCountListA;
    }
    // Depth pictures are collected only when list A has at least one measurement with a picture.
    if (r.pictureCountListA > 0)
        r.depthPictures = depthPictures(doc);
    // A trace whose first and last positions are equal counts as empty.
    r.inspectionTraceEmpty = content.inspectionTrace.First() == content.inspectionTrace.Last();
    r.graph = fromDocument(doc);
    r.settings = settings;
    return r;
}

} // namespace helixor
