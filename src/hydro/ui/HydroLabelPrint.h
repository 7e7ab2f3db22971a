#pragma once

#include "views/labels/Labels.h"

namespace helixor
{

class CHelixorDoc;
class LabelDocument;

// The bar-code label of the cylinder the data entry station has just put
// into the document.
HydroLabelData hydroLabelData(CHelixorDoc &doc);

// Prints it copies times through the label service (null: no label
// printer); failures are silent, as with every label. The number printed.
int printStationLabels(CHelixorDoc &doc, int copies, LabelDocument *labels);

} // namespace helixor
