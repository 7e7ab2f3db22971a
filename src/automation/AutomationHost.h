#pragma once

#include "core/DateValue.h"

#include <QString>

#include <functional>

namespace helixor
{

class CHelixorDoc;

// The cylinder's data a client starts an inspection with.
struct AutomationInspectionStart {
    QString serialNumber;
    QString manufacturer;
    QString customerName;
    QString inspectorName;
    DateValue originalManufacturingDate;
    DateValue lastHydroDate;
    DateValue lastEddyCurrentDate;
};

// What the automation service asks of the running application. The window
// side implements it; the service itself knows no widget. Everything is
// called on the window's thread.
class AutomationHost
{
public:
    virtual ~AutomationHost() = default;

    // Why no call can run now (a modal window is open and waits for the
    // user), or empty.
    virtual QString busyReason() const = 0;

    virtual void showApplication() = 0;
    virtual void hideApplication() = 0;
    // Allows closing and asks the window to close once the call has returned.
    virtual void closeApplication() = 0;
    // Closes the instrument's port and names the next one (for this run only).
    virtual void setInstrumentPort(const QString &portName) = 0;
    virtual QString instrumentPort() const = 0;
    virtual bool isRecording() const = 0;
    virtual bool allowClose() const = 0;
    virtual void setAllowClose(bool allow) = 0;

    // Runs the calibration wizard for this inspector and thread type; `done`
    // is called once it has ended, with whether the instrument is now
    // calibrated and the calibration record written (0 for none).
    virtual void calibrate(const QString &inspectorName, int threadType,
                           std::function<void(bool calibrated, qint64 recordId)> done) = 0;
    // A new inspection with these fields, then Start Recording; true when the
    // stream runs afterwards.
    virtual bool startInspection(const AutomationInspectionStart &start) = 0;
    virtual bool openFile(const QString &path) = 0;
    virtual bool openFromDatabase(qint64 recordId) = 0;

    virtual CHelixorDoc &document() = 0;
    // The document's display type, shown in the window; false for a type
    // the window does not have.
    virtual bool setDisplayType(int type) = 0;
    // The graph of the current display type as an image file; false when it
    // could not be written.
    virtual bool saveGraphImage(const QString &path, int width, int height, const char *format,
                                bool whiteBackground) = 0;
};

} // namespace helixor
