#pragma once

#include <QString>

namespace helixor
{

class CKTMeasurementList;

// The depth gauge windows the form's buttons run: the internal probe on the
// pit depth list, the Iriscam video probe on the thread video list (both
// edit the list in place; true when accepted) and the external probe, which
// gives back the text it recorded. The form knows them only through this,
// so that it builds without them; without tools the buttons are disabled.
class FormDepthTools
{
public:
    virtual ~FormDepthTools() = default;
    // False while the gauge cannot be used (the buttons are then disabled).
    virtual bool available() const = 0;
    virtual bool openInternalProbe(CKTMeasurementList &list) = 0;
    virtual bool openVideoProbe(CKTMeasurementList &list) = 0;
    virtual bool openExternalProbe(QString &recorded) = 0;
};

} // namespace helixor
